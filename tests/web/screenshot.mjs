// Draws the page after converting 100 into docs/: web-page.png at 100 % as the README shows it,
// web-page-375.png on a phone's 375 px, and web-page-forced-colours.png in forced colours
// (as Windows' high contrast draws it) with the menu open from the keyboard.
// Usage: MORVANE_WEB_BUILD=build/web MORVANE_SOLVE=build/default/cli/morvane-solve \
//        node tests/web/screenshot.mjs [FOLDER]
import { launch, openPage, serve, solve } from './harness.mjs';

const [folder = 'docs'] = process.argv.slice(2);
const server = await serve();
const chromium = await launch('chromium');
try {
  const shots = [
    ['web-page.png', { width: 577, height: 440 }, false],
    ['web-page-375.png', { width: 375, height: 720, isMobile: true, hasTouch: true, deviceScaleFactor: 1 }, false],
    ['web-page-forced-colours.png', { width: 577, height: 440 }, true],
  ];
  for (const [name, viewport, forced] of shots) {
    const { page } = await openPage(chromium.browser, server.url);
    await page.setViewport(viewport);
    const cdp = await page.createCDPSession();
    if (forced) {
      await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    }
    await page.evaluate(() => document.fonts.ready);
    await solve(page, '100');
    await page.focus('#Edit1');
    if (forced) for (const key of ['F10', 'ArrowDown', 'ArrowDown']) await page.keyboard.press(key);
    await page.screenshot({ path: `${folder}/${name}` });
    console.log(`${folder}/${name}`);
    await page.close();
  }
} finally {
  await chromium.close();
  await server.close();
}
