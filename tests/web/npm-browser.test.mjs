// The npm package in the browser (MORVANE_BROWSER, chromium by default): a page that imports the
// package's browser entry and its one-file variant, through an import map to the files its
// "exports" name for an importer other than Node, served from the unpacked tarball
// (MORVANE_NPM_TARBALL), converts both ways and refuses what it must.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { launch, serve, waitFor } from './harness.mjs';

const { reference } = createRequire(import.meta.url)('./npm/checks.cjs');
const tarball = process.env.MORVANE_NPM_TARBALL;
if (!tarball) throw new Error('set MORVANE_NPM_TARBALL to the packed package');

const dir = mkdtempSync(join(tmpdir(), 'morvane-npm-browser-'));
execFileSync('tar', ['xzf', tarball, '-C', dir]);
const manifest = JSON.parse(readFileSync(join(dir, 'package', 'package.json'), 'utf8'));
const browserFile = (path) => `./package/${manifest.exports[path].import.default.replace(/^\.\//, '')}`;
const entries = { 'morvane': browserFile('.'), 'morvane/inline': browserFile('./inline') };
writeFileSync(join(dir, 'index.html'), `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>morvane</title>
<link rel="icon" href="data:,">
<script type="importmap">${JSON.stringify({ imports: entries })}</script>
<script type="module">
window.addEventListener('error', () => { document.documentElement.dataset.ready = 'failed'; });
const results = {};
for (const name of ${JSON.stringify(Object.keys(entries))}) {
  const m = await import(name);
  const before = (() => { try { m.toTernary(1); return 'converted'; } catch (e) { return e.message; } })();
  await m.init();
  const digits = m.toTernary(10n ** 100n);
  const refused = (() => { try { m.toTernary(2 ** 53); return 'converted'; } catch (e) { return e.constructor.name; } })();
  const failed = (() => { try { m.fromTernary('+x'); return null; } catch (e) { return [e.name, e.code, e.message]; } })();
  results[name] = { before: /await init\\(\\) first/.test(before), digits, back: String(m.fromTernary(digits)),
                    refused, failed, solve: m.solve('-100').digits };
}
window.results = results;
document.documentElement.dataset.ready = 'true';
</script></head><body></body></html>
`);

let server, browser;
before(async () => {
  server = await serve(dir);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
  rmSync(dir, { recursive: true, force: true });
});

test('the browser entry and the one-file variant load and convert in the browser', async () => {
  const page = await browser.browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(server.url);
  await waitFor(page, () => document.documentElement.dataset.ready !== undefined);
  const results = await page.evaluate(() => window.results ?? null);
  const expected = {
    before: true, digits: reference(10n ** 100n), back: String(10n ** 100n), refused: 'RangeError',
    failed: ['MorvaneError', 'InvalidDigit', "'+x' is not a valid balanced-ternary number."], solve: '--+0-',
  };
  assert.deepEqual({ results, errors }, { results: { 'morvane': expected, 'morvane/inline': expected }, errors: [] });
  // The page asked for the package's files alone, the browser entry's WebAssembly among them.
  const asked = [...new Set(server.requests.map((url) => new URL(url, server.url).pathname))].sort();
  assert.deepEqual(asked, ['/', ...Object.values(entries).map((f) => f.slice(1)), '/package/morvane.wasm'].sort());
  await page.close();
});

test('the browser\'s files ask for nothing of Node\'s', () => {
  for (const file of Object.values(entries)) {
    const text = readFileSync(join(dir, file), 'utf8');
    assert.deepEqual(text.match(/\brequire\(|['"]node:|__dirname|import\.meta\.resolve/g), null, file);
  }
});
