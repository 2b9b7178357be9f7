// The names and roles that a screen reader finds in the browser's own accessibility tree.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserName, focus, pressOn, servedPage } from './harness.mjs';

const f = servedPage();

const keys = (...list) => pressOn(f.page, ...list);

// For each of `names`, the ids of the page's elements of `role` that bear it, in the page's
// order, from the browser's own tree. A lookup walks the page from where it starts, which
// Firefox does slowly: the page is walked once for the role, and each element it holds once
// for the names, from the element itself.
async function named(role, names) {
  const found = Object.fromEntries(names.map((name) => [name, []]));
  for (const element of await f.page.$$(`aria/[role="${role}"]`)) {
    const id = await element.evaluate((e) => e.id);
    for (const name of names) {
      const hits = await element.$$(`aria/${name}[role="${role}"]`);
      if ((await Promise.all(hits.map((h) => h.evaluate((e, self) => e === self, element)))).includes(true)) {
        found[name].push(id);
      }
    }
  }
  return found;
}

test('every control is named by its caption in the accessibility tree', async () => {
  // Found by role and name in the browser's own tree (CDP in Chromium, BiDi in Firefox).
  const cases = [
    ['main', 'Morvane Number Cruncher', 'Form1'], ['heading', 'Morvane Number Cruncher', 'Form1Title'],
    ['menubar', 'Main menu', 'MainMenu1'], ['menuitem', 'Help', 'About1'],
    ['textbox', 'Enter Your Number Here.', 'Edit1'], ['textbox', 'The working, in decimal', 'Memo1'],
    ['button', 'SOLVE', 'SolveButton'], ['textbox', 'The working, as powers of three', 'Memo2'],
    ['textbox', 'Resultant Morvane Number (Ignore the leading zeroes)', 'Edit2'],
  ];
  for (const role of new Set(cases.map(([r]) => r))) {
    const list = cases.filter(([r]) => r === role);
    const found = await named(role, list.map(([, name]) => name));
    for (const [, name, id] of list) assert.deepEqual(found[name], [id], `${role} "${name}"`);
  }
  // The menu's items, by their captions, once it is open.
  await focus(f.page, '#Edit1');
  await keys('F10', 'ArrowDown');
  const items = [['Web Site', 'WebSite1'], ['About', 'About2'], ['Help File', 'HelpFile1']];
  const found = await named('menuitem', items.map(([name]) => name));
  for (const [name, id] of items) assert.deepEqual(found[name], [id], `menuitem "${name}"`);
  await keys('Escape', 'Escape');
});

test('nothing on the page threw', () => {
  assert.deepEqual(f.seen.errors, [], browserName);
});
