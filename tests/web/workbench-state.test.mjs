// The workbench's state: the address that shares a conversion, Back and Forward through them,
// the history kept in the browser, copying, and stopping work that has gone stale.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { $eval, browserName, click, focus, servedPage, waitFor } from './harness.mjs';
import { solveOptions } from './workbench-cases.mjs';
import { expectSame, expected, native } from './workbench-native.mjs';
import { enter, outputs, settled } from './workbench-page.mjs';

const f = servedPage({ path: 'workbench.html' });

const controls = () => f.page.evaluate(() => Object.fromEntries(['mode', 'entry', 'symbols', 'width']
  .map((id) => [id, document.getElementById(id).value])));
const address = () => f.page.evaluate(() => location.search);

async function open(search) {
  await f.page.goto(`${f.server.url}workbench.html${search}`);
  await settled(f.page);
}

test('a link restores the mode, the entry and the options, and shows their conversion', async () => {
  const rows = [
    // the address, the controls it restores, the case morvane-solve is asked
    ['?to=-100&symbols=10T&width=8', { mode: 'to', entry: '-100', symbols: '10T', width: '8' }],
    ['?from=++-0+', { mode: 'from', entry: '++-0+', symbols: '+0-', width: '' }],
    ['?from=%2B%2B-0%2B', { mode: 'from', entry: '++-0+', symbols: '+0-', width: '' }],
    ['?calc=2%5E64%20-%201&symbols=10i', { mode: 'calc', entry: '2^64 - 1', symbols: '10i', width: '' }],
    ['?calc=(1+2)*3', { mode: 'calc', entry: '(1+2)*3', symbols: '+0-', width: '' }],
    ['?to=%24FFFFFFFFFFFFFFFF', { mode: 'to', entry: '$FFFFFFFFFFFFFFFF', symbols: '+0-', width: '' }],
  ];
  for (const [search, state] of rows) {
    await open(search);
    assert.deepEqual(await controls(), state, search);
    const want = expected({ ...state, width: Number(state.width) || 0 });
    const shown = await outputs(f.page);
    assert.deepEqual([shown.digits, shown.value, shown.error], [want.digits ?? '', want.value ?? '', want.error], search);
  }
  // An address the page made opens as it was.
  await enter(f.page, { mode: 'calc', entry: '1 + 2 & 3 = #%?', symbols: '10Z', width: 20 });
  const made = await address();
  await open(made);
  assert.deepEqual(await controls(), { mode: 'calc', entry: '1 + 2 & 3 = #%?', symbols: '10Z', width: '20' }, made);
});

test('what a link gets wrong is said beside its control, or left alone', async () => {
  for (const search of ['?constructor=5', '?toString', '?x=1&width=']) {
    await open(search);
    assert.deepEqual(await controls(), { mode: 'to', entry: '', symbols: '+0-', width: '' }, search);
  }
  await open('?to=5&symbols=abc&width=x1');
  const said = await f.page.evaluate(() => ({
    symbols: document.getElementById('symbols-error').textContent,
    width: document.getElementById('width-error').textContent,
    widthInvalid: document.getElementById('width').getAttribute('aria-invalid'),
    widthDescribed: document.getElementById('width').getAttribute('aria-describedby'),
    set: document.getElementById('symbols').value,
  }));
  assert.deepEqual(said, {
    symbols: "unknown digit set 'abc' (choose +0-, 10T, 10i or 10Z)",
    width: "invalid width 'x1' (a whole number from 1 to 10100000)",
    widthInvalid: 'true', widthDescribed: 'width-error width-hint', set: '+0-',
  });
});

