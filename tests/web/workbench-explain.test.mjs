// The workbench's column working: a disclosure for each operation, opened by keyboard, whose
// table holds the rows that morvane-solve --calc --explain --json gives; axe finds nothing with
// them open.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { axeViolations, focus, servedPage, waitFor } from './harness.mjs';
import { native } from './workbench-native.mjs';
import { enter } from './workbench-page.mjs';

const f = servedPage({ path: 'workbench.html' });

// The table of each operation, opened with Enter on its summary.
async function openAll(page, count) {
  await waitFor(page, (count) => document.querySelectorAll('#explain > li').length === count, {}, count);
  for (let i = 0; i < count; ++i) {
    await focus(page, `#explain > li:nth-child(${i + 1}) summary`);
    await page.keyboard.press('Enter');
    await waitFor(page, (i) => document.querySelectorAll('#explain details')[i].dataset.state === 'shown', {}, i);
  }
  return page.evaluate(() => [...document.querySelectorAll('#explain details')].map((details) => ({
    open: details.open,
    summary: details.querySelector('summary').textContent,
    headers: [...details.querySelectorAll('thead th')].map((th) => [th.scope, th.textContent]),
    rows: [...details.querySelectorAll('tbody tr')].map((tr) =>
      [tr.dataset.role, ...[...tr.cells].slice(1).map((td) => td.textContent)]),
  })));
}

for (const symbols of ['+0-', '10T']) {
  test(`each operation's disclosure shows morvane-solve's --explain rows (${symbols})`, async () => {
    const entry = symbols === '+0-' ? '0t+-0++0+ * (-436 - 0t+-++-)' : '0t1T01101 * (-436 - 0t1T11T)';
    await enter(f.page, { mode: 'calc', entry, symbols, width: 0 });
    const args = ['--calc', `--symbols=${symbols}`];
    const record = JSON.parse(native([...args, '--json', '--explain', '--', entry]).stdout.toString());
    const lines = native([...args, '--', entry]).stdout.toString().split('\n');
    const shown = await openAll(f.page, record.operations.length);
    assert.equal(shown.length, 2);
    shown.forEach((operation, i) => {
      const want = record.operations[i].explain;
      assert.ok(want.length > 3, `operation ${i + 1}: rows to compare`);
      assert.ok(operation.open, `operation ${i + 1} is open`);
      assert.equal(operation.summary, `Operation ${i + 1}: ${lines[i]}`);
      assert.deepEqual(operation.headers, [['col', 'Row'], ['col', 'Operator'], ['col', 'Balanced ternary'],
                                           ['col', 'Decimal'], ['col', 'Note']]);
      assert.deepEqual(operation.rows, want.map((r) => [r.role, r.mark, r.digits, r.decimal, r.note]),
                       `operation ${i + 1}`);
    });
    assert.deepEqual(await axeViolations(f.page), []);
  });
}

test('a new entry replaces the disclosures, and text from the engine stays text', async () => {
  await enter(f.page, { mode: 'calc', entry: '-7 / 2', symbols: '+0-', width: 0 });
  const [operation] = await openAll(f.page, 1);
  const record = JSON.parse(native(['--calc', '--json', '--explain', '--', '-7 / 2']).stdout.toString());
  assert.deepEqual(operation.rows, record.operations[0].explain.map((r) => [r.role, r.mark, r.digits, r.decimal, r.note]));
  assert.equal(await f.page.evaluate(() => document.querySelectorAll('#explain td *').length), 0);
  await enter(f.page, { mode: 'calc', entry: '5', symbols: '+0-', width: 0 });
  await waitFor(f.page, () => document.querySelectorAll('#explain > li').length === 0);
});
