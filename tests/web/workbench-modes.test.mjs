// The workbench in each mode against the native morvane-solve, on the shared case table: the
// digits, the value, the error beside the field, the rows of the working and the operations in
// view at both ends of their lists, and the downloads byte for byte.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { browserName, click, servedPage, waitFor } from './harness.mjs';
import { big, cases } from './workbench-cases.mjs';
import { download, expectSame, expected, native } from './workbench-native.mjs';
import { enter, outputs, rowsInView, scrollList, settled } from './workbench-page.mjs';

const f = servedPage({ path: 'workbench.html' });

// A row as shown, scrolled to its left edge, against the texts it shows: whole, or the part at
// its place, which for the first text is its start.
function expectRow(row, texts, what) {
  row.cells.forEach((cell, n) => {
    const whole = texts[n] ?? '';
    assert.equal(cell.length, whole.length, `${what}, text ${n + 1}: length`);
    expectSame(cell.text, whole.slice(cell.start, cell.start + cell.text.length), `${what}, text ${n + 1}`);
  });
  const [first] = row.cells;
  assert.ok(first.start === 0 && (first.text.length > 0 || first.length === 0), `${what}: the row's start is shown`);
}

test('each case shows what morvane-solve gives, typed or pasted, in each mode', async () => {
  let sliced = 0;
  for (const c of cases) {
    await enter(f.page, c);
    const want = expected(c);
    const shown = await outputs(f.page);
    assert.deepEqual(
      { digits: shown.digits, value: shown.value, error: shown.error, invalid: shown.invalid },
      { digits: want.digits ?? '', value: want.value ?? '', error: want.error,
        invalid: String(want.error !== null) }, c.name);
    if (want.error !== null) assert.ok(shown.describedBy.includes('error'), `${c.name}: the error describes the field`);

    const lines = Math.max(want.working.length, want.powers.length);
    for (const where of ['start', 'end']) {
      const rows = lines ? await scrollList(f.page, 'working', where) : await rowsInView(f.page);
      assert.equal(rows.length === 0, lines === 0, `${c.name}: rows at the ${where}`);
      for (const row of rows) {
        assert.equal(row.of, lines, `${c.name}: the list's length`);
        expectRow(row, [want.working[row.at], want.powers[row.at]], `${c.name}: row ${row.at}`);
        sliced += row.cells.some((cell) => cell.text.length < cell.length);
      }
      if (want.steps.length) {
        for (const row of await scrollList(f.page, 'steps', where)) {
          // The human format's line holds the two halves four blanks apart, each as wide as
          // its column in every line.
          const line = want.steps[row.at];
          const apart = row.cells[0].length;
          assert.equal(line.slice(apart, apart + 4), '    ', `${c.name}: operation ${row.at + 1}: ${line}`);
          expectRow(row, [line.slice(0, apart), line.slice(apart + 4)], `${c.name}: operation ${row.at + 1}`);
        }
      }
    }
  }
  assert.ok(sliced > 0, 'no row came in parts');
});

// A download, as the browser saves it: its file's name and bytes.
async function downloaded(format) {
  const folder = f.browser.downloads;
  mkdirSync(folder, { recursive: true });
  for (const file of readdirSync(folder)) rmSync(join(folder, file));
  await click(f.page, format === 'json' ? '#download-json' : '#download-text');
  // The browser writes a file of its own beside it first, and renames it once it is whole.
  const name = `morvane-${await f.page.evaluate(() => document.getElementById('mode').value)}.${format === 'json' ? 'jsonl' : 'txt'}`;
  const end = Date.now() + 120000;
  while (!(existsSync(join(folder, name)) && readdirSync(folder).length === 1)) {
    if (Date.now() > end) throw new Error(`no ${name} in ${folder}: ${readdirSync(folder)}`);
    await new Promise((done) => setTimeout(done, 20));
  }
  return readFileSync(join(folder, name));
}

