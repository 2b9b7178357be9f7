// Draws docs/web-page.png: the page after converting 100, as the README shows it.
// Usage: MORVANE_WEB_BUILD=build/web MORVANE_SOLVE=build/default/cli/morvane-solve \
//        node tests/web/screenshot.mjs docs/web-page.png
import { launch, openPage, serve, solve } from './harness.mjs';

const [out = 'docs/web-page.png'] = process.argv.slice(2);
const server = await serve();
const chromium = await launch();
try {
  const { page } = await openPage(chromium.browser, server.url);
  await page.setViewport({ width: 577, height: 440 });
  await page.evaluate(() => document.fonts.ready);
  await solve(page, '100');
  await page.focus('#Edit1');
  await page.screenshot({ path: out });
} finally {
  await chromium.close();
  await server.close();
}
console.log(out);
