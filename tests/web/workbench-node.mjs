// The workbench's module under node against the native morvane-solve, case by case: what the
// page shows (the --digits line, the error, the value, every row of the working), and the
// downloads, which are morvane-solve run in the module, byte for byte with their exit status.
// Usage: node workbench-node.mjs WORKBENCH-ENGINE.js MORVANE-SOLVE
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import { SETS, big, cases, solveOptions } from './workbench-cases.mjs';
import { expectSame, expected, native as nativeRun } from './workbench-native.mjs';

const [enginePath, solvePath] = process.argv.slice(2);
assert.ok(enginePath && solvePath, 'usage: workbench-node.mjs WORKBENCH-ENGINE.js MORVANE-SOLVE');
const MODES = { to: 0, from: 1, calc: 2 };
const native = (args) => nativeRun(args, solvePath);

const require = createRequire(import.meta.url);
let output = [];
const module = await require(enginePath)({
  wasmBinary: readFileSync(enginePath.replace(/\.js$/, '.wasm')),
  onOutput: (fd, bytes) => output.push([fd, Buffer.from(bytes)]),
});
const run = (c) => module.run(MODES[c.mode], c.entry, SETS.indexOf(c.symbols), c.width);
const allRows = (count) => module.rows(0, count, 0, 2 ** 32 - 1, 2 ** 32 - 1, 0);

// morvane-solve in the module on `args`, its standard output bounded to `bound` bytes.
function solveInModule(args, bound = 2 ** 40) {
  output = [];
  const status = module.solve(args, bound);
  const stream = (fd) => Buffer.concat(output.filter(([f]) => f === fd).map(([, b]) => b));
  return { status, stdout: stream(1), stderr: stream(2).toString() };
}

test('each case shows the native digits, error, value and working', () => {
  const outcomes = { converted: 0, refused: 0, long: 0 };
  for (const c of cases) {
    const want = expected(c, solvePath);
    const page = run(c);
    expectSame(page.digits, want.digits, `${c.name}: digits`);
    expectSame(page.error, want.error, `${c.name}: error`);
    expectSame(page.value, want.value, `${c.name}: value`);
    // The operations as the human format writes them, then the working as JSON lists it.
    const rows = allRows(page.rows);
    const lines = Math.max(want.working.length, want.powers.length);
    assert.equal(page.rows, page.steps + lines, `${c.name}: rows`);
    assert.equal(page.steps, want.steps.length, `${c.name}: operations`);
    rows.slice(0, page.steps).forEach((row, i) => {
      expectSame(`${row.cells[0].text}    ${row.cells[1].text}`, want.steps[i], `${c.name}: operation ${i + 1}`);
    });
    rows.slice(page.steps).forEach((row, i) => {
      expectSame(row.cells[0].text, want.working[i] ?? '', `${c.name}: working row ${i}`);
      expectSame(row.cells[1].text, want.powers[i] ?? '', `${c.name}: powers row ${i}`);
    });
    ++outcomes[want.error === null ? 'converted' : 'refused'];
    if (c.entry.length >= 10000) ++outcomes.long;
  }
  assert.ok(outcomes.converted > 60 && outcomes.refused > 15 && outcomes.long >= 2, JSON.stringify(outcomes));
});

test('the downloads are morvane-solve\'s output, byte for byte, with its exit status', () => {
  let compared = 0;
  for (const c of cases) {
    for (const format of ['text', 'json']) {
      const args = solveOptions(c, format);
      const want = native(args);
      const got = solveInModule(args);
      assert.equal(got.status, want.status, `${c.name} ${format}: exit status`);
      expectSame(got.stderr, want.stderr, `${c.name} ${format}: standard error`);
      if (!got.stdout.equals(want.stdout)) {
        expectSame(got.stdout.toString('latin1'), want.stdout.toString('latin1'), `${c.name} ${format}: standard output`);
      }
      compared += want.stdout.length;
    }
  }
  assert.ok(compared > 100e6, `${compared} bytes compared`);
});

test('a download stops at its bound, as at a full disk, with what came before it intact', () => {
  const args = ['--any-size', '--full-working', '--', big.decimal10000];
  const whole = native(args).stdout;
  const bound = 200000;
  const got = solveInModule(args, bound);
  assert.equal(got.status, 2);
  assert.match(got.stderr, /^morvane-solve: write error: File too large\n$/);
  assert.ok(got.stdout.length > 0 && got.stdout.length <= bound, `${got.stdout.length} bytes`);
  assert.ok(got.stdout.equals(whole.subarray(0, got.stdout.length)), 'the bytes before the bound');
});

test('the downloads\' sizes are told closely enough to refuse one ahead', () => {
  for (const c of cases.filter((k) => k.entry.length >= 1000)) {
    const page = run(c);
    for (const [format, about] of [['text', page.textBytes], ['json', page.jsonBytes]]) {
      const bytes = native(solveOptions(c, format)).stdout.length;
      if (bytes < 1e6) continue;
      const ratio = about / bytes;
      assert.ok(ratio >= 0.97 && ratio <= 1.25, `${c.name} ${format}: about ${about} bytes told, ${bytes} written`);
    }
  }
});

test('a long row comes in the part asked for, the rest of it left out', () => {
  const c = cases.find((k) => k.entry === big.decimal10000 && !k.width);
  const page = run(c);
  const whole = allRows(page.rows);
  const k = 3;  // a term's row, thousands of digits long
  for (const [from, to] of [[0, 100], [1234, 1500], [4700, 9000], [9000, 9100]]) {
    const [row] = module.rows(k, 1, from, to, 1000, 5000);
    const cell = whole[k].cells[0].text;
    const part = cell.slice(Math.min(from, cell.length), Math.min(to, cell.length));
    assert.deepEqual([row.cells[0].text, row.cells[0].start, row.cells[0].length],
                     [part, Math.min(from, cell.length), cell.length], `columns ${from} to ${to}`);
    assert.equal(row.cells[1].text, whole[k].cells[1].text, 'the short powers text comes whole');
  }
  assert.ok(whole[k].cells[0].length > 4000);
});
