// The package's answers against morvane-solve's records on the shared case table
// (tests/lib/cases.json), in both digit sets: solve() against --json, working() against
// --any-size, calculate() against --calc, whole records; fromTernary() against --from-ternary,
// and toTernary() and fromTernary() on each calculated value against the record's digits.
// MORVANE_SOLVE names the native morvane-solve, MORVANE_CASES the table.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { before, test } from 'node:test';
import { MorvaneError, calculate, fromTernary, init, solve, toTernary, working } from 'morvane';

const solvePath = process.env.MORVANE_SOLVE;
const casesPath = process.env.MORVANE_CASES;
assert.ok(solvePath && casesPath, 'set MORVANE_SOLVE and MORVANE_CASES');
const cases = JSON.parse(readFileSync(casesPath, 'utf8'));
const sets = [{ options: {}, flags: [] }, { options: { digits: '10T' }, flags: ['--symbols=10T'] }];

// As the table says, each test adds 10^1000 and -10^1000, 3^100 - 1 and 3^100 + 1.
const generated = [10n ** 1000n, -(10n ** 1000n), 3n ** 100n - 1n, 3n ** 100n + 1n];

// morvane-solve's records of `entries`, one a line on standard input.
function records(entries, flags) {
  const run = spawnSync(solvePath, ['--json', ...flags], { input: entries.map((e) => `${e}\n`).join(''),
                                                           encoding: 'utf8', maxBuffer: 1 << 28 });
  assert.ok(run.status === 0 || run.status === 1, `morvane-solve ${flags.join(' ')}: ${run.stderr}`);
  const lines = run.stdout.trimEnd().split('\n').map((line) => JSON.parse(line));
  assert.equal(lines.length, entries.length, `morvane-solve ${flags.join(' ')}: one record an entry`);
  return lines;
}

before(() => init());

test('solve() gives morvane-solve --json\'s records', () => {
  for (const { options, flags } of sets) {
    const cli = records(cases.solve, flags);
    cases.solve.forEach((entry, i) => assert.deepEqual(solve(entry, options), cli[i], `${JSON.stringify(entry)} ${flags}`));
  }
});

test('working() gives morvane-solve --any-size --json\'s records', () => {
  const entries = [...cases.any_size, ...generated.map(String), `${'0'.repeat(5000)}7`];
  for (const { options, flags } of sets) {
    const cli = records(entries, ['--any-size', ...flags]);
    entries.forEach((entry, i) => assert.deepEqual(working(entry, options), cli[i], `${JSON.stringify(entry)} ${flags}`));
  }
  const cli = records(generated.map(String), ['--any-size']);
  generated.forEach((n, i) => assert.deepEqual(working(n), cli[i], `working(${n.toString().slice(0, 20)}...n)`));
});

test('calculate() gives morvane-solve --calc --json\'s records, and the digits agree both ways', () => {
  const entries = [...cases.calc, '10^1000 - 3^100'];
  for (const { options, flags } of sets) {
    const cli = records(entries, ['--calc', ...flags]);
    entries.forEach((entry, i) => {
      const label = `${JSON.stringify(entry)} ${flags}`;
      assert.deepEqual(calculate(entry, options), cli[i], label);
      const { value, digits, error } = cli[i];
      if (value === null || error !== null) return;
      assert.equal(toTernary(BigInt(value), options), digits, `toTernary, ${label}`);
      assert.equal(toTernary(value, options), digits, `toTernary of the decimal, ${label}`);
      assert.equal(fromTernary(digits, options), BigInt(value), `fromTernary, ${label}`);
    });
  }
});

test('fromTernary() gives morvane-solve --from-ternary --any-size\'s values and errors', () => {
  for (const { options, flags } of sets) {
    const entries = [...cases.from_ternary, ...generated.map((n) => toTernary(n, options))];
    const cli = records(entries, ['--from-ternary', '--any-size', ...flags]);
    entries.forEach((entry, i) => {
      const label = `${JSON.stringify(entry)} ${flags}`;
      const { result, error } = cli[i];
      if (entry === '') {
        // morvane-solve does nothing for an empty entry; the library finds no digits in it.
        assert.deepEqual({ result, error }, { result: null, error: null }, label);
        assert.throws(() => fromTernary(entry, options), { name: 'MorvaneError', code: 'InvalidDigit' }, label);
      } else if (error === null) {
        assert.equal(fromTernary(entry, options), BigInt(result), label);
      } else {
        assert.throws(() => fromTernary(entry, options), (e) => e instanceof MorvaneError && e.message === error, label);
      }
    });
  }
});
