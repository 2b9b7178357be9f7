// The workbench in a dark scheme and in forced colours, as a system asks for them: axe's rules
// (contrast among them) in each state at 1280 and 375 px, and the focus still shown.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import { browserName, focusRing, launch, openPage, pressOn, serve } from './harness.mjs';
import { axeInEachState, settled } from './workbench-page.mjs';

const server = await serve();
after(() => server.close());

for (const scheme of ['dark', 'forced colours']) {
  test(`in ${scheme}, axe finds nothing in any state, and the focus is shown`, async () => {
    const options = scheme === 'dark' ? { dark: true } : { forcedColours: true };
    const browser = await launch(browserName, options);
    try {
      const { page, seen } = await openPage(browser.browser, `${server.url}workbench.html`);
      if (browserName === 'chromium') {
        const cdp = await page.createCDPSession();
        await cdp.send('Emulation.setEmulatedMedia', { features: [scheme === 'dark'
          ? { name: 'prefers-color-scheme', value: 'dark' } : { name: 'forced-colors', value: 'active' }] });
      }
      await settled(page);
      const query = scheme === 'dark' ? '(prefers-color-scheme: dark)' : '(forced-colors: active)';
      assert.ok(await page.evaluate((q) => matchMedia(q).matches, query), `the page is drawn in ${scheme}`);
      if (scheme === 'dark') {
        const background = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
        assert.notEqual(background, 'rgb(244, 245, 247)', 'the dark scheme has a background of its own');
      }
      await axeInEachState(page, `${scheme}, `);
      await page.focus('#mode');
      await pressOn(page, 'Tab', 'Shift+Tab');  // by the keyboard, so that :focus-visible holds
      const seenFocus = [];
      for (let i = 0; i < 8; ++i) {
        const id = await page.evaluate(() => document.activeElement.id);
        seenFocus.push(id);
        assert.ok((await focusRing(page, id)).shown, `${scheme}: ${id} shows no focus`);
        await pressOn(page, 'Tab');
      }
      assert.deepEqual(seenFocus.slice(0, 4), ['mode', 'entry', 'symbols', 'width'], 'in the order of the form');
      assert.deepEqual(seen.errors, []);
    } finally {
      await browser.close();
    }
  });
}