test('the downloads are morvane-solve\'s output, as text and as JSON Lines', async () => {
  const picked = [
    cases.find((c) => c.mode === 'to' && c.entry === '-100'),
    cases.find((c) => c.mode === 'to' && c.symbols === '10T' && c.width === 60),
    cases.find((c) => c.mode === 'from' && c.entry === '11t01'),
    cases.find((c) => c.mode === 'calc' && c.entry.startsWith('0t+-0++0+')),
    cases.find((c) => c.entry === big.decimal10000 && !c.width),
  ];
  for (const c of picked) {
    await enter(f.page, c);
    for (const format of ['text', 'json']) {
      const want = download(c, format).text;
      const got = await downloaded(format);
      if (!got.equals(want)) expectSame(got.toString('latin1'), want.toString('latin1'), `${c.name} ${format}`);
    }
  }
});

// The text and JSON downloads of the entry shown.
async function downloads() {
  return { text: await downloaded('text'), json: await downloaded('json') };
}

test('ans goes on from the calculation before, as morvane-solve carries it from entry to entry', async () => {
  // A fresh page starts at 0, as morvane-solve does.
  await f.page.goto(new URL('workbench.html?calc=ans%20%2B%205', f.page.url()).href);
  await settled(f.page);
  assert.equal((await outputs(f.page)).value, '5', 'ans + 5 on a fresh page');
  const first = { mode: 'calc', entry: '1 + 2; ans * 3 # comment', symbols: '+0-', width: 0 };
  const second = { ...first, entry: 'ans * 2 - 1' };
  const seen = [];
  for (const c of [first, second]) {
    await enter(f.page, c);
    await f.page.keyboard.press('Enter');  // settled: the next calculation goes on from it
    const shown = await outputs(f.page);
    assert.equal(shown.error, null, c.entry);
    const steps = (await rowsInView(f.page, 'steps')).map((row) => `${row.cells[0].text}    ${row.cells[1].text}`);
    seen.push({ ...await downloads(), steps, value: shown.value });
  }
  assert.deepEqual(seen.map((d) => d.value), ['9', '17']);
  // The two entries in one run of morvane-solve: each download is its record.
  const run = (format) => native(['--calc', '--full-working', ...(format === 'json' ? ['--json'] : []), '--',
                                  first.entry, second.entry]).stdout.toString('latin1');
  const [one, two] = seen.map((d) => ({ text: d.text.toString('latin1'), json: d.json.toString('latin1') }));
  expectSame(`${one.text}\n${two.text}`, run('text'), 'the text downloads');
  expectSame(`${one.json}${two.json}`, run('json'), 'the JSON downloads');
  // The lines of the operations as the text shows them, the "ans = ..." line among them.
  expectSame(seen[0].steps.join('\n'), one.text.split('\n').slice(0, 3).join('\n'), 'the first one\'s lines');
  assert.match(seen[0].steps[1], /^ +ans = +0t\+0 +ans = 3$/);
  expectSame(seen[1].steps.join('\n'), two.text.split('\n').slice(0, 2).join('\n'), 'the second one\'s lines');
});

test('an entry with no working offers no download', async () => {
  for (const c of cases.filter((k) => ['12a', '   ', '1/0'].includes(k.entry))) {
    await enter(f.page, c);
    assert.deepEqual(await f.page.evaluate(() => ['download-text', 'download-json'].map((id) => document.getElementById(id).disabled)),
                     [true, true], c.name);
    assert.equal(download(c, 'text').bytes, 0, `${c.name}: morvane-solve writes no working either`);
  }
});

test('a download past the bound is refused at once, saying how large it would be', async () => {
  await enter(f.page, { mode: 'to', entry: `9${'0'.repeat(99999)}`, symbols: '+0-', width: 0 });
  const link = await f.page.evaluate(() => document.getElementById('download-link').href);
  await click(f.page, '#download-text');
  const said = await f.page.evaluate(() => document.getElementById('download-status').textContent);
  assert.match(said, /^morvane-to\.txt would be about [0-9.]+ GB: a download stops at 256 MB\./);
  assert.equal(await f.page.evaluate(() => document.getElementById('download-link').href), link,
               'no new download');
});

test('nothing on the page threw, and the policy refused nothing', async () => {
  assert.deepEqual(f.seen.errors, [], browserName);
  assert.deepEqual(await f.page.evaluate(() => window.__violations), []);
});
