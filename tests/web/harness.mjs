// What the browser tests share: the site served on 127.0.0.1, Debian's chromium or firefox-esr
// (MORVANE_BROWSER) kept off every other address, and the native morvane-solve's records to
// compare the page with.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { after, before } from 'node:test';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const webBuild = process.env.MORVANE_WEB_BUILD;
if (!webBuild) throw new Error('set MORVANE_WEB_BUILD to the web build (build/web)');
export const siteDir = join(webBuild, 'site');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.ttf': 'font/ttf',
  '.webmanifest': 'application/manifest+json', '.woff2': 'font/woff2', '.txt': 'text/plain; charset=utf-8',
};

// Serves `dir` on 127.0.0.1 at a free port; `requests` lists every path asked for. `refuse`
// maps a path to how it is refused: 'missing' (404) or 'dropped' (the connection cut); with
// `gzip`, every file goes gzipped to a browser that takes it, as a web server would send it.
export async function serve(dir = siteDir, { refuse = {}, gzip = false } = {}) {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    const refusal = refuse[new URL(req.url, 'http://x').pathname];
    if (refusal === 'dropped') return void req.socket.destroy();
    if (refusal === 'missing') return void res.writeHead(404).end();
    let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (path.endsWith('/')) path += 'index.html';
    const file = join(dir, path);
    try {
      if (!file.startsWith(dir) || !statSync(file).isFile()) throw new Error('no file');
      const headers = { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                        'Cache-Control': 'no-cache' };
      let body = readFileSync(file);
      if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] ?? '')) {
        body = gzipSync(body, { level: 9 });
        Object.assign(headers, { 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding' });
      }
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const url = `http://127.0.0.1:${server.address().port}/`;
  // Closing also drops the browser's idle connections, which an older node would wait out.
  const close = () => new Promise((done) => {
    server.close(done);
    server.closeAllConnections();
  });
  return { url, requests, close };
}

export const browserName = process.env.MORVANE_BROWSER ?? 'chromium';
if (!['chromium', 'firefox'].includes(browserName)) throw new Error(`MORVANE_BROWSER=${browserName}: chromium or firefox`);

// Nothing but this machine: no name resolves, and any other connection goes to a port where
// nothing listens.
const chromiumArgs = [
  '--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-extensions',
  '--disable-default-apps', '--no-default-browser-check', '--mute-audio',
  '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
  '--proxy-server=127.0.0.1:9', '--proxy-bypass-list=127.0.0.1',
];
const firefoxPrefs = {
  'network.proxy.type': 1, 'network.proxy.http': '127.0.0.1', 'network.proxy.http_port': 9,
  'network.proxy.ssl': '127.0.0.1', 'network.proxy.ssl_port': 9,
  'network.proxy.no_proxies_on': '127.0.0.1', 'network.proxy.allow_hijacking_localhost': false,
  'network.dns.disablePrefetch': true, 'network.prefetch-next': false,
  'browser.safebrowsing.malware.enabled': false, 'browser.safebrowsing.phishing.enabled': false,
  // The tests' scripts write the clipboard that a paste reads, which needs no gesture then.
  'dom.events.testing.asyncClipboard': true,
};

// Chromium's sandbox needs root's --no-sandbox, and cannot start where unprivileged user
// namespaces are off (a chroot, some containers): there it runs without one.
let chromiumSandbox = process.getuid?.() !== 0;

// `forcedColours` has Firefox draw in forced colours, as Windows' high contrast would, and
// `dark` in a dark scheme. A download goes to the profile's folder, which goes with it.
export async function launch(name = browserName, { forcedColours = false, dark = false } = {}) {
  const profile = mkdtempSync(join(tmpdir(), `morvane-${name}-`));
  const downloads = join(profile, 'downloads');
  const options = { headless: true, defaultViewport: { width: 800, height: 600 }, userDataDir: profile,
                    downloadBehavior: { policy: 'allow', downloadPath: downloads } };
  let browser;
  try {
    if (name === 'firefox') {
      browser = await puppeteer.launch({
        ...options, browser: 'firefox',
        extraPrefsFirefox: {
          ...firefoxPrefs,
          'browser.download.dir': downloads, 'browser.download.folderList': 2,
          'browser.download.useDownloadDir': true,
          'browser.download.always_ask_before_handling_new_types': false,
          'browser.helperApps.neverAsk.saveToDisk': 'text/plain,application/jsonl',
          'browser.download.alwaysOpenPanel': false,
          ...(forcedColours && { 'browser.display.document_color_use': 2 }),
          ...(dark && { 'layout.css.prefers-color-scheme.content-override': 0, 'ui.systemUsesDarkTheme': 1 }),
        },
        executablePath: process.env.MORVANE_FIREFOX ?? '/usr/bin/firefox-esr',
      });
    } else {
      const start = () => puppeteer.launch({
        ...options, executablePath: process.env.MORVANE_CHROMIUM ?? '/usr/bin/chromium',
        args: [...chromiumArgs, `--user-data-dir=${profile}`, ...(chromiumSandbox ? [] : ['--no-sandbox'])],
      });
      try {
        browser = await start();
      } catch (e) {
        if (!chromiumSandbox || !/sandbox/i.test(String(e))) throw e;
        chromiumSandbox = false;
        console.error('# chromium has no usable sandbox here: running it with --no-sandbox');
        browser = await start();
      }
    }
  } catch (e) {
    await browser?.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
    throw e;
  }
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close, downloads };
}

