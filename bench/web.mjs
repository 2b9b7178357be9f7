// The web edition: a conversion of one entry through the module in headless chromium, the time
// from navigation start to the module ready with the site served from 127.0.0.1, and the size
// of the module and the page gzipped, fonts and pictures aside.
// Usage: MORVANE_WEB_BUILD=build/web node bench/web.mjs ENTRY LOADS > web.json
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { launch, openPage, serve, siteDir } from '../tests/web/harness.mjs';

const [entry = '8338590849833284', loads = '25'] = process.argv.slice(2);
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
const pageFiles = ['index.html', 'morvane.css', 'morvane.js', 'morvane-engine.js',
                   'morvane-engine.wasm', 'sw.js', 'manifest.webmanifest'];
const gzipBytes = pageFiles.reduce((sum, name) => sum + gzipSync(readFileSync(`${siteDir}/${name}`),
                                                                  { level: 9 }).length, 0);

const server = await serve();
const chromium = await launch();
try {
  const { page } = await openPage(chromium.browser, server.url);
  // A module of its own in the page, so that the loop times the call and nothing around it:
  // what the page's script runs for SOLVE, the entry handed over, the conversion, and its parts
  // read out as strings.
  const convertNs = await page.evaluate(async (entry) => {
    const module = await createMorvaneEngine();
    if (module.solve(entry).result === null) throw new Error(`${entry} gave no result`);
    const samples = [];
    for (let s = 0; s < 9; ++s) {
      const count = 20000;
      const start = performance.now();
      for (let i = 0; i < count; ++i) module.solve(entry);
      samples.push(((performance.now() - start) * 1e6) / count);
    }
    return samples.sort((a, b) => a - b)[samples.length >> 1];
  }, entry);
  await page.close();

  // Each load in a fresh context: no cache, no service worker.
  const loadMs = [];
  for (let i = 0; i < Number(loads); ++i) {
    const context = await chromium.browser.createBrowserContext();
    const fresh = await context.newPage();
    await fresh.goto(server.url);
    await fresh.waitForSelector('html[data-ready="true"]');
    loadMs.push(await fresh.evaluate(() => performance.getEntriesByName('morvane-ready')[0].startTime));
    await context.close();
  }
  console.log(JSON.stringify({ entry, convert_ns: convertNs, load_ms: median(loadMs),
                               loads: loadMs.length, gzip_bytes: gzipBytes }));
} finally {
  await chromium.close();
  await server.close();
}
