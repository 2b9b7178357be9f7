// The page by keyboard and screen reader: axe's rules, the names and announcements that
// assistive technology gets, the dialogs' keys, the focus shown, and a module that cannot load.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { axeViolations, browserName, closeError, launch, openPage, readWindow, serve,
         servedPage, solve } from './harness.mjs';

const f = servedPage();

const focused = (page = f.page) => page.evaluate(() => document.activeElement.id);
const isOpen = (id) => f.page.$eval(`#${id}`, (d) => d.open);
// Presses each key in turn; 'Shift+Tab' holds the first down over the second.
async function pressOn(page, ...list) {
  for (const key of list) {
    const [held, pressed] = key.length > 1 && key.includes('+') ? key.split('+') : [null, key];
    if (held) await page.keyboard.down(held);
    await page.keyboard.press(pressed);
    if (held) await page.keyboard.up(held);
  }
}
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
      await f.page.focus('#Edit1');
      await open();
      assert.deepEqual(await axeViolations(f.page), [], `${width} px, ${name}`);
      await keys('Escape');
      assert.deepEqual(await f.page.$$eval('dialog[open]', (d) => d.map((b) => b.id)), [], `${name} closed`);
    }
  }
  await f.page.setViewport({ width: 800, height: 600 });
});

test('every control is named by its caption in the accessibility tree', async () => {
  // Found by role and name in the browser's own tree (CDP in Chromium, BiDi in Firefox).
  const cases = [
    ['main', 'Morvane Number Cruncher', 'Form1'], ['heading', 'Morvane Number Cruncher', 'Form1Title'],
    ['menubar', 'Main menu', 'MainMenu1'], ['menuitem', 'Help', 'About1'],
    ['textbox', 'Enter Your Number Here.', 'Edit1'], ['textbox', 'The working, in decimal', 'Memo1'],
    ['button', 'SOLVE', 'SolveButton'], ['textbox', 'The working, as powers of three', 'Memo2'],
    ['textbox', 'Resultant Morvane Number (Ignore the leading zeroes)', 'Edit2'],
  ];
  for (const [role, name, id] of cases) {
    const found = await Promise.all((await f.page.$$(`aria/${name}[role="${role}"]`)).map((h) => h.evaluate((e) => e.id)));
    assert.deepEqual(found, [id], `${role} "${name}"`);
  }
  // The menu's items, by their captions, once it is open.
  await f.page.focus('#Edit1');
  await keys('F10', 'ArrowDown');
  for (const [name, id] of [['Web Site', 'WebSite1'], ['About', 'About2'], ['Help File', 'HelpFile1']]) {
    const found = await Promise.all((await f.page.$$(`aria/${name}[role="menuitem"]`)).map((h) => h.evaluate((e) => e.id)));
    assert.deepEqual(found, [id], `menuitem "${name}"`);
  }
  await keys('Escape', 'Escape');
});

