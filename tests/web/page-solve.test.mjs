// The page's SOLVE command, against what the native morvane-solve writes.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { $eval, browserName, click, closeError, focus, nativeWindow, readWindow, servedPage,
         solve, waitFor } from './harness.mjs';

const f = servedPage();

const entries = [
  '100', '-100', '0', '1', '-1', '$1F', '0x1F', '-$10', '+5', '007', '  42', '\t-7',
  '9007199254740993', '4052555153018976512', '-$383D9170B85FF80B', '$7FFFFFFFFFFFFFFF',
  '-999999999999999999', '$8000000000000000',
  // refused before any line, and refused after the header lines
  '   ', '12 ', '12a', '-', '9223372036854775808', '4052555153018976513', '$FFFFFFFFFFFFFFFF',
];

test('each entry shows the native lists, result and error, by Enter and by SOLVE', async () => {
  const expected = nativeWindow(entries);
  for (const [i, entry] of entries.entries()) {
    const shown = await solve(f.page, entry, i % 2 ? 'click' : 'Enter');
    const want = expected[i];
    assert.deepEqual(shown, { entry, working: want.working, powers: want.powers,
                              result: want.result, error: want.error }, `entry ${JSON.stringify(entry)}`);
    if (want.error !== null) await closeError(f.page);
  }
  assert.ok(expected.some((w) => w.error !== null && w.working !== ''),
            'the table holds an entry refused after its header lines');
});

test('an empty entry leaves the last output; a second SOLVE replaces it', async () => {
  const before = await solve(f.page, '100');
  assert.deepEqual(await solve(f.page, ''), { ...before, entry: '' });
  await focus(f.page, '#Edit1');
  await f.page.keyboard.type('100');
  await click(f.page, '#SolveButton');
  await click(f.page, '#SolveButton');
  assert.deepEqual(await readWindow(f.page), before, 'the lines are there once');
});

test('Enter runs SOLVE in the entry, the result and on SOLVE; not in a list or with a modifier', async () => {
  const cases = [
    ['#Edit1', [], true], ['#Edit2', [], true], ['#SolveButton', [], true],
    ['#Memo1', [], false], ['#Memo2', [], false],
    ['#Edit1', ['Control'], false], ['#Edit1', ['Shift'], false], ['#Edit2', ['Alt'], false],
    ['#SolveButton', ['Control'], false],
  ];
  for (const [where, modifiers, runs] of cases) {
    await solve(f.page, '5');
    await $eval(f.page, '#Edit1', (e) => { e.value = '7'; });
    await focus(f.page, where);
    for (const m of modifiers) await f.page.keyboard.down(m);
    await f.page.keyboard.press('Enter');
    for (const m of modifiers) await f.page.keyboard.up(m);
    const { result } = await readWindow(f.page);
    assert.equal(result, nativeWindow([runs ? '7' : '5'])[0].result,
                 `${modifiers.join('+')}${modifiers.length ? '+' : ''}Enter in ${where}`);
  }
});

test('the entry holds 19 characters typed', async () => {
  await $eval(f.page, '#Edit1', (e) => { e.value = ''; });
  await focus(f.page, '#Edit1');
  await f.page.keyboard.type('-9999999999999999999');
  assert.equal(await $eval(f.page, '#Edit1', (e) => e.value), '-999999999999999999');
});