// A page that records what the policy refused, what it asked the network for, and its alerts.
export async function openPage(browser, url, ready = 'true') {
  const page = await browser.newPage();
  const seen = { requests: [], alerts: [], errors: [] };
  page.on('request', (r) => seen.requests.push(r.url()));
  page.on('dialog', (d) => { seen.alerts.push(d.message()); d.dismiss(); });
  page.on('pageerror', (e) => seen.errors.push(String(e)));
  await page.evaluateOnNewDocument(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation',
                              (e) => window.__violations.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  await page.goto(url);
  await page.waitForSelector(`html[data-ready="${ready}"]`, { timeout: 20000 });
  return { page, seen };
}

// For a test file on one served page (the window's, or `path`): the server, the browser, the
// page and what it has seen, set up before the file's tests and closed after them. With
// `forcedColours` the page is drawn in forced colours, with `dark` in a dark scheme: emulated
// over CDP in Chromium, by a preference at launch in Firefox.
export function servedPage({ forcedColours = false, dark = false, path = '' } = {}) {
  const fixture = {};
  before(async () => {
    fixture.server = await serve();
    fixture.browser = await launch(browserName, { forcedColours, dark });
    Object.assign(fixture, await openPage(fixture.browser.browser, fixture.server.url + path));
    const features = [forcedColours && { name: 'forced-colors', value: 'active' },
                      dark && { name: 'prefers-color-scheme', value: 'dark' }].filter(Boolean);
    if (features.length && browserName === 'chromium') {
      const cdp = await fixture.page.createCDPSession();
      await cdp.send('Emulation.setEmulatedMedia', { features });
    }
  });
  after(async () => {
    await fixture.browser?.close();
    await fixture.server?.close();
  });
  return fixture;
}

// Puppeteer's element queries, focus, clicks and waits run in a world of their own, which
// Firefox answers some 50 ms slower a step than a script in the page: over a suite's hundreds
// of steps, seconds. These do the same from the page's own world.

// `fn` run on the first element that `selector` matches, as page.$eval.
export async function $eval(page, selector, fn, ...args) {
  const element = await page.evaluateHandle((s) => document.querySelector(s), selector);
  try {
    if (!(await element.evaluate((e) => e !== null))) throw new Error(`nothing matches ${selector}`);
    return await element.evaluate(fn, ...args);
  } finally {
    await element.dispose();
  }
}

// `fn` run on the array of every element that `selector` matches, as page.$$eval.
export async function $$eval(page, selector, fn, ...args) {
  const elements = await page.evaluateHandle((s) => [...document.querySelectorAll(s)], selector);
  try {
    return await elements.evaluate(fn, ...args);
  } finally {
    await elements.dispose();
  }
}

export async function focus(page, selector) {
  await page.evaluate((s) => document.querySelector(s).focus(), selector);
}

// A mouse click, as page.click: at the element's middle, or at `offset` from its top left
// corner, once it is scrolled into view.
export async function click(page, selector, { offset } = {}) {
  const { x, y } = await page.evaluate((s, offset) => {
    const e = document.querySelector(s);
    e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const box = e.getBoundingClientRect();
    return offset ? { x: box.left + offset.x, y: box.top + offset.y }
      : { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  }, selector, offset ?? null);
  await page.mouse.click(x, y);
}

// Until `fn`, run in the page with `args`, holds, as page.waitForFunction.
export async function waitFor(page, fn, { timeout = 30000 } = {}, ...args) {
  const end = Date.now() + timeout;
  while (!(await page.evaluate(fn, ...args))) {
    if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${fn}`);
    await new Promise((done) => setTimeout(done, 10));
  }
}

// Types `entry` into a fresh entry field and runs SOLVE by `how`: 'Enter' or 'click'.
export async function solve(page, entry, how = 'Enter') {
  await page.evaluate(() => {
    const field = document.getElementById('Edit1');
    field.value = '';
    field.focus();
  });
  if (entry) await page.keyboard.type(entry);
  if (how === 'Enter') await page.keyboard.press('Enter');
  else await click(page, '#SolveButton');
  return readWindow(page);
}

// Presses each key in turn; 'Shift+Tab' holds the first down over the second.
export async function pressOn(page, ...list) {
  for (const key of list) {
    const [held, pressed] = key.length > 1 && key.includes('+') ? key.split('+') : [null, key];
    if (held) await page.keyboard.down(held);
    await page.keyboard.press(pressed);
    if (held) await page.keyboard.up(held);
  }
}

// Whether an element shows its focus ring, and where the ring runs: inward of the border box
// (0 where it is outside), and where the text starts.
export function focusRing(page, id) {
  return $eval(page, `#${id}`, (e) => {
    const style = getComputedStyle(e);
    const shown = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
    return { shown, inward: Math.max(0, -parseFloat(style.outlineOffset)),
             textAt: parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft),
             background: style.backgroundColor };
  });
}

