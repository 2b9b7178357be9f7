// What the browser tests share: the site served on 127.0.0.1, Debian's chromium kept off every
// other address, and the native morvane-solve's records to compare the page with.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

export const webBuild = process.env.MORVANE_WEB_BUILD;
if (!webBuild) throw new Error('set MORVANE_WEB_BUILD to the web build (build/web)');
export const siteDir = join(webBuild, 'site');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml', '.ttf': 'font/ttf',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

// Serves `dir` on 127.0.0.1 at a free port; `requests` lists every path asked for.
export async function serve(dir = siteDir) {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    let path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (path.endsWith('/')) path += 'index.html';
    const file = join(dir, path);
    try {
      if (!file.startsWith(dir) || !statSync(file).isFile()) throw new Error('no file');
      res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(readFileSync(file));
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

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'morvane-chromium-'));
  const args = [
    '--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-extensions',
    '--disable-default-apps', '--no-default-browser-check', '--mute-audio',
    // Nothing but this machine: no name resolves, and any other connection goes to a port
    // where nothing listens.
    '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1',
    '--proxy-server=127.0.0.1:9', '--proxy-bypass-list=127.0.0.1',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium refuses root otherwise
  const browser = await puppeteer.launch({
    executablePath: process.env.MORVANE_CHROMIUM ?? '/usr/bin/chromium', headless: true, args,
    defaultViewport: { width: 800, height: 600 }, userDataDir: profile,
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// A page that records what the policy refused, what it asked the network for, and its alerts.
export async function openPage(browser, url) {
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
  await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
  return { page, seen };
}

// For a test file on one served page: the server, chromium, the page and what it has seen,
// set up before the file's tests and closed after them.
export function servedPage() {
  const fixture = {};
  before(async () => {
    fixture.server = await serve();
    fixture.chromium = await launch();
    Object.assign(fixture, await openPage(fixture.chromium.browser, fixture.server.url));
  });
  after(async () => {
    await fixture.chromium?.close();
    await fixture.server?.close();
  });
  return fixture;
}

// Types `entry` into a fresh entry field and runs SOLVE by `how`: 'Enter' or 'click'.
export async function solve(page, entry, how = 'Enter') {
  await page.$eval('#Edit1', (e) => { e.value = ''; });
  await page.focus('#Edit1');
  if (entry) await page.keyboard.type(entry);
  if (how === 'Enter') await page.keyboard.press('Enter');
  else await page.click('#SolveButton');
  return readWindow(page);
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

export async function closeError(page) {
  await page.click('#ErrorBoxOK');
  await page.waitForFunction(() => !document.getElementById('ErrorBox').open);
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
