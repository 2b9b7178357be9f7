// The names and roles that a screen reader finds in the browser's own accessibility tree.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { browserName, focus, pressOn, servedPage } from './harness.mjs';

const f = servedPage();

const keys = (...list) => pressOn(f.page, ...list);

test('every control is named by its caption in the accessibility tree', async () => {
  // Found by role and name in the browser's own tree (CDP in Chromium, BiDi in Firefox).
  const cases = [
    ['main', 'Morvane Number Cruncher', 'Form1'], ['heading', 'Morvane Number Cruncher', 'Form1Title'],
    ['menubar', 'Main menu', 'MainMenu1'], ['menuitem', 'Help', 'About1'],
    ['textbox', 'Enter Your Number Here.', 'Edit1'], ['textbox', 'The working, in decimal', 'Memo1'],
    ['button', 'SOLVE', 'SolveButton'], ['textbox', 'The working, as powers of three', 'Memo2'],
    ['textbox', 'Resultant Morvane Number (Ignore the leading zeroes)', 'Edit2'],
  ];
  for (const [role, name, id] of cases) {
    const found = await Promise.all((await f.page.$$(`aria/${name}[role="${role}"]`)).map((h) => h.evaluate((e) => e.id)));
    assert.deepEqual(found, [id], `${role} "${name}"`);
  }
  // The menu's items, by their captions, once it is open.
  await focus(f.page, '#Edit1');
  await keys('F10', 'ArrowDown');
  for (const [name, id] of [['Web Site', 'WebSite1'], ['About', 'About2'], ['Help File', 'HelpFile1']]) {
    const found = await Promise.all((await f.page.$$(`aria/${name}[role="menuitem"]`)).map((h) => h.evaluate((e) => e.id)));
    assert.deepEqual(found, [id], `menuitem "${name}"`);
  }
  await keys('Escape', 'Escape');
});


test('nothing on the page threw', () => {
  assert.deepEqual(f.seen.errors, [], browserName);
});
