// What the workbench should show for a case of workbench-cases.mjs, by the native
// morvane-solve (MORVANE_SOLVE, or the path given): the --digits line, the error as the page
// quotes it, the value, the operations as the human format writes them, and the two columns of
// the working as JSON lists them.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { shortened, solveOptions } from './workbench-cases.mjs';

// morvane-solve on `args`; an entry too long for an argument goes on standard input instead.
export function native(args, solve = process.env.MORVANE_SOLVE) {
  if (!solve) throw new Error('set MORVANE_SOLVE to the native morvane-solve');
  const last = args.at(-1);
  const piped = args.at(-2) === '--' && last.length > 100000;
  const run = spawnSync(solve, piped ? args.slice(0, -2) : args,
                        { maxBuffer: 1 << 30, input: piped ? `${last}\n` : undefined });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString() };
}

export function expected(c, solve) {
  const digitsLine = native(solveOptions(c, 'digits'), solve).stdout.toString();
  const record = JSON.parse(native(solveOptions(c, 'json'), solve).stdout.toString());
  let value = null;
  if (c.mode === 'calc') {
    value = record.value;
  } else if (record.result !== null) {
    // To balanced ternary, the value is what morvane-solve reads the digits back as.
    const digits = record.result === '???' ? '0' : record.result.replace(/^0+(?=.)/, '');
    value = c.mode === 'from' ? record.result
      : native(['--from-ternary', '--any-size', '--digits', '--', digits], solve).stdout.toString().trimEnd();
  }
  // The operations' lines, and an "ans = ..." line for each expression that another follows.
  const valueLines = (record.values?.length ?? 0) - (record.value === null ? 0 : 1);
  const lines = (record.operations?.length ?? 0) + Math.max(valueLines, 0);
  const steps = lines ? native(solveOptions(c, 'text'), solve).stdout.toString().split('\n').slice(0, lines) : [];
  return {
    digits: digitsLine === '\n' ? null : digitsLine.replace(/\n$/, ''),
    error: record.error === null ? null : record.error.replace(`'${c.entry}'`, () => `'${shortened(c.entry)}'`),
    value, steps, working: record.working, powers: record.powers,
  };
}

// The download of a case in a format, as morvane-solve writes it: its bytes' length and SHA-256.
export function download(c, format, solve) {
  const { stdout } = native(solveOptions(c, format), solve);
  return { bytes: stdout.length, sha256: createHash('sha256').update(stdout).digest('hex'), text: stdout };
}

// Fails, saying where two long texts part rather than writing both of them whole.
export function expectSame(got, want, what) {
  if (got === want) return;
  if (typeof got !== 'string' || typeof want !== 'string') {
    assert.fail(`${what}: ${JSON.stringify(got)?.slice(0, 200)} against ${JSON.stringify(want)?.slice(0, 200)}`);
  }
  let at = 0;
  while (at < got.length && got[at] === want[at]) ++at;
  assert.fail(`${what}: ${got.length} characters against ${want.length}, first apart at ${at}: ` +
              `${JSON.stringify(got.slice(at, at + 40))} against ${JSON.stringify(want.slice(at, at + 40))}`);
}
