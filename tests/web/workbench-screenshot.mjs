// Draws the workbench into docs/: workbench.png at 1280 px after a calculation, in the light
// scheme and (workbench-dark.png) the dark one; workbench-375.png on a phone's 375 px; and
// workbench-converting.png in the middle of converting a 1,000,000-digit entry, its progress
// shown.
// Usage: MORVANE_WEB_BUILD=build/web node tests/web/workbench-screenshot.mjs [FOLDER]
import { launch, openPage, serve, waitFor } from './harness.mjs';
import { settled } from './workbench-page.mjs';

const [folder = 'docs'] = process.argv.slice(2);
const server = await serve();
const chromium = await launch('chromium');
const address = `${server.url}workbench.html?calc=${encodeURIComponent('0t+-0++0+ * (-436 - 0t+-++-)')}`;
try {
  const shots = [
    ['workbench.png', { width: 1280, height: 900 }, 'light', address],
    ['workbench-dark.png', { width: 1280, height: 900 }, 'dark', address],
    ['workbench-375.png', { width: 375, height: 1100, isMobile: true, hasTouch: true, deviceScaleFactor: 1 }, 'light',
      `${server.url}workbench.html?to=-4052555153018976513`],
    ['workbench-converting.png', { width: 1280, height: 700 }, 'light', null],
  ];
  for (const [name, viewport, scheme, url] of shots) {
    const { page } = await openPage(chromium.browser, url ?? `${server.url}workbench.html?to=1`);
    await page.setViewport(viewport);
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'prefers-color-scheme', value: scheme }] });
    await page.evaluate(() => document.fonts.ready);
    await settled(page);
    if (url === null) {
      // A million digits, pasted; drawn once the progress shows, before the result comes.
      await page.evaluate(() => {
        const entry = document.getElementById('entry');
        entry.value = `3${'1415926535'.repeat(99999)}897932384`;
        entry.dispatchEvent(new Event('input', { bubbles: true }));
      });
      await waitFor(page, () => document.documentElement.dataset.working === 'true');
    } else {
      await waitFor(page, () => [...document.querySelectorAll('.rowlist li')].every((li) => !li.classList.contains('waiting')));
    }
    await page.screenshot({ path: `${folder}/${name}` });
    console.log(`${folder}/${name}`);
    await page.close();
  }
} finally {
  await chromium.close();
  await server.close();
}
