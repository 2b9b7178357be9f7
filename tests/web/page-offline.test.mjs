// The page without a network: the service worker's reload, and the one-file page from disk.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';
import { browserName, closeError, launch, nativeWindow, openPage, serve, solve, waitFor,
         webBuild } from './harness.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

async function converts(page) {
  const entries = ['100', '-$1F', '4052555153018976513'];
  const expected = nativeWindow(entries);
  for (const [i, entry] of entries.entries()) {
    const { error, working, powers, result } = await solve(page, entry);
    assert.deepEqual({ error, working, powers, result }, expected[i] && {
      error: expected[i].error, working: expected[i].working, powers: expected[i].powers,
      result: expected[i].result }, `entry ${entry}`);
    if (error !== null) await closeError(page);
  }
}

const pictureAndFonts = (page) => page.evaluate(async () => {
  await document.fonts.ready;
  const image = document.getElementById('Image1');
  await image.decode().catch(() => {});
  return { picture: [image.naturalWidth, image.naturalHeight],
           sans: document.fonts.check('11px "Morvane Sans"'),
           fixed: document.fonts.check('21px "Morvane Fixed"'),
           faces: [...document.fonts].filter((f) => f.status === 'loaded').length };
});

test('after one visit, a reload with the server gone still converts', async () => {
  const server = await serve();
  const { page, seen } = await openPage(browser.browser, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await waitFor(page, () => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  await page.waitForSelector('html[data-ready="true"]');
  await pictureAndFonts(page);

  await server.close();
  await page.setOfflineMode(true);
  const asked = server.requests.length;
  await page.reload();
  await page.waitForSelector('html[data-ready="true"]', { timeout: 10000 });
  await converts(page);
  assert.deepEqual(await pictureAndFonts(page), { picture: [256, 333], sans: true, fixed: true, faces: 2 });
  assert.equal(server.requests.length, asked, 'the offline reload reached no server');
  assert.deepEqual(await page.evaluate(() => window.__violations), []);
  assert.deepEqual(seen.errors, []);
  await page.close();
});

test('the manifest parses and names icons the site has', async (t) => {
  const server = await serve();
  t.after(() => server.close());
  const { page } = await openPage(browser.browser, server.url);
  // Chromium's own reading of it, where there is one; Firefox installs no web apps.
  let manifest;
  if (browserName === 'chromium') {
    const parsed = await (await page.createCDPSession()).send('Page.getAppManifest');
    assert.deepEqual(parsed.errors, []);
    manifest = JSON.parse(parsed.data);
  } else {
    manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  }
  const { icons, start_url: start } = manifest;
  assert.equal(start, './');
  // Each icon is there, of its type, and a PNG is of the size it says.
  const found = await page.evaluate((list) => Promise.all(list.map(async (icon) => {
    const response = await fetch(icon.src);
    let sizes = icon.sizes;
    if (icon.type === 'image/png') {
      const image = await createImageBitmap(await response.blob());
      sizes = `${image.width}x${image.height}`;
    }
    return `${icon.src} ${response.status} ${response.headers.get('Content-Type')} ${sizes}`;
  })), icons);
  assert.deepEqual(found, icons.map((icon) => `${icon.src} 200 ${icon.type} ${icon.sizes}`));
  const has = (sizes, purpose = 'any') => icons.some((i) => i.sizes === sizes && (i.purpose ?? 'any') === purpose);
  assert.deepEqual({ 192: has('192x192'), 512: has('512x512'), maskable: has('512x512', 'maskable') },
                   { 192: true, 512: true, maskable: true }, 'the icons an install asks for');
  await page.close();
});

test('the one-file page works from file:// with nothing beside it', async () => {
  const { page, seen } = await openPage(browser.browser, pathToFileURL(`${webBuild}/morvane.html`).href);
  await converts(page);
  assert.deepEqual(await pictureAndFonts(page), { picture: [256, 333], sans: true, fixed: true, faces: 2 });
  // Firefox reports no request for the page's own navigation.
  const file = pathToFileURL(`${webBuild}/morvane.html`).href;
  const fetched = seen.requests.filter((url) => !url.startsWith('data:') && url !== file);
  assert.deepEqual(fetched, [], 'only the file itself');
  const text = readFileSync(`${webBuild}/morvane.html`, 'utf8');
  for (const licence of ['LIBERATION font software', 'License: bitstream-vera']) {
    assert.ok(text.includes(licence), `the inlined fonts' licences travel with them: ${licence}`);
  }
  assert.deepEqual(await page.evaluate(() => window.__violations), []);
  assert.deepEqual(seen.errors, []);
  await page.close();
});
