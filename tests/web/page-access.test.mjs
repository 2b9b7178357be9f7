// The page by keyboard and screen reader: axe's rules, the announcements that assistive
// technology gets, the dialogs' keys and the focus shown.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { $$eval, $eval, axeViolations, browserName, closeError, focus, focusRing, pressOn,
         servedPage, solve, waitFor } from './harness.mjs';

const f = servedPage();

const focused = (page = f.page) => page.evaluate(() => document.activeElement.id);
const isOpen = (id) => $eval(f.page, `#${id}`, (d) => d.open);
const keys = (...list) => pressOn(f.page, ...list);

test('axe finds nothing with no box, About, Help or the error box up, at 1280 and 375 px', async () => {
  const states = {
    'no box': async () => {},
    About: () => keys('F10', 'ArrowDown', 'ArrowDown', 'Enter'),
    Help: () => keys('F10', 'ArrowUp', 'Enter'),
    'the error box': () => solve(f.page, '12a'),
  };
  for (const width of [1280, 375]) {
    await f.page.setViewport({ width, height: 800 });
    for (const [name, open] of Object.entries(states)) {
      await focus(f.page, '#Edit1');
      await open();
      assert.deepEqual(await axeViolations(f.page), [], `${width} px, ${name}`);
      await keys('Escape');
      assert.deepEqual(await $$eval(f.page, 'dialog[open]', (d) => d.map((b) => b.id)), [], `${name} closed`);
    }
  }
  await f.page.setViewport({ width: 800, height: 600 });
});

test('SOLVE is announced once: the result politely, an error by its box alone', async () => {
  await f.page.evaluate(() => {
    const status = document.getElementById('SolveStatus');
    window.__said = [];
    new MutationObserver(() => { if (status.textContent) window.__said.push(status.textContent); })
      .observe(status, { childList: true, characterData: true, subtree: true });
  });
  const said = () => f.page.evaluate(() => window.__said);
  assert.equal(await $eval(f.page, '#SolveStatus', (s) => s.getAttribute('role')), 'status');
  // The window's result description, from the table its tests read: each significant digit as
  // a word, and the value. The first twice: the same result again is said again.
  const table = JSON.parse(readFileSync(new URL('../support/spoken-results.json', import.meta.url)));
  const rows = [table[0], ...table].map((row) => [row.entry, row.spoken]);
  const want = [];
  for (const [entry, heard] of rows) {
    want.push(heard);
    await solve(f.page, entry);
    await waitFor(f.page, (n) => window.__said.length >= n, { timeout: 5000 }, want.length);
    assert.deepEqual(await said(), want, `after ${entry}`);
  }
  // Two in quick succession: only the last is said, once the page has nothing left to say.
  await f.page.evaluate(() => {
    for (const entry of ['5', '7']) {
      document.getElementById('Edit1').value = entry;
      document.getElementById('SolveButton').click();
    }
  });
  await waitFor(f.page, () => document.getElementById('Edit2').value.endsWith('+-+') &&
                !document.getElementById('SolveStatus').hasAttribute('data-pending'), { timeout: 5000 });
  assert.deepEqual((await said()).slice(rows.length), ['plus minus plus, 7'], 'after 5 and 7 at once');
  await solve(f.page, '12a');
  await waitFor(f.page, () => document.getElementById('ErrorBox').open &&
                !document.getElementById('SolveStatus').hasAttribute('data-pending'), { timeout: 5000 });
  assert.deepEqual({ said: (await said()).length - 1, status: await $eval(f.page, '#SolveStatus', (s) => s.textContent),
                     describedBy: await $eval(f.page, '#ErrorBox', (d) => d.getAttribute('aria-describedby')) },
                   { said: rows.length, status: '', describedBy: 'ErrorBoxText' });
  await closeError(f.page);
});

test('the keys that reach the menu are told: on the Help button, and by the form', async () => {
  const told = await f.page.evaluate(() => ({
    keys: document.getElementById('About1').getAttribute('aria-keyshortcuts'),
    form: document.getElementById(document.getElementById('Form1').getAttribute('aria-describedby'))?.textContent,
  }));
  assert.deepEqual(told, { keys: 'F10 Alt', form: 'F10 or Alt opens the Help menu.' });
  await focus(f.page, '#Edit1');
  for (const key of told.keys.split(' ')) {
    await keys(key);
    assert.equal(await focused(), 'About1', `${key} reaches the menu`);
    await keys('Escape');
  }
});