export function readWindow(page) {
  return page.evaluate(() => ({
    entry: document.getElementById('Edit1').value,
    working: document.getElementById('Memo1').value,
    powers: document.getElementById('Memo2').value,
    result: document.getElementById('Edit2').value,
    error: document.getElementById('ErrorBox').open
      ? document.getElementById('ErrorBoxText').textContent : null,
  }));
}

// What axe-core finds on the page as it stands, against WCAG 2.2 A and AA and axe's best
// practices: one line a rule and element, empty where it finds nothing.
const axeSource = readFileSync(new URL('./node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');
export async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const { violations } = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21aa', 'wcag22aa', 'best-practice'] },
      resultTypes: ['violations'],
    });
    return violations.flatMap((v) => v.nodes.map((n) => `${v.id} (${v.impact}) ${n.target.join(' ')}: ${n.failureSummary}`));
  });
}

export async function closeError(page) {
  await click(page, '#ErrorBoxOK');
  await waitFor(page, () => !document.getElementById('ErrorBox').open);
}

// What the window shows after SOLVE, by the native morvane-solve.
export function nativeWindow(entries) {
  const solvePath = process.env.MORVANE_SOLVE;
  if (!solvePath) throw new Error('set MORVANE_SOLVE to the native morvane-solve');
  const run = spawnSync(solvePath, ['--json', '--', ...entries], { encoding: 'utf8' });
  if (run.status !== 0 && run.status !== 1) throw new Error(`morvane-solve: ${run.stderr}`);
  return run.stdout.trimEnd().split('\n').map((line) => {
    const r = JSON.parse(line);
    return { entry: r.entry, working: r.working.join('\n'), powers: r.powers.join('\n'),
             result: r.result ?? '', error: r.error };
  });
}
