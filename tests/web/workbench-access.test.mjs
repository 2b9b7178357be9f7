// The workbench by keyboard and screen reader: axe's rules in each state at a desktop's width
// and a phone's, what is announced and how, the signs of the working as words, and the
// controls a finger takes.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { $$eval, $eval, browserName, focus, servedPage, waitFor } from './harness.mjs';
import { axeInEachState, enter, settled } from './workbench-page.mjs';

const f = servedPage({ path: 'workbench.html' });

test('axe finds nothing idle, at work, with an error or with the history open, at 1280 and 375 px', async () => {
  await axeInEachState(f.page, '');
});

test('the result is said once, politely, each digit and the sign as a word', async () => {
  await f.page.evaluate(() => {
    const status = document.getElementById('status');
    window.__said = [];
    new MutationObserver(() => { if (status.textContent) window.__said.push(status.textContent); })
      .observe(status, { childList: true, characterData: true, subtree: true });
  });
  assert.equal(await $eval(f.page, '#status', (s) => s.getAttribute('role')), 'status');
  const rows = [
    [{ mode: 'to', entry: '100' }, 'plus plus minus zero plus, 100'],
    [{ mode: 'to', entry: '-100' }, 'minus minus plus zero minus, minus 100'],
    [{ mode: 'to', entry: '0' }, 'zero, 0'],
    [{ mode: 'to', entry: '-100', symbols: '10T' }, 'minus minus plus zero minus, minus 100'],
    [{ mode: 'from', entry: '--+0-' }, 'minus 100'],
    [{ mode: 'calc', entry: '-7 / 2' }, 'minus minus, minus 4'],
    [{ mode: 'to', entry: '12a' }, "'12a' is not a valid integer value."],
    [{ mode: 'to', entry: `1${'0'.repeat(99)}` },
      '209 digits, starting plus minus minus zero plus plus plus plus zero zero minus minus, a number of 100 digits, starting 100000000000'],
  ];
  const want = [];
  for (const [c, heard] of rows) {
    // Typed a keystroke at a time: only the settled result is said.
    await enter(f.page, { symbols: '+0-', width: 0, ...c }, { typed: c.entry.length < 30 });
    await waitFor(f.page, () => !document.getElementById('status').hasAttribute('data-pending'));
    want.push(heard);
    assert.deepEqual(await f.page.evaluate(() => window.__said), want, `after ${JSON.stringify(c)}`);
  }
});

test('an error stands beside the field, which names it; the field is whole again without it', async () => {
  await enter(f.page, { mode: 'from', entry: '++a', symbols: '+0-', width: 0 });
  const shown = () => f.page.evaluate(() => {
    const entry = document.getElementById('entry');
    const error = document.getElementById('error');
    const at = error.getBoundingClientRect();
    const field = entry.getBoundingClientRect();
    return { invalid: entry.getAttribute('aria-invalid'), describedBy: entry.getAttribute('aria-describedby'),
             error: error.hidden ? null : error.textContent,
             beside: at.top >= field.bottom && at.top - field.bottom < 48 && at.left >= field.left - 1 };
  });
  assert.deepEqual(await shown(), { invalid: 'true', describedBy: 'error entry-hint',
                                   error: "'++a' is not a valid balanced-ternary number.", beside: true });
  await enter(f.page, { mode: 'from', entry: '++', symbols: '+0-', width: 0 });
  assert.deepEqual(await shown(), { invalid: 'false', describedBy: 'entry-hint', error: null, beside: false });
});