test('SOLVE is announced once: the result politely, an error by its box alone', async () => {
  await f.page.evaluate(() => {
    const status = document.getElementById('SolveStatus');
    window.__said = [];
    new MutationObserver(() => { if (status.textContent) window.__said.push(status.textContent); })
      .observe(status, { childList: true, characterData: true, subtree: true });
  });
  const said = () => f.page.evaluate(() => window.__said);
  assert.equal(await f.page.$eval('#SolveStatus', (s) => s.getAttribute('role')), 'status');
  for (const [entry, want] of [['100', ['++-0+']], ['100', ['++-0+', '++-0+']], ['-$1F', ['++-0+', '++-0+', '-0--']]]) {
    await solve(f.page, entry);
    await f.page.waitForFunction((n) => window.__said.length >= n, { timeout: 5000 }, want.length);
    assert.deepEqual(await said(), want, `after ${entry}`);
  }
  // Two in quick succession: only the last is said.
  await f.page.evaluate(() => {
    for (const entry of ['5', '7']) {
      document.getElementById('Edit1').value = entry;
      document.getElementById('SolveButton').click();
    }
  });
  await new Promise((done) => setTimeout(done, 300));
  assert.deepEqual((await said()).slice(3), ['+-+'], 'after 5 and 7 at once');
  await solve(f.page, '12a');
  await new Promise((done) => setTimeout(done, 300));
  assert.deepEqual({ said: (await said()).length - 1, status: await f.page.$eval('#SolveStatus', (s) => s.textContent),
                     describedBy: await f.page.$eval('#ErrorBox', (d) => d.getAttribute('aria-describedby')) },
                   { said: 3, status: '', describedBy: 'ErrorBoxText' });
  await closeError(f.page);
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
    await f.page.$eval('#Edit1', (e) => { e.value = '12a'; });
    await f.page.focus('#Edit2');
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

// Where the focus ring runs, inward of the border box; 0 where it is outside.
const ringDepth = (id, page = f.page) => page.$eval(`#${id}`, (e) => {
  const style = getComputedStyle(e);
  const shown = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
  return { shown, inward: Math.max(0, -parseFloat(style.outlineOffset)),
           textAt: parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft),
           background: style.backgroundColor };
});

test('the focus is shown on every control and stays off the entry\'s text', async () => {
  await f.page.focus('#Edit1');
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

test('in forced colours the focused menu item is still marked', async () => {
  // Chromium emulates forced colours over CDP; Firefox draws them where a preference says so.
  let page = f.page;
  let browser = null;
  let cdp = null;
  if (browserName === 'firefox') {
    browser = await launch('firefox', { forcedColours: true });
    ({ page } = await openPage(browser.browser, f.server.url));
  } else {
    cdp = await f.page.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
  }
  try {
    assert.ok(await page.evaluate(() => matchMedia('(forced-colors: active)').matches));
    await page.focus('#Edit1');
    await pressOn(page, 'F10');
    assert.ok((await ringDepth('About1', page)).shown, 'Help in the bar');
    await pressOn(page, 'ArrowDown');
    for (const id of ['WebSite1', 'About2', 'HelpFile1']) {
      assert.equal(await focused(page), id);
      assert.ok((await ringDepth(id, page)).shown, id);
      await pressOn(page, 'ArrowDown');
    }
    await pressOn(page, 'Escape', 'Escape');
  } finally {
    await cdp?.send('Emulation.setEmulatedMedia', { features: [] });
    await cdp?.detach();
    await browser?.close();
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

test('a module that cannot be loaded is said beside SOLVE, which stays off', async () => {
  const browser = await launch();
  try {
    for (const [path, how] of [['/morvane-engine.wasm', 'missing'], ['/morvane-engine.wasm', 'dropped'],
                               ['/morvane-engine.js', 'missing']]) {
      const server = await serve(undefined, { refuse: { [path]: how } });
      try {
        const { page, seen } = await openPage(browser.browser, server.url, 'failed');
        await page.focus('#Edit1');
        await page.keyboard.type('100');
        await page.keyboard.press('Enter');
        await page.click('#SolveButton').catch(() => {});
        const shown = await page.evaluate(() => {
          const message = document.getElementById('LoadError');
          const solve = document.getElementById('SolveButton').getBoundingClientRect();
          const at = message.getBoundingClientRect();
          const lists = document.getElementById('Memo2').getBoundingClientRect();
          return { message: message.hidden ? null : message.textContent,
                   besideSolve: Math.abs(at.top - solve.top) < 8 && at.left >= solve.right && at.bottom <= lists.top,
                   disabled: document.getElementById('SolveButton').disabled };
        });
        assert.deepEqual({ ...shown, window: await readWindow(page), uncaught: seen.errors }, {
          message: 'The module could not be loaded. Reload the page to try again.',
          besideSolve: true, disabled: true, uncaught: [],
          window: { entry: '100', working: '', powers: '', result: '', error: null },
        }, `${path} ${how}`);
        assert.deepEqual(await axeViolations(page), [], `${path} ${how}: axe`);
        await page.close();
      } finally {
        await server.close();
      }
    }
  } finally {
    await browser.close();
  }
});

test('nothing on the page threw', () => {
  assert.deepEqual(f.seen.errors, [], browserName);
});
