// The web edition against its floors, each pair measured in alternating rounds in one run: a
// conversion of one entry through the module in headless chromium against the native Solve
// (bench/solve_count --time, run between the page's samples), each side in CPU time of the
// thread that converts, so that a busy machine's other work adds to neither; and the page's
// load, from navigation start to the module ready, against a bare page that loads the same
// module and nothing else, in the same browser, served from 127.0.0.1. Also the size of the
// module and the page gzipped, fonts and pictures aside.
// Usage: MORVANE_WEB_BUILD=build/web node bench/web.mjs SOLVE_COUNT ENTRY LOADS > web.json
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, openPage, serve, siteDir } from '../tests/web/harness.mjs';

const [solveCount, entry = '8338590849833284', loads = '25'] = process.argv.slice(2);
const spread = (list) => {
  const v = [...list].sort((a, b) => a - b);
  return [v[v.length >> 1], v[v.length >> 2], v[(3 * v.length) >> 2]];
};
const pageFiles = ['index.html', 'morvane.css', 'morvane.js', 'morvane-engine.js',
                   'morvane-engine.wasm', 'sw.js', 'manifest.webmanifest'];
const gzipBytes = pageFiles.reduce((sum, name) => sum + gzipSync(readFileSync(`${siteDir}/${name}`),
                                                                  { level: 9 }).length, 0);

// The site with the bare page beside it.
const dir = mkdtempSync(join(tmpdir(), 'morvane-bench-site-'));
cpSync(siteDir, dir, { recursive: true });
writeFileSync(join(dir, 'bare.html'), '<!doctype html>\n<html lang="en"><head><meta charset="utf-8">' +
  '<title>Bare</title><script src="morvane-engine.js" defer></script>' +
  '<script src="bare.js" defer></script></head><body></body></html>\n');
writeFileSync(join(dir, 'bare.js'), "createMorvaneEngine().then(() => {\n" +
  "  performance.mark('morvane-ready');\n  document.documentElement.dataset.ready = 'true';\n});\n");

const server = await serve(dir);
const chromium = await launch();
try {
  const { page } = await openPage(chromium.browser, server.url);
  // A module of its own in the page, so that the loop times the call and nothing around it:
  // what the page's script runs for SOLVE, the entry handed over, the conversion, and its parts
  // read out as strings.
  await page.evaluate(async (entry) => {
    window.benchModule = await createMorvaneEngine();
    if (window.benchModule.solve(entry).result === null) throw new Error(`${entry} gave no result`);
  }, entry);
  // The page's main thread's CPU time, which chromium counts in its own metrics: read before and
  // after a sample, it takes in the call that runs the loop too, about 0.15 ms against the
  // loop's 25 ms.
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
  const threadSeconds = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ThreadTime').value;
  const sample = (count) => page.evaluate((entry, count) => {
    for (let i = 0; i < count; ++i) window.benchModule.solve(entry);
  }, entry, count);
  const count = 10000;
  await sample(count);  // the module's code optimised, as a page in use has it
  const pageNs = [], nativeNs = [], convertRatio = [];
  for (let s = 0; s < 41; ++s) {
    const before = await threadSeconds();
    await sample(count);
    pageNs.push(((await threadSeconds()) - before) * 1e9 / count);
    nativeNs.push(Number(execFileSync(solveCount, [entry, String(count), '--time'])));
    convertRatio.push(pageNs.at(-1) / nativeNs.at(-1));
  }
  await cdp.detach();
  await page.close();

  // Each load in a fresh context: no cache, no service worker; the two pages alternating.
  const load = async (url) => {
    const context = await chromium.browser.createBrowserContext();
    const fresh = await context.newPage();
    await fresh.goto(url);
    await fresh.waitForSelector('html[data-ready="true"]');
    const ms = await fresh.evaluate(() => performance.getEntriesByName('morvane-ready')[0].startTime);
    await context.close();
    return ms;
  };
  const pageMs = [], bareMs = [], loadRatio = [];
  await load(server.url);
  await load(`${server.url}bare.html`);
  for (let i = 0; i < Number(loads); ++i) {
    pageMs.push(await load(server.url));
    bareMs.push(await load(`${server.url}bare.html`));
    loadRatio.push(pageMs.at(-1) / bareMs.at(-1));
  }
  console.log(JSON.stringify({
    entry, convert_ns: spread(pageNs), native_ns: spread(nativeNs), convert_ratio: spread(convertRatio),
    load_ms: spread(pageMs), bare_ms: spread(bareMs), load_ratio: spread(loadRatio),
    loads: pageMs.length, gzip_bytes: gzipBytes,
  }));
} finally {
  await chromium.close();
  await server.close();
  rmSync(dir, { recursive: true, force: true });
}
