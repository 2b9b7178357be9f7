// The workbench without a network, and its place in the site: the service worker's reload,
// the one-file page from disk, the window's page that never fetches the workbench's engine, the
// ways from one page to the other, and the licences it ships.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { browserName, launch, openPage, pressOn, serve, waitFor, webBuild } from './harness.mjs';
import { expected } from './workbench-native.mjs';
import { big } from './workbench-cases.mjs';
import { enter, outputs, rowsInView, settled } from './workbench-page.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// The workbench's own files, which the window's page must never ask for.
const workbenchOnly = /workbench|gmp\//;

async function converts(page) {
  for (const c of [{ mode: 'to', entry: '-100' }, { mode: 'to', entry: big.decimal1000 },
                   { mode: 'calc', entry: '2^100 - 1' }, { mode: 'from', entry: '++-0+' }]) {
    const full = { symbols: '+0-', width: 0, ...c };
    await enter(page, full);
    const want = expected(full);
    const shown = await outputs(page);
    assert.deepEqual([shown.digits, shown.value, shown.error], [want.digits, want.value, null], `${c.mode} ${c.entry.slice(0, 20)}`);
    const [first] = await rowsInView(page);
    assert.equal(first.cells[0].text, want.working[0]);
  }
}

test('after one visit, a reload with the server gone still converts', async () => {
  const server = await serve();
  const { page, seen } = await openPage(browser.browser, `${server.url}workbench.html?to=5`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await waitFor(page, () => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  await settled(page);

  await server.close();
  await page.setOfflineMode(true);
  const asked = server.requests.length;
  await page.reload();
  await settled(page);
  await converts(page);
  // The faces are there too.
  assert.ok(await page.evaluate(async () => {
    await document.fonts.ready;
    return document.fonts.check('16px "Morvane Sans"') && document.fonts.check('16px "Morvane Mono"') &&
      [...document.fonts].filter((face) => face.status === 'loaded').length >= 2;
  }), 'the faces load offline');
  assert.equal(server.requests.length, asked, 'the offline reload reached no server');
  assert.deepEqual(await page.evaluate(() => window.__violations), []);
  assert.deepEqual(seen.errors, []);
  await page.close();
});

test('a first visit of the window\'s page fetches none of the workbench\'s files, GMP above all', async () => {
  const fresh = await launch();
  const server = await serve();
  try {
    const { page } = await openPage(fresh.browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForSelector('html[data-ready="true"]');
    const fetched = server.requests.map((url) => new URL(url, server.url).pathname);
    assert.ok(fetched.includes('/morvane-engine.wasm'), 'the window\'s own engine is fetched');
    assert.deepEqual(fetched.filter((path) => workbenchOnly.test(path)), []);
  } finally {
    await fresh.close();
    await server.close();
  }
});

test('the one-file workbench works from file:// with nothing beside it', async () => {
  const file = pathToFileURL(`${webBuild}/morvane-workbench.html`).href;
  const { page, seen } = await openPage(browser.browser, file);
  await settled(page);
  await converts(page);
  const fetched = seen.requests.filter((url) => !url.startsWith('data:') && !url.startsWith('blob:') && url !== file);
  assert.deepEqual(fetched, [], 'only the file itself');
  const text = readFileSync(`${webBuild}/morvane-workbench.html`, 'utf8');
  for (const licence of ['LIBERATION font software', 'License: bitstream-vera', 'GNU LESSER GENERAL PUBLIC LICENSE',
                         'GNU GENERAL PUBLIC LICENSE']) {
    assert.ok(text.includes(licence), `the inlined fonts' and GNU MP's licences travel with them: ${licence}`);
  }
  assert.equal(await page.evaluate(() => document.getElementById('window-link').getAttribute('href')), 'morvane.html');
  assert.deepEqual(await page.evaluate(() => window.__violations), []);
  assert.deepEqual(seen.errors, []);
  await page.close();
});

test('the window\'s guide, the manifest and the workbench lead from one page to the other', async () => {
  const server = await serve();
  try {
    const { page } = await openPage(browser.browser, server.url);
    await page.focus('#Edit1');
    await pressOn(page, 'F10', 'ArrowUp', 'Enter');
    const link = await page.evaluate(() => document.querySelector('#HelpText a[href="workbench.html"]')?.textContent);
    assert.equal(link, 'Morvane Workbench', 'the guide links to the workbench');
    // Both pages mark themselves ready, so each wait is for the navigation first: waiting for the
    // mark alone could find it on the page being left.
    await Promise.all([page.waitForNavigation(),
                       page.evaluate(() => document.querySelector('#HelpText a[href="workbench.html"]').click())]);
    await page.waitForSelector('html[data-ready="true"]');
    assert.equal(await page.evaluate(() => document.title), 'Morvane Workbench');
    await Promise.all([page.waitForNavigation(),
                       page.evaluate(() => document.getElementById('window-link').click())]);
    await page.waitForSelector('#Edit1');
    assert.equal(new URL(page.url()).pathname, '/', 'and back to the window');

    const manifest = browserName === 'chromium'
      ? JSON.parse((await (await page.createCDPSession()).send('Page.getAppManifest')).data)
      : await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
    assert.deepEqual(manifest.shortcuts.map((s) => s.url.replace(server.url, '')), ['workbench.html']);
    assert.equal(await page.evaluate((url) => fetch(url).then((r) => r.status), manifest.shortcuts[0].url), 200);
    const oneFile = readFileSync(`${webBuild}/morvane.html`, 'utf8');
    assert.ok(oneFile.includes('href="morvane-workbench.html"'), 'the one-file window links the one-file workbench');
    await page.close();
  } finally {
    await server.close();
  }
});

test('the workbench lists the faces\' licences and GNU MP\'s beside them, each served', async () => {
  const server = await serve();
  try {
    const { page } = await openPage(browser.browser, `${server.url}workbench.html`);
    const links = await page.evaluate(() => [...document.querySelectorAll('footer a')].map((a) => a.href));
    const found = await page.evaluate((list) => Promise.all(list.map(async (url) => {
      const response = await fetch(url);
      return `${new URL(url).pathname} ${response.status} ${(await response.text()).length > 500}`;
    })), links);
    assert.deepEqual(found, ['/fonts/LiberationSans-Regular.LICENSE.txt 200 true',
                             '/fonts/DejaVuSansMono-Workbench.LICENSE.txt 200 true',
                             '/gmp/copyright 200 true', '/gmp/COPYING.LESSERv3 200 true', '/gmp/COPYINGv2 200 true']);
    await page.close();
  } finally {
    await server.close();
  }
});
