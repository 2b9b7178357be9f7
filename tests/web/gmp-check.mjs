// The web build's GMP, in a module of its own under node: it is the GMP that the build made from
// Debian's source package (its version, the flags it was compiled with), not a stand-in, and it
// converts 10^1000 and a 100,000-digit number to base 3 and back as Python's integers do.
// Usage: node gmp-check.mjs GMP-CHECK.js PYTHON
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const [modulePath, python] = process.argv.slice(2);
assert.ok(modulePath && python, 'usage: gmp-check.mjs GMP-CHECK.js PYTHON');
const built = JSON.parse(readFileSync(modulePath.replace(/\.js$/, '.json'), 'utf8'));

const oracle = spawnSync(python, [fileURLToPath(new URL('base3.py', import.meta.url))],
                         { encoding: 'utf8', maxBuffer: 1 << 26 });
assert.equal(oracle.status, 0, `base3.py failed: ${oracle.stderr}`);
const cases = oracle.stdout.trim().split('\n').map((line) => JSON.parse(line));

const require = createRequire(import.meta.url);
const gmp = await require(modulePath)({ wasmBinary: readFileSync(modulePath.replace(/\.js$/, '.wasm')) });
assert.equal(gmp.UTF8ToString(gmp._GmpVersion()), built.version, 'the version of the GMP linked');
assert.equal(gmp.UTF8ToString(gmp._GmpCompileFlags()), built.cflags, 'the flags GMP was compiled with');

// The text in base `from` written in base `to`, or null where GMP refuses it.
function convert(text, from, to) {
  const size = gmp.lengthBytesUTF8(text) + 1;
  const input = gmp._malloc(size);
  try {
    gmp.stringToUTF8(text, input, size);
    const output = gmp._GmpConvert(input, from, to);
    if (output === 0) return null;
    const converted = gmp.UTF8ToString(output);
    gmp._free(output);
    return converted;
  } finally {
    gmp._free(input);
  }
}

// Fails, saying where two long texts part rather than writing both of them whole.
function expectSame(got, expected, what) {
  if (got === expected) return;
  if (got === null) assert.fail(`${what}: refused`);
  let at = 0;
  while (at < got.length && got[at] === expected[at]) ++at;
  assert.fail(`${what}: ${got.length} characters against ${expected.length}, first apart at ${at}: ` +
              `${JSON.stringify(got.slice(at, at + 20))} against ${JSON.stringify(expected.slice(at, at + 20))}`);
}

for (const { name, decimal, ternary } of cases) {
  expectSame(convert(decimal, 10, 3), ternary, `${name} in base 3`);
  expectSame(convert(ternary, 3, 10), decimal, `${name} back from base 3`);
}
assert.ok(cases.some(({ ternary }) => ternary.length > 200000), 'the cases reach 100,000 digits');
assert.equal(convert('12a', 10, 3), null, 'GMP takes "12a" as a decimal number');
assert.equal(convert('3', 3, 10), null, 'GMP takes "3" as a base-3 number');
console.log(`GMP ${built.version} (${built.cflags}): ${cases.length} numbers to base 3 and back as ` +
            `Python converts them, to ${Math.max(...cases.map((c) => c.decimal.length))} digits`);