test('the entry holds 19 characters pasted', async () => {
  if (browserName === 'chromium') {  // Firefox is let by a preference, at launch
    const context = f.browser.browser.defaultBrowserContext();
    await context.overridePermissions(f.server.url, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  }

  for (const [text, field] of [['12345678901234567890123', '1234567890123456789'],
                               ['<img src=x onerror=alert(1)>', '<img src=x onerror=']]) {
    await f.page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await $eval(f.page, '#Edit1', (e) => { e.value = ''; });
    await focus(f.page, '#Edit1');
    await f.page.keyboard.down('Control');
    await f.page.keyboard.press('KeyV');
    await f.page.keyboard.up('Control');
    assert.equal(await $eval(f.page, '#Edit1', (e) => e.value), field, `pasted ${text}`);
  }
});

test('a hostile entry is shown as typed in the error box, and the focus comes back', async () => {
  for (const entry of ['<img src=x onerror=', '<b>1</b>', '&amp;', '<script>1']) {
    const shown = await solve(f.page, entry);
    assert.equal(shown.error, `'${entry}' is not a valid integer value.`);
    assert.deepEqual(await $eval(f.page, '#ErrorBoxText', (e) =>
      [...e.querySelectorAll('*')].map((c) => [c.tagName, c.textContent])), [['BDI', entry]],
    'no markup but the isolate around the entry');
    assert.equal(await $eval(f.page, '#ErrorBox .caption', (e) => e.textContent), 'Morvane');
    await closeError(f.page);
    assert.equal(await f.page.evaluate(() => document.activeElement.id), 'Edit1');
  }
  assert.deepEqual(f.seen.alerts, []);
});

test('no character of an entry reorders the error sentence around it', async () => {
  // The window's table: what its box shows between the quotes, an isolate round the entry with
  // the entry's own balanced. The page's <bdi> is that outer isolate.
  const rows = JSON.parse(readFileSync(new URL('../support/bidi-entries.json', import.meta.url)));
  assert.ok(rows.length > 0);
  for (const { name, entry, isolated } of rows) {
    const shown = await solve(f.page, entry);
    assert.equal(shown.error, `'${isolated.slice(1, -1)}' is not a valid integer value.`, name);
    assert.deepEqual(await $eval(f.page, '#ErrorBoxText', (e) =>
      [...e.querySelectorAll('*')].map((c) => [c.tagName, c.textContent])),
    [['BDI', isolated.slice(1, -1)]], name);
    // The sentence reads left to right: its first word stands left of its last.
    const [first, last] = await $eval(f.page, '#ErrorBoxText', (e) => {
      const leftOf = (word) => {
        const walk = document.createTreeWalker(e, NodeFilter.SHOW_TEXT);
        for (let node; (node = walk.nextNode());) {
          const at = node.data.indexOf(word);
          if (at < 0) continue;
          const range = document.createRange();
          range.setStart(node, at);
          range.setEnd(node, at + word.length);
          return range.getBoundingClientRect().left;
        }
        return NaN;
      };
      return [leftOf('not'), leftOf('value')];
    });
    assert.ok(first < last, `${JSON.stringify(entry)}: "not" at ${first} is not left of "value" at ${last}`);
    await closeError(f.page);
  }
});

test('a lone surrogate in the entry is dropped, as the window\'s field drops it', async () => {
  // Typing cannot make one; a script or a clipboard of UTF-16 can.
  const rows = [['a\ud800b', "'ab' is not a valid integer value.", ''],
                ['\ud83d\ude00x', "'\ud83d\ude00x' is not a valid integer value.", ''],
                ['1\udc002\ud83d', null, `${'0'.repeat(37)}++0`]];
  for (const [entry, error, result] of rows) {
    await f.page.evaluate((text) => { document.getElementById('Edit1').value = text; }, entry);
    await click(f.page, '#SolveButton');
    const shown = await readWindow(f.page);
    assert.deepEqual([shown.error, shown.result], [error, result], JSON.stringify(entry));
    if (error) await closeError(f.page);
  }
});

test('the page asks nothing of any other address, and the policy refused nothing', async () => {
  assert.deepEqual(f.seen.requests.filter((url) => !url.startsWith(f.server.url) && !url.startsWith('data:')), []);
  assert.deepEqual(await f.page.evaluate(() => window.__violations), []);
  assert.deepEqual(f.seen.errors, []);
});

test('the policy lets no inline handler or outside script run', async () => {
  const policy = await $eval(f.page, 'meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
  assert.doesNotMatch(policy, /'unsafe-inline'|'unsafe-eval'|\*|https?:/);
  const ran = await f.page.evaluate(async () => {
    window.__ran = [];
    document.body.insertAdjacentHTML('beforeend', '<img id="probe" src="data:," onerror="__ran.push(1)">');
    const script = document.createElement('script');
    script.textContent = '__ran.push(2)';
    document.body.append(script);
    // Each is refused, or runs, when it would run: the script on insertion, the handler once
    // the image fails.
    while (window.__violations.length + window.__ran.length < 2) {
      await new Promise(requestAnimationFrame);
    }
    document.getElementById('probe').remove();
    script.remove();
    return window.__ran;
  });
  assert.deepEqual(ran, []);
  const refused = await f.page.evaluate(() => window.__violations.splice(0));
  assert.ok(refused.some((v) => v.startsWith('script-src')), `refused: ${refused}`);
});

test('the focus starts in the entry and Tab goes round as in the window, at any width', async () => {
  for (const width of [1280, 375]) {
    await f.page.setViewport({ width, height: 700 });
    await f.page.reload();
    await f.page.waitForSelector('html[data-ready="true"]');
    // The browser applies autofocus at its next rendering, which a loaded machine may hold back
    // past the module's ready mark: wait for the focus to leave the body, then see where it is.
    await waitFor(f.page, () => document.activeElement !== document.body);
    const order = [await f.page.evaluate(() => document.activeElement.id)];
    for (let i = 0; i < 4; ++i) {
      await f.page.keyboard.press('Tab');
      order.push(await f.page.evaluate(() => document.activeElement.id));
    }
    assert.deepEqual(order, ['Edit1', 'Memo1', 'SolveButton', 'Memo2', 'Edit2'], `${width} px`);
  }
  await f.page.setViewport({ width: 800, height: 600 });
});

test('after SOLVE each list shows its last line', async () => {
  await solve(f.page, '8338590849833284');  // more lines than a list shows
  const lists = await f.page.evaluate(() => ['Memo1', 'Memo2'].map((id) => {
    const memo = document.getElementById(id);
    return { overflows: memo.scrollHeight > memo.clientHeight,
             atEnd: Math.abs(memo.scrollTop + memo.clientHeight - memo.scrollHeight) <= 1 };
  }));
  assert.deepEqual(lists, [{ overflows: true, atEnd: true }, { overflows: true, atEnd: true }]);
});
