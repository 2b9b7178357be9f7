// A page whose module cannot be loaded: what it says, and what it lets be done.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { axeViolations, click, focus, launch, openPage, readWindow, serve } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('a module that cannot be loaded is said beside SOLVE, which stays off', async () => {
  for (const [path, how] of [['/morvane-engine.wasm', 'missing'], ['/morvane-engine.wasm', 'dropped'],
                             ['/morvane-engine.js', 'missing']]) {
    const server = await serve(undefined, { refuse: { [path]: how } });
    try {
      const { page, seen } = await openPage(browser.browser, server.url, 'failed');
      await focus(page, '#Edit1');
      await page.keyboard.type('100');
      await page.keyboard.press('Enter');
      await click(page, '#SolveButton').catch(() => {});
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
});