test('Back and Forward step through the conversions settled by Enter or a change of option', async () => {
  await open('');
  const settledOn = async (entry, how = 'Enter') => {
    await focus(f.page, '#entry');
    await f.page.evaluate(() => { document.getElementById('entry').select(); });
    await f.page.keyboard.type(entry);
    if (how === 'Enter') await f.page.keyboard.press('Enter');
    await settled(f.page);
  };
  await settledOn('100');
  await settledOn('-7');
  await f.page.evaluate(() => {
    const symbols = document.getElementById('symbols');
    symbols.value = '10T';
    symbols.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await settled(f.page);
  await settledOn('12', 'typed only');  // replaced by each keystroke until it settles
  const steps = [
    [{ entry: '-7', symbols: '10T' }, '-+-'.replace(/\+/g, '1').replace(/-/g, 'T')],
    [{ entry: '-7', symbols: '+0-' }, '-+-'],
    [{ entry: '100', symbols: '+0-' }, '++-0+'],
  ];
  for (const [state, digits] of steps) {
    await f.page.goBack();
    await settled(f.page);
    const shown = { ...(await controls()), digits: (await outputs(f.page)).digits };
    assert.deepEqual({ entry: shown.entry, symbols: shown.symbols, digits: shown.digits }, { ...state, digits },
                     `Back to ${JSON.stringify(state)}`);
  }
  for (const [state, digits] of [...steps].reverse().slice(1)) {
    await f.page.goForward();
    await settled(f.page);
    const shown = { ...(await controls()), digits: (await outputs(f.page)).digits };
    assert.deepEqual({ entry: shown.entry, symbols: shown.symbols, digits: shown.digits }, { ...state, digits },
                     `Forward to ${JSON.stringify(state)}`);
  }
  await f.page.goForward();
  await settled(f.page);
  assert.deepEqual([(await controls()).entry, (await outputs(f.page)).digits], ['12', '110'], 'Forward to the last');
});

const historyItems = () => f.page.evaluate(() => [...document.querySelectorAll('#history-list button')]
  .map((b) => b.getAttribute('aria-label')));

test('the history offers recent entries, restores one, survives a reload and can be cleared', async () => {
  await open('');
  await f.page.evaluate(() => localStorage.clear());
  await f.page.reload();
  await settled(f.page);
  for (const c of [{ mode: 'to', entry: '100' }, { mode: 'calc', entry: '2^10', symbols: '10T' },
                   { mode: 'from', entry: '+-' }]) {
    await enter(f.page, { symbols: '+0-', width: 0, ...c });
    await f.page.keyboard.press('Enter');
  }
  await click(f.page, '#history-toggle');
  assert.equal(await $eval(f.page, '#history-toggle', (b) => b.getAttribute('aria-expanded')), 'true');
  const want = ['from ternary: +-', 'calculate: 2^10, digits 10T', 'to ternary: 100'];
  assert.deepEqual(await historyItems(), want);
  await f.page.reload();
  await settled(f.page);
  await click(f.page, '#history-toggle');
  assert.deepEqual(await historyItems(), want, 'after a reload');
  await click(f.page, '#history-list li:nth-child(2) button');
  await settled(f.page);
  assert.deepEqual(await controls(), { mode: 'calc', entry: '2^10', symbols: '10T', width: '' });
  assert.equal((await outputs(f.page)).value, '1024');
  assert.deepEqual(await historyItems(), ['calculate: 2^10, digits 10T', 'from ternary: +-', 'to ternary: 100'],
                   'the one chosen comes first');
  await click(f.page, '#history-clear');
  assert.deepEqual(await historyItems(), []);
  assert.equal(await f.page.evaluate(() => localStorage.getItem('morvane-workbench-history')), null);
  await f.page.reload();
  await settled(f.page);
  assert.deepEqual(await historyItems(), [], 'cleared for good');
});

test('each copy button puts its number on the clipboard and says so', async () => {
  if (browserName === 'chromium') {  // Firefox is let by a preference, at launch
    const context = f.browser.browser.defaultBrowserContext();
    await context.overridePermissions(f.server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }
  await open('?to=-100');
  for (const [button, text, said] of [['#copy-digits', '--+0-', 'Copied the balanced ternary (5 characters).'],
                                      ['#copy-value', '-100', 'Copied the decimal value (4 characters).']]) {
    await f.page.evaluate(() => navigator.clipboard.writeText('before'));
    await click(f.page, button);
    await waitFor(f.page, (said) => document.getElementById('copied').textContent === said, {}, said);
    assert.equal(await f.page.evaluate(() => navigator.clipboard.readText()), text, button);
  }
  assert.equal(await $eval(f.page, '#copied', (p) => p.getAttribute('role')), 'status');
});

// The longest entry taken, 4,000,000 digits, pasted: long enough to be seen at work.
const longest = (first) => `${first}${'7'.repeat(3999999)}`;

test('a long conversion shows its progress and can be cancelled', async () => {
  await open('?to=5');
  await f.page.evaluate((text) => {
    const entry = document.getElementById('entry');
    entry.value = text;
    entry.dispatchEvent(new Event('input', { bubbles: true }));
  }, longest('1'));
  await waitFor(f.page, () => !document.getElementById('progress-box').hidden);
  const during = await f.page.evaluate(() => ({ label: document.getElementById('progress-label').textContent,
                                               value: document.getElementById('progress').value }));
  assert.match(during.label, /^(Reading the entry|Converting|Listing the terms)… [0-9.]+ s$/);
  await click(f.page, '#cancel');
  await settled(f.page);
  const after = await f.page.evaluate(() => ({
    progress: document.getElementById('progress-box').hidden,
    said: document.getElementById('run-status').textContent,
    digits: document.getElementById('digits').textContent,
    focus: document.activeElement.id,
  }));
  assert.deepEqual(after, { progress: true, said: 'Cancelled. Change the entry, or press Enter in it, to start again.',
                            digits: '', focus: 'entry' });
  // Enter starts it again, and it ends.
  await f.page.keyboard.press('Enter');
  await settled(f.page);
  const digits = await f.page.evaluate(() => document.getElementById('digits').textContent);
  const line = native(solveOptions({ mode: 'to', entry: longest('1'), symbols: '+0-', width: 0 }, 'digits'));
  expectSame(digits, line.stdout.toString().trimEnd(), 'the digits');
});

test('a new keystroke ends the stale work: only the latest entry is shown', async () => {
  await open('?to=5');
  await f.page.evaluate(() => {
    window.__shownLengths = [];
    const digits = document.getElementById('digits');
    new MutationObserver(() => window.__shownLengths.push(digits.textContent.length))
      .observe(digits, { childList: true, characterData: true, subtree: true });
  });
  await f.page.evaluate((text) => {
    const entry = document.getElementById('entry');
    entry.value = text;
    entry.dispatchEvent(new Event('input', { bubbles: true }));
  }, longest('2'));
  await waitFor(f.page, () => !document.getElementById('progress-box').hidden);
  await focus(f.page, '#entry');
  await f.page.evaluate(() => { document.getElementById('entry').select(); });
  await f.page.keyboard.type('42');
  await settled(f.page);
  const shown = await f.page.evaluate(() => ({ digits: document.getElementById('digits').textContent,
                                             lengths: window.__shownLengths }));
  assert.equal(shown.digits, '+---0');
  // The long entry's digits were never shown, only those of "4" or "42".
  assert.ok(shown.lengths.length > 0 && shown.lengths.every((n) => n <= 5), `shown: ${shown.lengths}`);
});

test('nothing on the page threw, and the policy refused nothing', async () => {
  assert.deepEqual(f.seen.errors, [], browserName);
  assert.deepEqual(await f.page.evaluate(() => window.__violations), []);
});
