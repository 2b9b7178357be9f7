// What every entry point of the package must do, run by each of them (imported and required,
// the package's own and the one-file variant): `conversions(api, name)` adds the tests, given
// the entry point's exports before its init() has been called.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');

// Balanced ternary by BigInt alone, digit by digit from the lowest: the reference the package
// is held to.
function reference(n) {
  if (n === 0n) return '0';
  const digits = [];
  while (n !== 0n) {
    const rest = ((n % 3n) + 3n) % 3n;
    digits.push(rest === 0n ? '0' : rest === 1n ? '+' : '-');
    n = rest === 2n ? (n + 1n) / 3n : (n - rest) / 3n;
  }
  return digits.reverse().join('');
}

const limit = 4052555153018976512n;  // the largest magnitude the window converts
const values = {
  'zero': 0n,
  '2^53 - 1': 2n ** 53n - 1n,
  '2^53': 2n ** 53n,
  '2^53 + 1': 2n ** 53n + 1n,
  '-(2^53 + 1)': -(2n ** 53n + 1n),
  '2^63 - 1': 2n ** 63n - 1n,
  '-2^63': -(2n ** 63n),
  '2^63': 2n ** 63n,
  '2^64': 2n ** 64n,
  'the window\'s limit': limit,
  'the limit + 1': limit + 1n,
  '-(the limit + 1)': -(limit + 1n),
  '(3^40 - 1) / 2, 40 digits +': (3n ** 40n - 1n) / 2n,
  '3^40': 3n ** 40n,
  '10^1000': 10n ** 1000n,
  '-10^1000': -(10n ** 1000n),
  '3^5000 - 1': 3n ** 5000n - 1n,
};

// What `call` throws, for assert.throws: its class, and where given its code and text.
function failure(type, code, message) {
  return (error) => {
    assert.ok(error instanceof type, `${error} is no ${type.name}`);
    if (code !== undefined) assert.equal(error.code, code);
    if (message !== undefined) assert.equal(error.message, message);
    return true;
  };
}

