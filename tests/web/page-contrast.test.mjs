// The page in forced colours, as Windows' high contrast draws it.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserName, focus, focusRing, pressOn, servedPage } from './harness.mjs';

const f = servedPage({ forcedColours: true });

const focused = () => f.page.evaluate(() => document.activeElement.id);
const keys = (...list) => pressOn(f.page, ...list);

test('in forced colours the focused menu item is still marked', async () => {
  assert.ok(await f.page.evaluate(() => matchMedia('(forced-colors: active)').matches));
  await focus(f.page, '#Edit1');
  await keys('F10');
  assert.ok((await focusRing(f.page, 'About1')).shown, 'Help in the bar');
  await keys('ArrowDown');
  for (const id of ['WebSite1', 'About2', 'HelpFile1']) {
    assert.equal(await focused(), id);
    assert.ok((await focusRing(f.page, id)).shown, id);
    await keys('ArrowDown');
  }
  await keys('Escape', 'Escape');
});

test('nothing on the page threw', () => {
  assert.deepEqual(f.seen.errors, [], browserName);
});