test('the working and the operations are lists whose signs are heard as words', async () => {
  await enter(f.page, { mode: 'calc', entry: '-7 / 2', symbols: '+0-', width: 0 });
  await waitFor(f.page, () => document.querySelectorAll('#working li:not(.waiting)').length === 3 &&
                document.querySelectorAll('#steps li:not(.waiting)').length === 1);
  const heard = (list) => $$eval(f.page, `#${list} li`, (items) => items.map((li) => ({
    words: li.querySelector('.unseen').textContent,
    hidden: [...li.querySelectorAll('.c0, .c1')].every((c) => c.getAttribute('aria-hidden') === 'true'),
    place: `${li.getAttribute('aria-posinset')} of ${li.getAttribute('aria-setsize')}` })));
  assert.deepEqual(await heard('steps'), [{ words: 'minus 7 divided by 2 equals minus 4', hidden: true, place: '1 of 1' }]);
  assert.deepEqual(await heard('working'), [
    { words: 'minus 4 equals', hidden: true, place: '1 of 3' },
    { words: 'minus 3, minus 3 to the 1', hidden: true, place: '2 of 3' },
    { words: 'minus 1, minus 3 to the 0', hidden: true, place: '3 of 3' },
  ]);
  assert.deepEqual(await $$eval(f.page, '#working, #steps', (lists) => lists.map((l) => l.tagName)), ['OL', 'OL']);
});

test('each mode asks for the keyboard it takes; the width has no say where the result is decimal', async () => {
  const rows = [];
  for (const mode of ['to', 'from', 'calc']) {
    await f.page.evaluate((mode) => {
      const select = document.getElementById('mode');
      select.value = mode;
      select.dispatchEvent(new Event('change', { bubbles: true }));
    }, mode);
    await settled(f.page);
    rows.push(await f.page.evaluate(() => [document.getElementById('mode').value,
      document.getElementById('entry').inputMode, document.getElementById('width').disabled,
      document.getElementById('entry-label').textContent]));
  }
  assert.deepEqual(rows, [['to', 'numeric', false, 'Number'], ['from', 'text', true, 'Balanced-ternary digits'],
                          ['calc', 'text', false, 'Expression']]);
});

test('on a touch screen every control is a 44-pixel target, and nothing runs off a phone', async () => {
  await f.page.setViewport({ width: 375, height: 740, isMobile: true, hasTouch: true });
  await enter(f.page, { mode: 'to', entry: `${'9'.repeat(60)}`, symbols: '+0-', width: 0 });
  const coarse = await f.page.evaluate(() => matchMedia('(pointer: coarse)').matches);
  if (browserName === 'chromium') assert.ok(coarse, 'the phone is a touch screen');
  const small = await f.page.evaluate((coarse) => [...document.querySelectorAll('button, select, input')]
    .filter((e) => e.getClientRects().length > 0)
    .map((e) => [e.id, e.getBoundingClientRect()])
    .filter(([, r]) => (coarse ? r.height < 44 || r.width < 44 : r.height < 24 || r.width < 24))
    .map(([id, r]) => `${id} ${Math.round(r.width)}x${Math.round(r.height)}`), coarse);
  assert.deepEqual(small, [], `targets under ${coarse ? 44 : 24} px`);
  assert.ok(await f.page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth),
            'no sideways scrolling');
  await f.page.setViewport({ width: 800, height: 600 });
});

test('the lists and the numbers scroll from the keyboard', async () => {
  await enter(f.page, { mode: 'to', entry: '9'.repeat(300), symbols: '+0-', width: 0 });
  for (const id of ['working-box', 'digits', 'value']) {
    assert.equal(await $eval(f.page, `#${id}`, (e) => e.tabIndex), 0, `${id} takes the focus`);
  }
  await focus(f.page, '#working-box');
  await waitFor(f.page, () => document.querySelectorAll('#working li:not(.waiting)').length > 10);
  await f.page.keyboard.press('End');
  await waitFor(f.page, () => {
    const items = [...document.querySelectorAll('#working li:not(.waiting)')];
    return items.some((li) => li.getAttribute('aria-posinset') === li.getAttribute('aria-setsize'));
  });
});

test('nothing on the page threw', () => {
  assert.deepEqual(f.seen.errors, [], browserName);
});
