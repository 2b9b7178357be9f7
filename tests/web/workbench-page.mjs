// What the browser tests of the workbench share: its outputs as shown, and the ways a user
// drives it. Each step runs in the page's own world, as the harness's helpers do.
import assert from 'node:assert/strict';
import { $eval, axeViolations, click, waitFor } from './harness.mjs';

// Until the page has shown what its entry and options give, nothing left on its way.
export async function settled(page, timeout = 60000) {
  await waitFor(page, () => document.documentElement.dataset.ready === 'true' &&
                !('converting' in document.documentElement.dataset), { timeout });
}

// The mode, digits and width chosen as a user chooses them, then the entry typed with the
// keyboard (short ones) or pasted (long ones, as one input); the page settled after it.
export async function enter(page, c, { typed = c.entry.length <= 30 } = {}) {
  await page.evaluate((c) => {
    const set = (id, value) => {
      const control = document.getElementById(id);
      if (control.value === String(value)) return;
      control.value = String(value);
      control.dispatchEvent(new Event(control.tagName === 'SELECT' ? 'change' : 'input', { bubbles: true }));
    };
    set('mode', c.mode);
    set('symbols', c.symbols);
    if (c.mode !== 'from') set('width', c.width || '');
    const entry = document.getElementById('entry');
    entry.value = '';
    entry.dispatchEvent(new Event('input', { bubbles: true }));
    entry.focus();
  }, c);
  if (typed) {
    await page.keyboard.type(c.entry);
  } else {
    await page.evaluate((text) => {
      const entry = document.getElementById('entry');
      entry.value = text;
      entry.dispatchEvent(new Event('input', { bubbles: true }));
    }, c.entry);
  }
  await settled(page);
}

// The outputs as shown: the digits, the value, the error beside the field (null when it is
// hidden), and how the field names it.
export function outputs(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    return {
      digits: $('digits').textContent, value: $('value').textContent,
      error: $('error').hidden ? null : $('error').textContent,
      invalid: $('entry').getAttribute('aria-invalid'),
      describedBy: $('entry').getAttribute('aria-describedby').split(' '),
    };
  });
}

// The rows of a list (#working or #steps) in view, once each has come: their place from 0, the
// two texts, and for a part of a long text where it starts and the whole's length.
export async function rowsInView(page, list = 'working', timeout = 60000) {
  await waitFor(page, (list) => {
    const items = document.querySelectorAll(`#${list} li`);
    const none = document.getElementById(list).dataset.rows === '0';
    return (items.length > 0 || none) && [...items].every((li) => !li.classList.contains('waiting'));
  }, { timeout }, list);
  return page.evaluate((list) => [...document.querySelectorAll(`#${list} li`)].map((li) => ({
    at: Number(li.getAttribute('aria-posinset')) - 1,
    of: Number(li.getAttribute('aria-setsize')),
    cells: [...li.querySelectorAll('.c0, .c1')].map((span) => ({
      text: span.textContent, start: Number(span.dataset.start), length: Number(span.dataset.length) })),
    heard: li.querySelector('.unseen').textContent,
  })).sort((a, b) => a.at - b.at), list);
}

// Scrolls a list's box to its end (or its start) and waits for the rows there.
export async function scrollList(page, list, where) {
  await page.evaluate((list, where) => {
    const box = document.getElementById(list).parentElement;
    box.scrollTop = where === 'end' ? box.scrollHeight : 0;
  }, list, where);
  await waitFor(page, (list, where) => {
    const items = [...document.querySelectorAll(`#${list} li`)];
    if (!items.length) return true;
    const places = items.map((li) => Number(li.getAttribute('aria-posinset')));
    const size = Number(items[0].getAttribute('aria-setsize'));
    return where === 'end' ? places.includes(size) : places.includes(1);
  }, {}, list, where);
  return rowsInView(page, list);
}

// The states axe is run in, each set up from the last: idle with a conversion shown, an error
// beside the field, the history open, and a long conversion at work.
const STATES = {
  idle: async (page) => enter(page, { mode: 'to', entry: '-100', symbols: '+0-', width: 0 }),
  error: async (page) => enter(page, { mode: 'calc', entry: '1 +', symbols: '+0-', width: 0 }),
  'history open': async (page) => {
    await page.keyboard.press('Enter');
    if (await $eval(page, '#history-toggle', (b) => b.getAttribute('aria-expanded')) !== 'true') {
      await click(page, '#history-toggle');
    }
  },
  working: async (page) => {
    await page.evaluate(() => {
      const entry = document.getElementById('entry');
      entry.value = `9${'8'.repeat(3999999)}`;
      entry.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await waitFor(page, () => document.documentElement.dataset.working === 'true');
  },
};

// axe on the page in each state at 1280 and 375 pixels; the working state is checked to have
// lasted through axe's run, and cancelled after it.
export async function axeInEachState(page, what) {
  for (const width of [1280, 375]) {
    await page.setViewport({ width, height: 800, isMobile: width < 560, hasTouch: width < 560 });
    for (const [name, setUp] of Object.entries(STATES)) {
      await setUp(page);
      assert.deepEqual(await axeViolations(page), [], `${what}${width} px, ${name}`);
      if (name === 'working') {
        assert.equal(await page.evaluate(() => document.documentElement.dataset.working), 'true',
                     `${what}${width} px: the work ended before axe did`);
        await click(page, '#cancel');
        await settled(page);
      }
    }
  }
  await page.setViewport({ width: 800, height: 600 });
}

