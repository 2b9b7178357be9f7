// The Help menu by mouse and keyboard, and the About, Help and Web Site commands.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { $$eval, $eval, click, focus, servedPage, siteDir, solve } from './harness.mjs';

const f = servedPage();

const state = () => f.page.evaluate(() => ({
  focus: document.activeElement.id,
  menuOpen: !document.getElementById('About1Items').hidden,
  about: document.getElementById('AboutBox').open,
  help: document.getElementById('HelpBox').open,
}));

async function reset() {
  for (const id of ['AboutBox', 'HelpBox']) await $eval(f.page, `#${id}`, (d) => d.close());
  await f.page.keyboard.press('Escape');
  await f.page.keyboard.press('Escape');
  await focus(f.page, '#Edit1');
}

test('the menu by keyboard: F10 or Alt, the arrows, Enter, Escape and F1', async () => {
  const cases = [
    // keys, then what the page shows
    [['F10'], { focus: 'About1', menuOpen: false }],
    [['F10', 'ArrowDown'], { focus: 'WebSite1', menuOpen: true }],
    [['F10', 'ArrowDown', 'ArrowDown', 'ArrowDown'], { focus: 'HelpFile1', menuOpen: true }],
    [['F10', 'ArrowUp'], { focus: 'HelpFile1', menuOpen: true }],
    [['F10', 'ArrowDown', 'ArrowUp', 'ArrowUp'], { focus: 'About2', menuOpen: true }],
    [['Alt', 'Enter'], { focus: 'WebSite1', menuOpen: true }],
    [['Alt', 'Alt'], { focus: 'Edit1', menuOpen: false }],
    [['F10', 'ArrowDown', 'Escape'], { focus: 'About1', menuOpen: false }],
    [['F10', 'ArrowDown', 'Escape', 'Escape'], { focus: 'Edit1', menuOpen: false }],
    [['F10', 'ArrowDown', 'ArrowDown', 'Enter'], { about: true, menuOpen: false }],
    [['F10', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter'], { help: true, menuOpen: false }],
    [['F10', 'ArrowDown', 'F1'], { help: true, menuOpen: false }],
    [['F1'], { help: false, about: false }],  // F1 with the menu closed shows nothing
    [['F10', 'ArrowDown', 'End'], { focus: 'HelpFile1', menuOpen: true }],
    [['F10', 'ArrowUp', 'Home'], { focus: 'WebSite1', menuOpen: true }],
    [['F10', 'Home'], { focus: 'About1', menuOpen: false }],
    [['F10', 'ArrowDown', 'ArrowDown', 'ArrowRight'], { focus: 'WebSite1', menuOpen: true }],
    [['F10', 'ArrowUp', 'ArrowLeft'], { focus: 'WebSite1', menuOpen: true }],
    [['F10', 'ArrowDown', 'h'], { focus: 'HelpFile1', menuOpen: true }],
    [['F10', 'ArrowDown', 'A'], { focus: 'About2', menuOpen: true }],
    [['F10', 'ArrowDown', 'x'], { focus: 'WebSite1', menuOpen: true }],
  ];
  for (const [keys, want] of cases) {
    await reset();
    for (const key of keys) await f.page.keyboard.press(key);
    const shown = await state();
    for (const [k, v] of Object.entries(want)) assert.equal(shown[k], v, `${keys.join(' ')}: ${k}`);
  }
  await reset();
  // Leaving the menu gives the focus back to where it was.
  for (const keys of [['F10', 'F10'], ['F10', 'ArrowDown', 'Escape', 'Escape'], ['Alt', 'Alt']]) {
    await focus(f.page, '#Edit2');
    for (const key of keys) await f.page.keyboard.press(key);
    assert.equal((await state()).focus, 'Edit2', keys.join(' '));
  }
});

test('while the error box is up the menu keys do nothing, and Enter closes the box', async () => {
  await reset();
  await solve(f.page, '12a');
  for (const key of ['Alt', 'ArrowDown']) await f.page.keyboard.press(key);
  await f.page.keyboard.press('Enter');
  const after = await f.page.evaluate(() => document.getElementById('ErrorBox').open);
  assert.deepEqual({ ...(await state()), errorOpen: after },
                   { focus: 'Edit1', menuOpen: false, about: false, help: false, errorOpen: false });
});

test('a click opens the menu, and a click elsewhere closes it', async () => {
  await click(f.page, '#About1');
  assert.equal((await state()).menuOpen, true);
  await click(f.page, '#Label2');
  assert.equal((await state()).menuOpen, false);
});

test('About shows the picture beside the page, which a click on it closes', async () => {
  await click(f.page, '#About1');
  await click(f.page, '#About2');
  const about = await f.page.evaluate(() => {
    const box = document.getElementById('AboutBox');
    const image = document.getElementById('Image1');
    const place = box.getBoundingClientRect();
    return { open: box.open, modal: box.matches(':modal'), complete: image.complete,
             onScreen: place.left >= 0 && place.right <= document.documentElement.clientWidth,
             natural: [image.naturalWidth, image.naturalHeight],
             shown: [image.getBoundingClientRect().width, image.getBoundingClientRect().height],
             rendering: getComputedStyle(image).imageRendering };
  });
  assert.deepEqual(about, { open: true, modal: false, complete: true, onScreen: true, natural: [256, 333],
                            shown: [256, 333], rendering: 'pixelated' });
  // The page stays usable while it shows.
  assert.equal((await solve(f.page, '100')).result, '00000000000000000000000000000000000++-0+');
  await click(f.page, '#Image1', { offset: { x: 128, y: 310 } });  // the drawn OK button
  assert.equal((await state()).about, false);
});

test('the picture is the About bitmap, pixel for pixel', () => {
  // Both files decoded by ImageMagick, to 8-bit RGB.
  const rgb = (file) => {
    const [width, height] = execFileSync('identify', ['-format', '%w %h', file], { encoding: 'utf8' })
      .split(' ').map(Number);
    return { width, height, pixels: execFileSync('convert', [file, '-depth', '8', 'rgb:-']) };
  };
  const bmp = rgb(fileURLToPath(new URL('../../resources/About.bmp', import.meta.url)));
  const png = rgb(`${siteDir}/about.png`);
  assert.deepEqual([png.width, png.height], [bmp.width, bmp.height]);
  assert.equal(png.pixels.length, 3 * bmp.width * bmp.height);
  let differ = 0;
  for (let at = 0; at < bmp.pixels.length; at += 3) {
    if (!bmp.pixels.subarray(at, at + 3).equals(png.pixels.subarray(at, at + 3))) ++differ;
  }
  assert.equal(differ, 0, `${differ} pixels differ: the build makes about.png from resources/About.bmp`);
});

test('Help File shows the guide, and its contents links jump within it', async () => {
  await click(f.page, '#About1');
  await click(f.page, '#HelpFile1');
  assert.equal(await $eval(f.page, '#HelpText h1', (h) => h.textContent), 'Morvane Number Cruncher');
  // The page's copy promises no keys the page lacks, and its headings are in the bold face.
  const guide = await $eval(f.page, '#HelpText', (h) => h.textContent.replace(/\s+/g, ' '));
  assert.doesNotMatch(guide, /Back and Forward|Alt\+Left|Ctrl\+W/);
  assert.match(guide, /Escape, or the Close button at its top right, closes this help\./);
  assert.match(guide, /Click the picture, or press Escape, to close it\./);
  const bold = await f.page.evaluate(async () => {
    await document.fonts.ready;
    return document.fonts.check('bold 13px "Morvane Sans"') &&
      [...document.fonts].some((face) => face.family.includes('Morvane Sans') && ['bold', '700'].includes(face.weight) && face.status === 'loaded');
  });
  assert.ok(bold, 'the bold face is loaded for the guide');
  const links = await $$eval(f.page, '#HelpText a[href^="#"]', (a) => a.map((l) => l.getAttribute('href')));
  assert.ok(links.length >= 5, 'the guide has its contents');
  for (const href of [links.at(-1), links[1]]) {
    await click(f.page, `#HelpText a[href="${href}"]`);
    // At the top of the box, or as near as the end of the guide lets it come.
    const place = await f.page.evaluate((name) => {
      const box = document.getElementById('HelpText');
      const target = box.querySelector(`a[name="${name}"]`);
      return { offset: target.getBoundingClientRect().top - box.getBoundingClientRect().top,
               atEnd: Math.abs(box.scrollTop + box.clientHeight - box.scrollHeight) < 2,
               height: box.clientHeight };
    }, href.slice(1));
    assert.ok(Math.abs(place.offset) < 24 || (place.atEnd && place.offset > 0 && place.offset < place.height),
              `${href} is at the top of the box: ${JSON.stringify(place)}`);
  }
  assert.equal(new URL(f.page.url()).hash, '', 'the page address stays as it was');
  await click(f.page, '#HelpBoxClose');
  assert.equal((await state()).help, false);
});

test('Web Site opens the home page in a new tab', async () => {
  const home = await $eval(f.page, 'body', (b) => b.dataset.homePage);
  assert.match(home, /^https?:\/\//);
  // Firefox shows its error page for the address, which nothing here serves.
  const asked = (url) => url === home || (url.startsWith('about:neterror') && new URL(url).searchParams.get('u') === home);
  const opened = f.browser.browser.waitForTarget((t) => asked(t.url()), { timeout: 10000 });
  await click(f.page, '#About1');
  await click(f.page, '#WebSite1');
  const target = await opened;
  assert.notEqual(target, f.page.target());
  await (await target.page())?.close();
});

test('nothing went beyond 127.0.0.1 from the page', () => {
  const outside = (url) => !url.startsWith(f.server.url) && !url.startsWith('data:');
  assert.deepEqual(f.seen.requests.filter(outside), []);
  assert.deepEqual(f.seen.errors, []);
});
