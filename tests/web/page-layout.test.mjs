// The window's layout on a desktop screen, and one column on a phone.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { servedPage, solve } from './harness.mjs';

const f = servedPage();

const boxes = () => f.page.evaluate(() => {
  const client = document.querySelector('.client').getBoundingClientRect();
  const box = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return [Math.round(r.left - client.left), Math.round(r.top - client.top),
            Math.round(r.width), Math.round(r.height)];
  };
  const result = document.getElementById('Edit2');
  const caption = document.createRange();  // the caption's text without its closing blank
  const text = document.getElementById('Label1').firstChild;
  caption.setStart(text, 0);
  caption.setEnd(text, text.length - 1);
  return { client: [Math.round(client.width), Math.round(client.height)],
           Edit1: box('Edit1'), SolveButton: box('SolveButton'), Memo1: box('Memo1'),
           Memo2: box('Memo2'), Edit2: box('Edit2'), Label1: box('Label1').slice(0, 2),
           resultFits: result.scrollWidth <= result.clientWidth,
           captionEnd: caption.getBoundingClientRect().right - client.left,
           pageWidth: document.documentElement.scrollWidth };
});

test('on a desktop screen the controls sit where the window has them', async () => {
  await f.page.setViewport({ width: 1024, height: 700 });
  await solve(f.page, '-4052555153018976267');  // a result of 40 digits, none of them zero
  const { captionEnd, ...b } = await boxes();
  assert.ok(captionEnd <= 144, `the caption ends at ${captionEnd}, before the entry field at 144`);
  assert.deepEqual(b, {
    client: [545, 390], Edit1: [144, 16, 289, 21], SolveButton: [240, 40, 113, 25],
    Memo1: [8, 72, 249, 241], Memo2: [272, 72, 265, 241], Edit2: [8, 344, 529, 23],
    Label1: [24, 19], resultFits: true, pageWidth: 1024,
  });
});

test('on a phone the lists stand below each other and nothing runs off the screen', async () => {
  for (const width of [320, 390, 559]) {
    await f.page.setViewport({ width, height: 800, isMobile: true, hasTouch: true });
    await solve(f.page, '-4052555153018976267');
    const b = await boxes();
    assert.ok(b.Memo2[1] >= b.Memo1[1] + b.Memo1[3], `${width} px: Memo2 under Memo1 ${JSON.stringify(b)}`);
    assert.ok(b.Memo1[2] > width * 0.8, `${width} px: the lists take the width`);
    assert.equal(b.pageWidth, width, `${width} px: no sideways scrolling`);
    assert.ok(b.resultFits, `${width} px: the 40 digits fit the result field`);
  }
});
