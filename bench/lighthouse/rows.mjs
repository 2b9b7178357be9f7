// The web edition's weight and Lighthouse's mobile scores, as rows of bench/run's table: what a
// first visit moves gzipped (each file the page and its service worker ask for, once), the
// one-file page gzipped, and Lighthouse's mobile run (simulated slow 4G) against Debian's
// chromium, with the site served gzipped from 127.0.0.1 and nothing else reachable.
// Usage: MORVANE_WEB_BUILD=build/web node bench/lighthouse/rows.mjs [RUNS]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { launch, openPage, serve, siteDir, webBuild } from '../../tests/web/harness.mjs';

const runs = Number(process.argv[2] ?? 3);
const gzipped = (file) => gzipSync(readFileSync(file), { level: 9 }).length;
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
const rows = [];
const row = (name, value, target = '', met = null) =>
  rows.push(`| ${name} | ${value} |  | ${target} | ${met === null ? '' : met ? 'yes' : 'NO'} |`);

// A first visit of `path` in a fresh profile, until the service worker has kept its files: the
// paths asked for, once each, and their bytes gzipped.
async function firstVisit(path) {
  const server = await serve(siteDir, { gzip: true });
  const browser = await launch('chromium');
  try {
    const { page } = await openPage(browser.browser, server.url + path);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForNetworkIdle({ idleTime: 500 });
    const paths = new Set(server.requests.map((url) => new URL(url, server.url).pathname));
    const bytes = [...paths].reduce((sum, p) => sum + gzipped(join(siteDir, p.endsWith('/') ? `${p}index.html` : p)), 0);
    return { paths: [...paths], bytes };
  } finally {
    await browser.close();
    await server.close();
  }
}
{
  const { paths, bytes } = await firstVisit('');
  row(`Web page, first visit gzipped: ${paths.length} files, fonts and pictures included`, kb(bytes),
      '<= 80 KB', bytes <= 80000);
  // The workbench's files, GMP's module among them, are the workbench's alone.
  const workbench = paths.filter((p) => /workbench|\/gmp\//.test(p));
  row('Web page, first visit: files of the workbench fetched (its GMP among them)', `${workbench.length}`,
      'none', workbench.length === 0);
}
{
  const { paths, bytes } = await firstVisit('workbench.html');
  row(`Workbench, first visit gzipped: ${paths.length} files, GMP and fonts included`, kb(bytes),
      '<= 200 KB', bytes <= 200000);
}
const one = gzipped(join(webBuild, 'morvane.html'));
row('Web page in one file (morvane.html), gzipped', kb(one), '<= 120 KB', one <= 120000);
const oneBench = gzipped(join(webBuild, 'morvane-workbench.html'));
row('Workbench in one file (morvane-workbench.html), gzipped, GMP\'s licences included', kb(oneBench));

// Lighthouse's default run is the mobile one: a phone's screen, its CPU slowed 4x, slow 4G.
const server = await serve(siteDir, { gzip: true });
const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-extensions',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
  '--proxy-server=127.0.0.1:9', '--proxy-bypass-list=127.0.0.1'];
// Without its sandbox as root, or where it cannot start one, as in the tests.
const start = (sandbox) => chromeLauncher.launch({
  chromePath: process.env.MORVANE_CHROMIUM ?? '/usr/bin/chromium',
  chromeFlags: sandbox ? flags : [...flags, '--no-sandbox'],
});
const chrome = process.getuid?.() === 0 ? await start(false) : await start(true).catch(() => start(false));
// Lighthouse on a page, `runs` times: the median of each category's score and of each metric.
async function audit(url) {
  const scores = { performance: [], accessibility: [], 'best-practices': [], seo: [] };
  const metrics = { fcp: [], lcp: [], tti: [], tbt: [], cls: [] };
  for (let i = 0; i < runs; ++i) {
    const { lhr } = await lighthouse(url, {
      port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: Object.keys(scores),
    });
    if (lhr.runtimeError) throw new Error(`Lighthouse: ${lhr.runtimeError.message}`);
    for (const name of Object.keys(scores)) scores[name].push(Math.round(lhr.categories[name].score * 100));
    const numeric = (id) => lhr.audits[id].numericValue;
    metrics.fcp.push(numeric('first-contentful-paint'));
    metrics.lcp.push(numeric('largest-contentful-paint'));
    metrics.tti.push(numeric('interactive'));
    metrics.tbt.push(numeric('total-blocking-time'));
    metrics.cls.push(numeric('cumulative-layout-shift'));
    const failing = Object.values(lhr.categories).flatMap((c) => c.auditRefs)
      .map((ref) => lhr.audits[ref.id])
      .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== 'informative' &&
                     a.scoreDisplayMode !== 'manual' && a.scoreDisplayMode !== 'notApplicable');
    for (const a of failing) console.error(`# Lighthouse run ${i + 1} of ${url}: ${a.id} ${a.score}: ${a.displayValue ?? a.title}`);
  }
  const middle = (table) => Object.fromEntries(Object.entries(table).map(([k, v]) => [k, median(v)]));
  return { s: middle(scores), m: middle(metrics) };
}
try {
  for (const [page, path] of [['Lighthouse mobile', ''], ['Workbench, Lighthouse mobile', 'workbench.html']]) {
    const { s, m } = await audit(server.url + path);
    row(`${page} (slow 4G simulated), median of ${runs}: performance`, `${s.performance}`, '>= 95',
        s.performance >= 95);
    row(`${page}: accessibility / best practices / SEO`,
        `${s.accessibility} / ${s['best-practices']} / ${s.seo}`, '100 each',
        s.accessibility === 100 && s['best-practices'] === 100 && s.seo === 100);
    row(`${page}: first paint, largest paint, interactive, blocking, layout shift`,
        `${(m.fcp / 1000).toFixed(1)} s, ${(m.lcp / 1000).toFixed(1)} s, ${(m.tti / 1000).toFixed(1)} s, ${Math.round(m.tbt)} ms, ${m.cls.toFixed(3)}`);
  }
} finally {
  await chrome.kill();
  await server.close();
}
console.log(rows.join('\n'));
