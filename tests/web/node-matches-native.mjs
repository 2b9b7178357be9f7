// The web module against the native morvane-solve --json on a generated batch: the page's SOLVE
// must show, entry for entry, the lists, result and error of the native record.
// Usage: node node-matches-native.mjs ENGINE.js MORVANE-SOLVE [COUNT]
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { xorshift64 } from './xorshift.mjs';

const [enginePath, solvePath, countText = '24000'] = process.argv.slice(2);
assert.ok(enginePath && solvePath, 'usage: node-matches-native.mjs ENGINE.js MORVANE-SOLVE [COUNT]');

// A fixed seed, so that a failure can be run again as it was.
const next64 = xorshift64(0x9e3779b97f4a7c15n);
const below = (n) => Number(next64() % BigInt(n));
const pick = (list) => list[below(list.length)];

const exactEnd = 4052555153018976512n;  // the largest magnitude converted
const landmarks = [0n, 1n, 2n, exactEnd, exactEnd + 1n, 2n ** 53n - 1n, 2n ** 53n, 2n ** 53n + 1n,
                   2n ** 63n - 1n, 2n ** 63n, 2n ** 64n - 1n, 9999999999999999999n];
for (let k = 0n; k <= 40n; ++k) landmarks.push(3n ** k - 1n, 3n ** k, 3n ** k + 1n, (3n ** k - 1n) / 2n);

function magnitude() {
  if (below(4) === 0) return pick(landmarks);
  const bits = below(64) + 1;
  return next64() & ((1n << BigInt(bits)) - 1n);
}

function decorate(digits, hex) {
  const sign = pick(['', '', '-', '+']);
  const zeros = below(5) === 0 ? '0'.repeat(below(4) + 1) : '';
  const blanks = below(6) === 0 ? pick([' ', '  ', '\t', ' \t']) : '';
  const prefix = hex ? pick(['$', '0x', '0X']) : '';
  const text = blanks + sign + prefix + zeros + digits;
  return below(30) === 0 ? text + pick([' ', 'a', 'g', '\t', '.']) : text;
}

function entry() {
  switch (below(10)) {
    case 0: case 1: case 2: case 3:
      return decorate(magnitude().toString(10), false);
    case 4: case 5: {
      const hex = magnitude().toString(16);
      return decorate(below(2) ? hex.toUpperCase() : hex, true);
    }
    case 6:  // just inside and beyond the exact range, and the 2^53 boundary
      return decorate((pick([exactEnd, 2n ** 53n, 3n ** 39n]) + BigInt(below(9)) - 4n).toString(10), false);
    case 7:  // text that is no number
      return pick(['', ' ', '   ', '-', '+', '$', '0x', '-$', '12a', 'abc', '1e5', '1.5', '--1', '+-1',
                   '$$1', '0x-1', 'x1', '$G', '٣', 'é', '１２', '𝟙', '1😀', '\u0007', '1\u00002', '<b>1</b>']);
    case 8: {  // printable noise
      let text = '';
      for (let i = below(20); i > 0; --i) text += String.fromCharCode(32 + below(95));
      return text;
    }
    default:
      return String(BigInt(below(2000)) - 1000n);
  }
}

const entries = [];
for (let i = Number(countText); i > 0; --i) entries.push(entry());

const run = spawnSync(solvePath, ['--json'], {
  input: entries.join('\n') + '\n', maxBuffer: 1 << 30, encoding: 'utf8',
});
assert.equal(run.status, 1, 'morvane-solve reports that some entries failed');
const native = run.stdout.split('\n');
assert.equal(native.pop(), '');
assert.equal(native.length, entries.length, 'morvane-solve wrote one record an entry');

const require = createRequire(import.meta.url);
const createMorvaneEngine = require(enginePath);
const module = await createMorvaneEngine({ wasmBinary: readFileSync(enginePath.replace(/\.js$/, '.wasm')) });

let differences = 0;
const failures = { ok: 0, failed: 0 };
entries.forEach((text, i) => {
  const record = JSON.parse(native[i]);
  ++failures[record.error === null ? 'ok' : 'failed'];
  // The page's lists are the lines joined by '\n'.
  const expected = { working: record.working.join('\n'), powers: record.powers.join('\n'),
                     result: record.result, error: record.error };
  const page = module.solve(text);
  // The command does nothing at all for an empty entry; the tool writes an empty record.
  if (text === '') {
    assert.equal(page, null, 'the page\'s SOLVE ran on an empty entry');
    return;
  }
  if (JSON.stringify(page) !== JSON.stringify(expected) && ++differences <= 5) {
    console.error(`entry ${JSON.stringify(text)}\n  native: ${JSON.stringify(expected)}\n` +
                  `  page:   ${JSON.stringify(page)}`);
  }
});
assert.equal(differences, 0, `the page's SOLVE differs from morvane-solve on ${differences} of ${entries.length} entries`);
// The batch must reach both outcomes in strength, or it proves little.
assert.ok(failures.ok > entries.length / 3 && failures.failed > entries.length / 10,
          `converted ${failures.ok}, refused ${failures.failed}`);
console.log(`${entries.length} entries: the same texts (${failures.ok} converted, ${failures.failed} refused)`);
