// A workbench whose module cannot be loaded: what it says, where, and that it says it in words a
// screen reader is given.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { axeViolations, launch, openPage, serve } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

test('a module that cannot be loaded is said beside the entry, and nothing converts', async () => {
  for (const [path, how] of [['/workbench-engine.wasm', 'missing'], ['/workbench-engine.wasm', 'dropped'],
                             ['/workbench-worker.js', 'missing'], ['/workbench-worker.js', 'dropped']]) {
    const server = await serve(undefined, { refuse: { [path]: how } });
    try {
      const { page, seen } = await openPage(browser.browser, `${server.url}workbench.html?to=100`, 'failed');
      const shown = await page.evaluate(() => {
        const $ = (id) => document.getElementById(id);
        return { message: $('load-error').hidden ? null : $('load-error').textContent,
                 role: $('load-error').getAttribute('role'),
                 describes: $('entry').getAttribute('aria-describedby').split(' ').includes('load-error'),
                 digits: $('digits').textContent, entry: $('entry').value, editable: !$('entry').disabled };
      });
      // Firefox reports the refused file itself as an error of the page; nothing else may be.
      const uncaught = seen.errors.filter((e) => !e.includes(`${server.url}${path.slice(1)}`));
      assert.deepEqual({ ...shown, uncaught }, {
        message: 'The module could not be loaded. Reload the page to try again.', role: 'alert',
        describes: true, digits: '', entry: '100', editable: true, uncaught: [],
      }, `${path} ${how}`);
      assert.deepEqual(await axeViolations(page), [], `${path} ${how}: axe`);
      await page.close();
    } finally {
      await server.close();
    }
  }
});