test('each box opens and closes from the keyboard and gives the focus back', async () => {
  const cases = [
    // how it opens, the box, where the focus is in it, the key that closes it
    [['F10', 'ArrowDown', 'ArrowDown', 'Enter'], 'AboutBox', 'Image1', 'Escape'],
    [['F10', 'ArrowDown', 'ArrowDown', 'Enter'], 'AboutBox', 'Image1', 'Enter'],
    [['F10', 'ArrowDown', 'ArrowDown', 'Enter'], 'AboutBox', 'Image1', ' '],
    [['F10', 'ArrowDown', 'End', 'Enter'], 'HelpBox', 'HelpText', 'Escape'],
    [['F10', 'ArrowDown', 'F1'], 'HelpBox', 'HelpText', 'Escape'],
    [['Enter'], 'ErrorBox', 'ErrorBoxOK', 'Escape'],
  ];
  for (const [open, box, inside, close] of cases) {
    const what = `${open.join(' ')}, then ${JSON.stringify(close)}`;
    await $eval(f.page, '#Edit1', (e) => { e.value = '12a'; });
    await focus(f.page, '#Edit2');
    await keys(...open);
    assert.deepEqual([await isOpen(box), await focused()], [true, inside], `${what}: open`);
    await keys(close);
    assert.deepEqual([await isOpen(box), await focused()], [false, 'Edit2'], `${what}: closed`);
  }
  // The help's Close button is reached by the keyboard, just before the guide.
  await keys('F10', 'ArrowUp', 'Enter', 'Shift+Tab');
  const help = await focused();
  await keys('Enter');
  assert.deepEqual([help, await isOpen('HelpBox'), await focused()], ['HelpBoxClose', false, 'Edit2']);
});

test('a box closed and at once opened again keeps the focus, and gives it back when it closes', async () => {
  const cases = [
    // the box, where the focus is in it, the control that opens it, the key that closes it
    ['AboutBox', 'Image1', 'About2', 'Escape'],
    ['HelpBox', 'HelpText', 'HelpFile1', 'Escape'],
    ['ErrorBox', 'ErrorBoxOK', 'SolveButton', 'Escape'],
  ];
  for (const [box, inside, opener, close] of cases) {
    await $eval(f.page, '#Edit1', (e) => { e.value = '12a'; });
    await focus(f.page, '#Edit2');
    await $eval(f.page, `#${opener}`, (o) => o.click());
    await waitFor(f.page, (b, i) => document.getElementById(b).open && document.activeElement.id === i,
                  { timeout: 5000 }, box, inside);
    // Closed and opened again in one task; the close's event comes once the box is open again.
    const reopened = await $eval(f.page, `#${box}`, async (dialog, o) => {
      const closeDelivered = new Promise((done) => dialog.addEventListener('close', done, { once: true }));
      dialog.close();
      document.getElementById(o).click();
      await closeDelivered;
      return [dialog.open, document.activeElement.id];
    }, opener);
    assert.deepEqual(reopened, [true, inside], `${box} closed and opened again`);
    await keys(close);
    await waitFor(f.page, (b) => !document.getElementById(b).open, { timeout: 5000 }, box);
    assert.equal(await focused(), 'Edit2', `${box} closed after it was opened again`);
  }
});

const ringDepth = (id) => focusRing(f.page, id);

test('the focus is shown on every control and stays off the entry\'s text', async () => {
  await focus(f.page, '#Edit1');
  await keys('Tab', 'Shift+Tab');  // shown by the keyboard, so :focus-visible holds
  for (const id of ['Edit1', 'Memo1', 'SolveButton', 'Memo2', 'Edit2']) {
    const ring = await ringDepth(id);
    assert.ok(ring.shown, `${id} shows no focus`);
    if (id.startsWith('Edit') || id.startsWith('Memo')) {
      assert.ok(ring.inward < ring.textAt, `${id}: the ring runs ${ring.inward} px in, over text from ${ring.textAt} px`);
    }
    await keys('Tab');
  }
});

test('the error box stands over the form, and on the screen', async () => {
  for (const [width, height] of [[1280, 800], [375, 667]]) {
    await f.page.setViewport({ width, height });
    await solve(f.page, '12a');
    const place = await f.page.evaluate(() => {
      const rect = (id) => document.getElementById(id).getBoundingClientRect();
      const [box, form, result] = [rect('ErrorBox'), rect('Form1'), rect('Edit2')];
      const top = Math.max(form.top, 0);
      const bottom = Math.min(form.bottom, innerHeight);
      return { dx: Math.round(box.left + box.width / 2 - (form.left + form.width / 2)),
               dy: Math.round(box.top + box.height / 2 - (top + bottom) / 2),
               onScreen: box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight,
               overResult: box.bottom > result.top && box.top < result.bottom };
    });
    const want = { dx: 0, dy: 0, onScreen: true, overResult: false };
    if (width < 560) delete place.overResult, delete want.overResult;  // a phone's form is the screen
    for (const k of ['dx', 'dy']) if (Math.abs(place[k]) <= 1) place[k] = 0;
    assert.deepEqual(place, want, `${width} x ${height}`);
    await closeError(f.page);
  }
  await f.page.setViewport({ width: 800, height: 600 });
});

test('nothing on the page threw', () => {
  assert.deepEqual(f.seen.errors, [], browserName);
});