function conversions(api, name) {
  const { init, toTernary, fromTernary, working, calculate, solve, MorvaneError } = api;

  test(`${name}: a call before init() is refused, and init() gives one promise`, async () => {
    assert.throws(() => toTernary(1n), /await init\(\) first/);
    const first = init();
    assert.equal(init(), first);
    assert.equal(await first, undefined);
    assert.equal(toTernary(1n), '+');
  });

  test(`${name}: BigInts both ways, against BigInt's own arithmetic`, async () => {
    await init();
    for (const [label, n] of Object.entries(values)) {
      const digits = reference(n);
      assert.equal(toTernary(n), digits, `toTernary(${label})`);
      assert.equal(fromTernary(digits), n, `fromTernary of ${label}'s digits`);
      assert.equal(toTernary(n.toString()), digits, `toTernary of ${label} in decimal`);
      const hex = (n < 0n ? '-0x' : '0x') + (n < 0n ? -n : n).toString(16);
      assert.equal(toTernary(hex), digits, `toTernary(${hex.slice(0, 24)})`);
    }
    assert.equal(toTernary(10n ** 1000n).length, 2097);
    assert.equal(fromTernary('000' + reference(10n ** 1000n)), 10n ** 1000n, 'leading zeros');
  });

  test(`${name}: safe Numbers convert as their BigInts, others are a RangeError`, async () => {
    await init();
    for (const n of [0, -0, 1, -1, 100, -100, Number.MAX_SAFE_INTEGER, Number.MIN_SAFE_INTEGER]) {
      assert.equal(toTernary(n), reference(BigInt(n)), `toTernary(${n})`);
      assert.deepEqual(working(n), working(BigInt(n)), `working(${n})`);
    }
    for (const n of [2 ** 53, -(2 ** 53), 2 ** 53 + 2, 1e300, 1.5, -0.5, NaN, Infinity, -Infinity]) {
      assert.throws(() => toTernary(n), failure(RangeError), `toTernary(${n})`);
      assert.throws(() => working(n), failure(RangeError), `working(${n})`);
    }
  });

  test(`${name}: a wrong type is a TypeError`, async () => {
    await init();
    const calls = {
      'toTernary(null)': () => toTernary(null),
      'toTernary(undefined)': () => toTernary(undefined),
      'toTernary({})': () => toTernary({}),
      'toTernary(true)': () => toTernary(true),
      'toTernary(Symbol())': () => toTernary(Symbol('n')),
      'toTernary(new Number(5))': () => toTernary(new Number(5)),
      'fromTernary(5)': () => fromTernary(5),
      'fromTernary(["+"])': () => fromTernary(['+']),
      'solve(100)': () => solve(100),
      'calculate(1n)': () => calculate(1n),
      'working(null)': () => working(null),
      'toTernary(5, "10T")': () => toTernary(5, '10T'),
      'toTernary(5, null)': () => toTernary(5, null),
      'toTernary(5, { digits: 10 })': () => toTernary(5, { digits: 10 }),
      'toTernary(5, { width: "8" })': () => toTernary(5, { width: '8' }),
      'fromTernary("+", { digits: ["1", "0", "T"] })': () => fromTernary('+', { digits: ['1', '0', 'T'] }),
    };
    for (const [label, call] of Object.entries(calls)) assert.throws(call, failure(TypeError), label);
  });

  test(`${name}: the library's errors are MorvaneErrors with morvane-solve's text and a code`, async () => {
    await init();
    const calls = [
      [() => toTernary('12a'), 'NotANumber', "'12a' is not a valid integer value."],
      [() => toTernary(' 12'), 'NotANumber', "' 12' is not a valid integer value."],
      [() => toTernary(''), 'NotANumber', "'' is not a valid integer value."],
      [() => fromTernary('+x'), 'InvalidDigit', "'+x' is not a valid balanced-ternary number."],
      [() => fromTernary('1T0'), 'InvalidDigit', "'1T0' is not a valid balanced-ternary number."],
      [() => toTernary(100, { width: 4 }), 'Width', 'the value needs 5 digits, more than the width of 4'],
      [() => toTernary(5, { digits: 'T0t' }), 'InvalidDigit',
       "'T0t' is not a digit set: three printable characters, no two of them read alike"],
      [() => toTernary(5, { digits: '1 0' }), 'InvalidDigit',
       "'1 0' is not a digit set: three printable characters, no two of them read alike"],
      [() => fromTernary('+', { digits: '10TT' }), 'InvalidDigit',
       "'10TT' is not a digit set: three printable characters, no two of them read alike"],
      [() => toTernary(5, { digits: '10é' }), 'InvalidDigit',
       "'10é' is not a digit set: three printable characters, no two of them read alike"],
      [() => toTernary(2n ** 16000000n), 'Limit', 'the value would be 2^16000000 or more'],
      [() => toTernary(-(2n ** 16000000n)), 'Limit', 'the value would be 2^16000000 or more'],
      [() => toTernary('1' + '0'.repeat(4816481)), 'Limit', 'the value would be 2^16000000 or more'],
      [() => fromTernary('0'.repeat(2 ** 24 + 1)), 'Limit', 'the text is longer than 16777216 characters'],
      [() => working(10n ** 20000n), 'Limit', 'the record would be longer than 16 MiB'],
    ];
    for (const [call, code, message] of calls) {
      assert.throws(call, (error) => {
        assert.ok(error instanceof MorvaneError && error instanceof Error, `${error} is no MorvaneError`);
        assert.equal(error.name, 'MorvaneError');
        assert.deepEqual({ code: error.code, message: error.message }, { code, message });
        return true;
      });
    }
    // The module goes on after each of them.
    assert.equal(toTernary(100), '++-0+');
  });

  test(`${name}: digit sets and widths`, async () => {
    await init();
    assert.equal(toTernary(100, { digits: '10T' }), '11T01');
    assert.equal(toTernary(100, { digits: '10T', width: 8 }), '00011T01');
    assert.equal(toTernary(0, { width: 3 }), '000');
    assert.equal(toTernary(-100n, { digits: 'PZN' }), 'NNPZN');
    assert.equal(toTernary('0t11T01', { digits: '10T' }), '11T01');
    assert.equal(toTernary(-(10n ** 1000n), { digits: '10i' }), reference(-(10n ** 1000n)).replace(/[+-]/g, (d) => (d === '+' ? '1' : 'i')));
    assert.equal(toTernary(2n ** 64n, { width: 60 }), reference(2n ** 64n).padStart(60, '0'));
    assert.equal(fromTernary('11t01', { digits: '10T' }), 100n);
    assert.equal(fromTernary('???'), 0n, 'the window\'s zero');
    // Each call's own set, one after the other.
    assert.equal(toTernary(5), '+--');
    assert.equal(toTernary(5, {}), '+--');
    assert.equal(fromTernary('1TT', { digits: '10T' }), 5n);
    assert.equal(fromTernary('+--'), 5n);
  });

  test(`${name}: the records, with the window's limit and one past it`, async () => {
    await init();
    const within = solve(limit.toString());
    assert.deepEqual({ digits: within.digits, error: within.error, terms: within.working.length - 1 },
                     { digits: reference(limit), error: null, terms: 4 });
    assert.deepEqual(solve((limit + 1n).toString()), {
      entry: (limit + 1n).toString(), working: [`${limit + 1n} =`], powers: [`${limit + 1n} =`],
      result: null, digits: null, error: 'Invalid floating point operation.',
    });
    // Beyond the window, the exact working.
    const beyond = working(limit + 1n);
    assert.deepEqual({ digits: beyond.digits, error: beyond.error, header: beyond.working[0] },
                     { digits: reference(limit + 1n), error: null, header: `${limit + 1n} =` });
    const sum = beyond.working.slice(1).reduce((s, line) => s + BigInt(line.replace(/ /g, '')), 0n);
    assert.equal(sum, limit + 1n, 'the working adds up to the value');
    const c = calculate('0t+-0++0+ * (-436 - 0t+-++-)');
    assert.deepEqual({ operations: c.operations, value: c.value, digits: c.digits }, {
      operations: [{ operator: '-', operands: ['-436', '65'], result: '-501' },
                   { operator: '*', operands: ['523', '-501'], result: '-262023' }],
      value: '-262023', digits: reference(-262023n),
    });
    assert.equal(calculate('10^1000').digits, reference(10n ** 1000n));
    assert.equal(solve('100', { digits: '10T' }).digits, '11T01');
  });
}

module.exports = { conversions, reference };
