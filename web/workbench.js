// The workbench: morvane-solve's conversions both ways and its calculator, live as the entry is
// typed, the work done in a Web Worker. Every text from the engine or the user reaches the page
// as plain text (textContent and value), never as markup.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const MODES = { to: 0, from: 1, calc: 2 };
  const SETS = ['+0-', '10T', '10i', '10Z'];
  const kWidthLimit = 10100000;         // --width's, as morvane-solve takes it
  const kLongestInAddress = 8000;       // a longer entry stays out of the address
  const kLongestInHistory = 10000;      // and out of the history
  const kHistoryLength = 20;
  const kHistoryKey = 'morvane-workbench-history';
  const kDownloadBound = 256e6;         // bytes: a download stops here
  const kNumberPart = 20000;            // a long number is shown in parts of this many characters
  const kColumns = 1500000;             // a row is shown to this many characters at most
  const kShowProgressAfter = 150;       // ms: quicker work shows no progress bar
  const kSayAfter = 600;                // ms of quiet after the last result before it is said

  const entry = $('entry');
  const mode = $('mode');
  const symbols = $('symbols');
  const width = $('width');

  // What each mode asks for and shows.
  const MODE_TEXT = {
    to: { entry: 'Number', hint: 'Decimal, or hexadecimal after $ or 0x, with a sign if you like, of any size.',
          digits: 'Balanced ternary', inputmode: 'numeric' },
    from: { entry: 'Balanced-ternary digits', hint: 'In the digits chosen below (t and z are read as T and Z); ??? is zero.',
            digits: 'Result', inputmode: 'text' },
    calc: { entry: 'Expression',
            hint: '+ - * / % ^ and ( ) on decimal, $hex, 0xhex and 0t digits (in the digits chosen below); / and % round down. ' +
              '; parts expressions and # begins a comment; ans is the value before: the last expression\'s, ' +
              'or the previous calculation\'s on this page (0 on a fresh page).',
            digits: 'Balanced ternary', inputmode: 'text' },
  };

  // ---- State: the controls, the address and the history of the session ----

  const current = () => ({ mode: mode.value, entry: entry.value, symbols: symbols.value, width: width.value.trim() });

  function showState(state) {
    mode.value = state.mode;
    entry.value = state.entry;
    symbols.value = state.symbols;
    width.value = state.width;
    showMode();
  }

  // The address of a state: ?to=ENTRY, ?from=DIGITS or ?calc=EXPRESSION, with &symbols=SET and
  // &width=N where they are not the defaults. An entry too long for an address is left out.
  function address(state) {
    const fit = state.entry.length <= kLongestInAddress ? state.entry : '';
    let query = `?${state.mode}=${encodeURIComponent(fit)}`;
    if (state.symbols !== SETS[0]) query += `&symbols=${encodeURIComponent(state.symbols)}`;
    if (state.width && state.mode !== 'from') query += `&width=${encodeURIComponent(state.width)}`;
    return query;
  }

  // The state an address names, read by hand rather than as a form: '+' stands for itself, so
  // that ?from=++-0+ reads as typed. Whatever is not understood is said beside its control.
  function readAddress(search) {
    const state = { mode: 'to', entry: '', symbols: SETS[0], width: '' };
    const problems = {};
    let modeSeen = false;
    for (const part of search.replace(/^\?/, '').split('&')) {
      if (!part) continue;
      const eq = part.indexOf('=');
      const key = eq < 0 ? part : part.slice(0, eq);
      let text = eq < 0 ? '' : part.slice(eq + 1);
      try {
        text = decodeURIComponent(text);
      } catch {
        // Left as it stands: a stray % is part of the text.
      }
      if (Object.hasOwn(MODES, key) && !modeSeen) {
        modeSeen = true;
        state.mode = key;
        state.entry = text;
      } else if (key === 'symbols') {
        if (SETS.includes(text)) state.symbols = text;
        else problems.symbols = `unknown digit set '${text.slice(0, 64)}' (choose +0-, 10T, 10i or 10Z)`;
      } else if (key === 'width') {
        state.width = text;
      }
    }
    return { state, problems };
  }

  // Each step of Back and Forward is a conversion: typing after one begins the next, and the
  // keystrokes after that replace it until Enter, a change of option or leaving the field
  // settle it.
  let settled = true;

  // `ans`: the value of the calculation before the one at hand, as morvane-solve --calc carries
  // it from entry to entry; 0 ('') on a fresh page. A calculation without a value leaves it.
  let ansPrevious = '';
  let calcShown = null;  // the entry and value of the calculation last shown
  function beginCalculation() {
    const before = history.state;
    if (calcShown?.value && before?.mode === 'calc' && calcShown.entry === before.entry) {
      ansPrevious = calcShown.value;
    }
  }
  function record(state, { settle }) {
    const url = address(state);
    const saved = { ...state, settled: settle };
    if (settled && !sameState(state, history.state)) history.pushState(saved, '', url);
    else history.replaceState(saved, '', url);
    settled = settle;
  }
  const sameState = (a, b) => b !== null && typeof b === 'object' && a.mode === b.mode &&
    a.entry === b.entry && a.symbols === b.symbols && a.width === b.width;

  addEventListener('popstate', (e) => {
    const state = e.state && typeof e.state.entry === 'string' ? e.state : readAddress(location.search).state;
    showState(state);
    settled = true;
    convert();
  });

  // ---- The engine: a worker, started anew when its work has gone stale ----

  const workerSource = $('workbench-worker-source');
  let workerURL = null;
  function newWorker() {
    if (!workerSource) return new Worker('workbench-worker.js');
    // The one-file page carries the worker's script; a worker is started from its text.
    workerURL ??= URL.createObjectURL(new Blob([workerSource.textContent], { type: 'text/javascript' }));
    return new Worker(workerURL);
  }

  class Engine {
    constructor() {
      this.listeners = new Map();  // job -> its handler of the worker's messages
      this.job = 0;
      this.start();
    }

    // Ends the worker, and with it every job it had: each hears { type: 'ended' }.
    stop() {
      this.worker?.terminate();
      this.worker = null;
      for (const handler of this.listeners.values()) handler({ type: 'ended' });
      this.listeners.clear();
      this.busy = 0;
    }

    start() {
      this.stop();
      let worker;
      try {
        worker = newWorker();
      } catch (error) {
        this.ready = Promise.reject(error);
        this.ready.catch(() => {});
        return;
      }
      this.worker = worker;
      this.ready = new Promise((resolve, reject) => {
        worker.onmessage = ({ data }) => {
          if (data.type === 'ready') resolve();
          else if (data.type === 'failed') reject(new Error(data.message));
          else this.listeners.get(data.job)?.(data);
        };
        worker.onerror = (e) => {
          e.preventDefault();
          reject(new Error(e.message || 'the worker could not be started'));
        };
      });
      this.ready.catch(() => {});
    }

    // Sends `message` as a new job; `handler` hears its replies, and { type: 'ended' } when the
    // worker is ended before the job is done. Resolves with the job's last reply.
    send(message, handler = () => {}, last) {
      if (!this.worker) return Promise.reject(Object.assign(new Error('ended'), { reason: 'ended' }));
      const job = ++this.job;
      ++this.busy;
      return new Promise((resolve, reject) => {
        this.listeners.set(job, (data) => {
          handler(data);
          if (data.type === last || data.type === 'stopped' || data.type === 'ended') {
            this.listeners.delete(job);
            --this.busy;
            if (data.type === last) resolve(data);
            else reject(Object.assign(new Error(data.message ?? 'ended'), { reason: data.type }));
            if (data.type === 'stopped') this.start();
          }
        });
        this.worker.postMessage({ ...message, job });
      });
    }
  }

  // The worker of the conversion on the page; a download has one of its own. A module that
  // cannot be loaded is said beside the entry, instead of leaving the page to do nothing.
  const engine = new Engine();
  function showLoadError(error) {
    console.error('Morvane:', error);
    document.documentElement.dataset.ready = 'failed';
    $('load-error').hidden = false;
    entry.setAttribute('aria-describedby', 'load-error entry-hint');
  }
  engine.ready.then(() => {
    document.documentElement.dataset.ready = 'true';
  }, showLoadError);

  // ---- Showing a conversion ----

  // A number in a box: in parts when it is long, so that only the parts in view are laid out.
  function showNumber(box, text) {
    if (text.length <= kNumberPart) {
      box.textContent = text;
      return;
    }
    const parts = [];
    for (let at = 0; at < text.length; at += kNumberPart) {
      const part = document.createElement('div');
      part.textContent = text.slice(at, at + kNumberPart);
      parts.push(part);
    }
    box.replaceChildren(...parts);
  }

  function showError(text) {
    $('error').textContent = text ?? '';
    $('error').hidden = text === null;
    entry.setAttribute('aria-invalid', String(text !== null));
    const described = [text !== null && 'error', !$('load-error').hidden && 'load-error', 'entry-hint'];
    entry.setAttribute('aria-describedby', described.filter(Boolean).join(' '));
  }

  function showMode() {
    const m = MODE_TEXT[mode.value];
    $('entry-label').textContent = m.entry;
    $('entry-hint').textContent = m.hint;
    $('digits-label').textContent = m.digits;
    entry.inputMode = m.inputmode;
    width.disabled = mode.value === 'from';
    $('width-hint').textContent = width.disabled
      ? 'Not for this mode: its result is decimal.' : 'Digits, padded with zeros; empty for as many as it takes.';
    $('steps-section').hidden = mode.value !== 'calc';
  }

  // The width typed, as morvane-solve reads --width: 0 for none, null where it is no width.
  function readWidth() {
    const text = width.value.trim();
    if (width.disabled || text === '') return 0;
    if (!/^[0-9]{1,8}$/.test(text) || Number(text) < 1 || Number(text) > kWidthLimit) return null;
    return Number(text);
  }
  function showWidthError(text) {
    $('width-error').textContent = text ?? '';
    $('width-error').hidden = text === null;
    width.setAttribute('aria-invalid', String(text !== null));
    width.setAttribute('aria-describedby', text === null ? 'width-hint' : 'width-error width-hint');
  }

  // ---- Progress ----

  const STAGES = { 1: ['Reading the entry', 5], 2: ['Converting', 25], 3: ['Listing the terms', 90],
                   4: ['Calculating', 10] };
  let progressTimer = 0;
  let progressStart = 0;
  let progressStage = 2;
  function beginProgress() {
    clearTimeout(progressTimer);
    progressStart = performance.now();
    progressStage = 1;
    progressTimer = setTimeout(() => {
      $('progress-box').hidden = false;
      document.documentElement.dataset.working = 'true';
      // What the page shows meanwhile is of the entry before.
      for (const section of document.querySelectorAll('.results, .working')) section.setAttribute('aria-busy', 'true');
      tickProgress();
    }, kShowProgressAfter);
  }
  function tickProgress() {
    if ($('progress-box').hidden) return;
    const [label, percent] = STAGES[progressStage] ?? STAGES[2];
    const seconds = ((performance.now() - progressStart) / 1000).toFixed(1);
    const text = `${label}… ${seconds} s`;
    if ($('progress-label').textContent !== text) $('progress-label').textContent = text;
    $('progress').value = percent;
    requestAnimationFrame(tickProgress);
  }
  function endProgress() {
    clearTimeout(progressTimer);
    $('progress-box').hidden = true;
    delete document.documentElement.dataset.working;
    for (const section of document.querySelectorAll('[aria-busy]')) section.removeAttribute('aria-busy');
  }

  // ---- Announcements: the settled result, once, politely ----

  const say = MorvaneSpeech.announcer($('status'), kSayAfter);

  // ---- Converting ----

  let shown = null;  // { state, result } of what the page shows
  const kNothing = { error: null, digits: null, value: null, rows: 0, steps: 0, workingWidth: 0, stepsWidth: 0,
                     textBytes: 0, jsonBytes: 0 };
  // Each change of the entry or its options is a conversion of its own, numbered: only the
  // latest is shown. data-converting stands on the page from the change until then, so that a
  // check can wait for the page to be settled.
  let latest = 0;
  const root = document.documentElement;
  const isLatest = (n) => n === latest;
  function settle() {
    endProgress();
    delete root.dataset.converting;
  }

  async function convert() {
    const mine = ++latest;
    root.dataset.converting = 'true';
    const state = current();
    const widthValue = readWidth();
    showWidthError(widthValue === null
      ? `invalid width '${state.width.slice(0, 64)}' (a whole number from 1 to ${kWidthLimit})` : null);
    $('run-status').textContent = '';
    // Stale work is ended, not waited for.
    if (engine.busy) engine.start();
    if (widthValue === null) {
      // Nothing converts until the width reads.
      showResult(state, kNothing);
      settle();
      return;
    }
    try {
      await engine.ready;
    } catch (error) {
      if (!isLatest(mine)) return;
      showLoadError(error);
      settle();
      return;
    }
    if (!isLatest(mine)) return;
    beginProgress();
    const started = performance.now();
    state.previous = state.mode === 'calc' ? ansPrevious : '';
    const request = { type: 'run', mode: MODES[state.mode], entry: state.entry,
                      set: SETS.indexOf(state.symbols), width: widthValue, previous: state.previous };
    let reply;
    try {
      reply = await engine.send(request, (data) => {
        if (data.type === 'progress' && isLatest(mine)) progressStage = data.stage;
      }, 'result');
    } catch (error) {
      if (!isLatest(mine)) return;
      // The module stopped (out of memory): it says so, and a new one is started.
      if (error.reason === 'stopped') showResult(state, { ...kNothing, error: error.message });
      settle();
      return;
    }
    if (!isLatest(mine)) return;
    settle();
    // From the keystroke's work to the result in hand, and the module's share of it.
    performance.measure('morvane-convert', { start: started, end: performance.now(), detail: { worker: reply.ms } });
    showResult(state, reply.result);
  }

  function showResult(state, result) {
    shown = { state, result };
    if (state.mode === 'calc') calcShown = { entry: state.entry, value: result.value };
    showError(result.error);
    showNumber($('digits'), result.digits ?? '');
    showNumber($('value'), result.value ?? '');
    $('copied').textContent = '';
    const steps = result.steps;
    stepsList.reset(0, steps, result, result.stepsWidth);
    workingList.reset(steps, result.rows - steps, result, result.workingWidth);
    showExplain(result);
    const count = result.rows - steps;
    $('working-count').textContent = count === 0 ? '' : `${count.toLocaleString('en')} rows`;
    for (const id of ['download-text', 'download-json']) $(id).disabled = result.rows === 0;
    if (result.error !== null) say(result.error);
    else if (result.digits === null) say('');
    else if (state.mode === 'from') say(MorvaneSpeech.valueWords(result.value));
    else say(MorvaneSpeech.result(result.digits, result.value ?? '', state.symbols));
    root.dataset.shown = String(++shownCount);
  }
  let shownCount = 0;

  // ---- The working: rows made by the worker as they come into view ----

  // What a screen reader hears of a row: each sign as a word.
  const kValueRow = 5;  // a row of "ans = ...", among the operations
  const OPERATORS = { '+': 'plus', '-': 'minus', '*': 'times', '/': 'divided by', '%': 'modulo',
                      '^': 'to the power', '=': 'equals' };
  function numberWords(text) {
    text = text.replace(/^\((-[0-9]+)\)$/, '$1');  // a negative base of ^
    const negative = text.startsWith('-');
    const digits = negative ? text.slice(1) : text;
    if (!/^[0-9]+$/.test(digits)) return text;
    return (negative ? 'minus ' : '') + (digits.length > 24 ? `a number of ${digits.length} digits` : digits);
  }
  function rowWords(row) {
    const [a, b] = row.cells;
    const whole = (c) => c.text.length === c.length;
    if (row.kind === 0 || row.kind === kValueRow) {  // an operation or "ans = ...": the decimal half
      // A value of many digits stands by its ends: "12345678...(2862728 digits)...20000001".
      if (!whole(b) || b.text.includes('...(')) return 'an operation on numbers of many digits';
      const tokens = b.text.trim().split(/ +/);
      const words = tokens.map((t, i) => (t in OPERATORS
        ? (i === 0 && t === '-' ? 'the negative of' : OPERATORS[t]) : numberWords(t)));
      return words.join(' ');
    }
    if (a.text === '0' && b.text === '???') return 'zero';
    const term = /^ ([+-]) 3\^([0-9]+)$/.exec(b.text);
    if (term) {
      const sign = term[1] === '+' ? 'plus' : 'minus';
      const decimal = a.length - 3;
      const said = whole(a) && decimal <= 24 ? a.text.slice(3) : `a number of ${decimal} digits`;
      return `${sign} ${said}, ${sign} 3 to the ${term[2]}`;
    }
    if (whole(a) && a.text.endsWith(' =')) {
      const head = a.text.slice(0, -2).trim();
      const said = shown?.state.mode === 'from' ? MorvaneSpeech.digitWords(head, shown.state.symbols)
        : numberWords(head);
      return `${said} equals`;
    }
    return whole(a) ? a.text : `a row of ${a.length} characters`;
  }

  // A list of rows of which only those in view are in the page. Past kMostPixels of rows the
  // list is drawn that high and its scrolling stands for the whole length.
  const kMostPixels = 8e6;
  class RowList {
    constructor(box, list) {
      this.box = box;
      this.list = list;
      this.count = 0;
      this.rows = new Map();
      this.items = new Map();
      this.asking = false;
      this.frame = 0;
      this.offset = 0;
      this.widths = [1, 0];
      this.rowPx = 24;
      box.addEventListener('scroll', () => this.schedule(), { passive: true });
      new ResizeObserver(() => this.schedule()).observe(box);
    }

    // Rows `base` to `base + count` of the session's, the first column about `first` wide.
    reset(base, count, result, first) {
      this.base = base;
      this.count = count;
      this.job = result;
      this.rows.clear();
      this.items.clear();
      this.list.replaceChildren();
      this.list.dataset.rows = String(count);
      this.widths = [Math.min(Math.max(Math.ceil(first), 1), kColumns), 0];
      this.resize();
      this.box.scrollTop = 0;
      this.box.scrollLeft = 0;
      this.schedule();
    }

    resize() {
      this.rowPx = rowHeight();
      // The box is as high as its rows, to its greatest height; a row's height at the least.
      this.list.style.height = `${Math.min(Math.max(this.count, 1) * this.rowPx, kMostPixels)}px`;
      this.list.style.width = `calc(${this.widths[0] + 4 + this.widths[1]}ch + 1.5rem)`;
    }

    schedule() {
      if (!this.frame) this.frame = requestAnimationFrame(() => { this.frame = 0; this.render(); });
    }

    // What is in view: the rows, and the columns with a margin either side.
    view() {
      const total = this.count * this.rowPx;
      const height = this.box.clientHeight;
      const top = this.box.scrollTop;
      // Where the list stands for more than it is high, its top is this far down the rows.
      this.offset = total > kMostPixels
        ? top * (total - height) / Math.max(1, kMostPixels - height) - top : 0;
      const ch = charWidth();
      return {
        first: Math.max(0, Math.floor((top + this.offset) / this.rowPx) - 4),
        end: Math.min(this.count, Math.ceil((top + this.offset + height) / this.rowPx) + 4),
        from: Math.max(0, Math.floor(this.box.scrollLeft / ch) - 300),
        to: Math.ceil((this.box.scrollLeft + this.box.clientWidth) / ch) + 300,
      };
    }

    // Whether `row` as kept covers the columns from `from` to `to`.
    covers(row, from, to) {
      return row.cells.every((c, n) => {
        if (c.text.length === c.length) return true;
        const at = n === 0 ? 0 : this.widths[0] + 4;
        const a = Math.min(c.length, Math.max(0, from - at));
        const b = Math.min(c.length, Math.max(a, to - at));
        return c.start <= a && c.start + c.text.length >= b;
      });
    }

    render() {
      if (this.rowPx !== rowHeight()) this.resize();
      const { first, end, from, to } = this.view();
      const missing = [];
      for (let i = first; i < end; ++i) {
        const row = this.rows.get(i);
        if (!row || !this.covers(row, from, to)) missing.push(i);
        this.draw(i, row);
      }
      for (const [i, item] of this.items) {
        if (i < first || i >= end) {
          item.remove();
          this.items.delete(i);
        }
      }
      if (missing.length && !this.asking) this.ask(missing[0], missing.at(-1) + 1, from, to);
    }

    async ask(first, end, from, to) {
      const job = this.job;
      this.asking = true;
      let reply = null;
      try {
        reply = await engine.send({ type: 'rows', first: this.base + first, count: end - first, from,
                                    to: Math.min(to, kColumns), offset1: this.widths[0] + 4 }, undefined, 'rows');
      } catch {
        // Ended with the work it belonged to.
      } finally {
        this.asking = false;
      }
      // Rows that came for another conversion, or none: what is in view now is asked for anew.
      if (job !== this.job || reply === null) {
        if (job !== this.job) this.schedule();
        return;
      }
      // Rows far from the view are let go, so that scrolling through millions keeps few.
      if (this.rows.size > 2000) this.rows.clear();
      reply.rows.forEach((row, n) => this.rows.set(first + n, row));
      // The first column is as wide as its widest text: told about, then as the rows come, and
      // exactly once every row is in.
      const longest = Math.max(...reply.rows.map((row) => row.cells[0].length));
      const all = this.rows.size === this.count;
      const widest = all ? Math.max(...[...this.rows.values()].map((row) => row.cells[0].length)) : longest;
      if ((all || widest > this.widths[0]) && widest !== this.widths[0]) {
        this.widths[0] = Math.min(Math.max(widest, 1), kColumns);
        this.resize();
      }
      this.schedule();
    }

    draw(i, row) {
      let item = this.items.get(i);
      if (!item) {
        item = document.createElement('li');
        item.append(document.createElement('span'), document.createElement('span'),
                    document.createElement('span'));
        item.children[0].className = 'c0';
        item.children[1].className = 'c1';
        item.children[0].setAttribute('aria-hidden', 'true');
        item.children[1].setAttribute('aria-hidden', 'true');
        item.children[2].className = 'unseen';
        item.setAttribute('aria-posinset', String(i + 1));
        this.items.set(i, item);
        this.list.append(item);
      }
      item.style.top = `${i * this.rowPx - this.offset}px`;
      item.setAttribute('aria-setsize', String(this.count));
      const [a, b, words] = item.children;
      a.style.width = `${this.widths[0] + 4}ch`;
      if (!row) {
        item.classList.add('waiting');
        a.textContent = '…';
        b.textContent = '';
        words.textContent = 'being worked out';
        return;
      }
      item.classList.remove('waiting');
      // A part of a long text stands where it does in the whole, which it names.
      for (const [span, cell] of [[a, row.cells[0]], [b, row.cells[1]]]) {
        if (span.textContent !== cell.text) span.textContent = cell.text;
        span.style.paddingInlineStart = cell.start ? `${cell.start}ch` : '';
        span.dataset.start = String(cell.start);
        span.dataset.length = String(cell.length);
      }
      words.textContent = rowWords(row);
    }
  }

  // The height of a row and the width of a character of the lists, measured once the faces are in.
  let measured = null;
  function measure() {
    if (!measured) {
      const list = document.createElement('ol');
      list.className = 'rowlist';
      list.style.cssText = 'position:absolute;visibility:hidden';
      const item = document.createElement('li');
      item.textContent = '0'.repeat(100);
      list.append(item);
      document.body.append(list);
      measured = { row: item.getBoundingClientRect().height || 24,
                   ch: (item.getBoundingClientRect().width || 800) / 100 };
      list.remove();
    }
    return measured;
  }
  const rowHeight = () => measure().row;
  const charWidth = () => measure().ch;
  document.fonts?.ready.then(() => { measured = null; });

  const stepsList = new RowList($('steps-box'), $('steps'));
  const workingList = new RowList($('working-box'), $('working'));

  // ---- The column working: a disclosure an operation, its rows asked for as it opens ----

  const kMostExplained = 1000;  // lines set out; a longer calculation's rest are not
  const ROLE_NAMES = { operand: 'Operand', carry: 'Carry', partial: 'Partial', rule: 'Rule', result: 'Result',
                       note: 'Note' };
  const kExplainHint = 'Each operation set out by place, as on paper: open one to see its rows.';
  let explainJob = 0;

  // The rows of operation `i` in a table: each row's role, operator column, digits aligned by
  // place, decimal value and note, all as plain text.
  function sheet(i, rows) {
    const table = document.createElement('table');
    table.createCaption().textContent = `The column working of operation ${i + 1}`;
    table.caption.className = 'unseen';
    const head = table.createTHead().insertRow();
    for (const name of ['Row', 'Operator', 'Balanced ternary', 'Decimal', 'Note']) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = name;
      head.append(th);
    }
    const body = table.createTBody();
    for (const row of rows) {
      const tr = body.insertRow();
      tr.dataset.role = row.role;
      const cells = [[ROLE_NAMES[row.role] ?? row.role, 'role'], [row.mark, 'mark'], [row.digits, 'digits'],
                     [row.decimal, 'decimal'], [row.note, 'note']];
      for (const [text, name] of cells) {
        const td = tr.insertCell();
        td.className = name;
        td.textContent = text;
      }
    }
    return table;
  }

  function disclosure(i, line, job) {
    const item = document.createElement('li');
    const details = document.createElement('details');
    const summary = document.createElement('summary');
    const code = document.createElement('code');
    code.textContent = line;
    summary.append(`Operation ${i + 1}: `, code);
    details.append(summary);
    details.addEventListener('toggle', async () => {
      if (!details.open || details.dataset.state) return;
      details.dataset.state = 'asking';
      let rows = null;
      try {
        rows = (await engine.send({ type: 'explain', step: i }, undefined, 'explain')).rows;
      } catch {
        // Ended with the work it belonged to.
      }
      if (job !== explainJob) return;
      details.querySelector('.error')?.remove();
      if (rows === null) {
        delete details.dataset.state;
        const failed = document.createElement('p');
        failed.className = 'error';
        failed.textContent = 'This working could not be made. Close it and open it again to try again.';
        details.append(failed);
        return;
      }
      details.append(sheet(i, rows));
      details.dataset.state = 'shown';
    });
    item.append(details);
    return item;
  }

  async function showExplain(result) {
    const job = ++explainJob;
    const list = $('explain');
    list.replaceChildren();
    const count = Math.min(result.steps, kMostExplained);
    // The lines of the operations, "ans = ..." ones among them as --explain lists them.
    const lines = result.steps === result.operations ? 'operations' : 'lines';
    $('explain-hint').textContent = result.steps > kMostExplained
      ? `The first ${kMostExplained.toLocaleString('en')} of ${result.steps.toLocaleString('en')} ${lines}, ` +
        `each ${lines === 'lines' ? 'operation ' : ''}set out by place as on paper: open one to see its rows.`
      : kExplainHint;
    if (count === 0) return;
    let reply;
    try {
      // The operations' lines, as the list above shows them: short, so whole.
      reply = await engine.send({ type: 'rows', first: 0, count, from: 0, to: kColumns, offset1: kColumns },
                                undefined, 'rows');
    } catch {
      return;
    }
    if (job !== explainJob) return;
    let operation = 0;
    list.replaceChildren(...reply.rows.map((row) => {
      const line = `${row.cells[0].text}    ${row.cells[1].text}`;
      if (row.kind !== kValueRow) return disclosure(operation++, line, job);
      const item = document.createElement('li');
      const code = document.createElement('code');
      code.textContent = line;
      item.className = 'value-line';
      item.append(code);
      return item;
    }));
    list.dataset.shown = String(job);
  }

  // ---- Copying ----

  async function copy(what, label) {
    const text = what === 'digits' ? shown?.result.digits : shown?.result.value;
    if (!text) {
      $('copied').textContent = `There is no ${label} to copy.`;
      return;
    }
    try {
      await navigator.clipboard.writeText(text);
      $('copied').textContent = `Copied the ${label} (${text.length.toLocaleString('en')} characters).`;
    } catch (error) {
      $('copied').textContent = `The ${label} could not be copied: ${error?.message ?? error}`;
    }
  }
  $('copy-digits').addEventListener('click', () => copy('digits', $('digits-label').textContent.toLowerCase()));
  $('copy-value').addEventListener('click', () => copy('value', 'decimal value'));

  // ---- Downloads: morvane-solve itself in a worker of their own, its output streamed ----

  const sizeText = (bytes) => {
    const units = [[1e12, 'TB'], [1e9, 'GB'], [1e6, 'MB'], [1e3, 'KB']];
    for (const [size, unit] of units) if (bytes >= size) return `${(bytes / size).toPrecision(3)} ${unit}`;
    return `${Math.round(bytes)} bytes`;
  };

  // The options of morvane-solve that give what the page shows, in `format`.
  function solveArguments(state, format) {
    // The page lists every term, and so does a download of it.
    const args = { to: ['--any-size'], from: ['--from-ternary', '--any-size'], calc: ['--calc'] }[state.mode]
      .concat('--full-working');
    if (format === 'json') args.push('--json');
    if (state.symbols !== SETS[0]) args.push(`--symbols=${state.symbols}`);
    if (state.previous) args.push(`--previous=${state.previous}`);
    if (format === 'json' && state.mode !== 'from' && readWidth()) args.push(`--width=${readWidth()}`);
    return [...args, '--', state.entry];
  }

  let download = null;
  let downloadURL = null;
  async function startDownload(format) {
    if (!shown) return;
    const { state, result } = shown;
    const about = format === 'json' ? result.jsonBytes : result.textBytes;
    const statusLine = $('download-status');
    const name = `morvane-${state.mode}.${format === 'json' ? 'jsonl' : 'txt'}`;
    if (about > kDownloadBound) {
      statusLine.textContent = `${name} would be about ${sizeText(about)}: a download stops at ${sizeText(kDownloadBound)}. ` +
        'The page shows every row of it as you scroll.';
      return;
    }
    download?.engine.stop();
    const own = { engine: new Engine(), chunks: [], bytes: 0, errors: '' };
    download = own;
    $('download-cancel').hidden = false;
    statusLine.textContent = `Preparing ${name}…`;
    const shownStatus = () => {
      statusLine.textContent = `Preparing ${name}: ${sizeText(own.bytes)} of about ${sizeText(about)}…`;
    };
    let reply;
    try {
      await own.engine.ready;
      reply = await own.engine.send({ type: 'solve', args: solveArguments(state, format), bound: kDownloadBound },
                                    (data) => {
                                      if (data.type !== 'output') return;
                                      if (data.fd === 1) {
                                        own.chunks.push(data.bytes);
                                        own.bytes += data.bytes.length;
                                        shownStatus();
                                      } else {
                                        own.errors += new TextDecoder().decode(data.bytes);
                                      }
                                    }, 'solved');
    } catch (error) {
      if (download === own) statusLine.textContent = error.reason === 'ended' ? `${name}: cancelled.` : `${name} failed: ${error.message}`;
      return;
    } finally {
      own.engine.stop();
      if (download === own) $('download-cancel').hidden = true;
    }
    if (download !== own) return;
    download = null;
    if (reply.status === 2) {
      statusLine.textContent = /too large/i.test(own.errors)
        ? `${name} stopped at ${sizeText(kDownloadBound)}, the most a download holds.`
        : `${name} failed: ${own.errors.trim()}`;
      return;
    }
    if (downloadURL) URL.revokeObjectURL(downloadURL);
    downloadURL = URL.createObjectURL(new Blob(own.chunks, { type: format === 'json' ? 'application/jsonl' : 'text/plain' }));
    const link = $('download-link');
    link.href = downloadURL;
    link.download = name;
    link.textContent = `Save ${name} again`;
    link.hidden = false;
    statusLine.textContent = `${name}, ${sizeText(own.bytes)}, as morvane-solve writes it.`;
    link.dataset.bytes = String(own.bytes);
    link.click();
  }
  $('download-text').addEventListener('click', () => startDownload('text'));
  $('download-json').addEventListener('click', () => startDownload('json'));
  $('download-cancel').addEventListener('click', () => download?.engine.stop());

  // ---- History: recent settled entries, kept in this browser ----

  function loadHistory() {
    try {
      const list = JSON.parse(localStorage.getItem(kHistoryKey) ?? '[]');
      const valid = (s) => s && typeof s.entry === 'string' && Object.hasOwn(MODES, s.mode) &&
        SETS.includes(s.symbols) && typeof s.width === 'string';
      return Array.isArray(list) ? list.filter(valid) : [];
    } catch {
      return [];
    }
  }
  function saveHistory(list) {
    try {
      if (list.length) localStorage.setItem(kHistoryKey, JSON.stringify(list));
      else localStorage.removeItem(kHistoryKey);
      return true;
    } catch {
      $('history-empty').textContent = 'This browser keeps no history for the page.';
      return false;
    }
  }
  function remember(state) {
    if (!state.entry.trim() || state.entry.length > kLongestInHistory) return;
    const plain = { mode: state.mode, entry: state.entry, symbols: state.symbols, width: state.width };
    const list = [plain, ...loadHistory().filter((s) => !sameState(plain, s))].slice(0, kHistoryLength);
    saveHistory(list);
    showHistory();
  }
  const MODE_NAMES = { to: 'to ternary', from: 'from ternary', calc: 'calculate' };
  function showHistory() {
    const list = loadHistory();
    $('history-list').replaceChildren(...list.map((state) => {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      const options = [state.symbols !== SETS[0] && `digits ${state.symbols}`, state.width && `width ${state.width}`];
      const shownEntry = state.entry.length > 200 ? `${state.entry.slice(0, 200)}…` : state.entry;
      const said = options.filter(Boolean).map((o) => `, ${o}`).join('');
      button.textContent = shownEntry;
      button.setAttribute('aria-label', `${MODE_NAMES[state.mode]}: ${shownEntry}${said}`);
      button.title = `${MODE_NAMES[state.mode]}${said}`;
      button.addEventListener('click', () => {
        showState(state);
        record(current(), { settle: true });
        remember(current());
        convert();
        entry.focus();
      });
      item.append(button);
      return item;
    }));
    $('history-empty').hidden = list.length > 0;
    $('history-clear').disabled = list.length === 0;
  }
  $('history-toggle').addEventListener('click', () => {
    const open = $('history').hidden;
    $('history').hidden = !open;
    $('history-toggle').setAttribute('aria-expanded', String(open));
  });
  $('history-clear').addEventListener('click', () => {
    saveHistory([]);
    showHistory();
    $('history-toggle').focus();
  });

  // ---- Wiring ----

  entry.addEventListener('input', () => {
    if (settled) beginCalculation();
    record(current(), { settle: false });
    convert();
  });
  // An entry settled by Enter or by leaving the field goes into the history too.
  entry.addEventListener('change', () => {
    record(current(), { settle: true });
    remember(current());
  });
  entry.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return;
    e.preventDefault();
    record(current(), { settle: true });
    remember(current());
    if (!('converting' in root.dataset) && (!shown || !sameState(current(), shown.state))) convert();
  });
  for (const control of [mode, symbols]) {
    control.addEventListener('change', () => {
      showMode();
      record(current(), { settle: true });
      convert();
    });
  }
  width.addEventListener('input', () => {
    record(current(), { settle: false });
    convert();
  });
  width.addEventListener('change', () => record(current(), { settle: true }));
  $('form').addEventListener('submit', (e) => e.preventDefault());
  $('cancel').addEventListener('click', () => {
    ++latest;
    engine.start();
    // What the page showed was of another entry: it goes too.
    showResult(current(), kNothing);
    settle();
    shown = null;
    $('run-status').textContent = 'Cancelled. Change the entry, or press Enter in it, to start again.';
    entry.focus();
  });

  // The state the address names, or the last one this tab showed.
  {
    const { state, problems } = readAddress(location.search);
    const start = history.state && typeof history.state.entry === 'string' ? history.state : state;
    showState(start);
    history.replaceState({ ...current(), settled: true }, '', location.href);
    if (problems.symbols) {
      $('symbols-error').textContent = problems.symbols;
      $('symbols-error').hidden = false;
      symbols.setAttribute('aria-describedby', 'symbols-error symbols-hint');
    }
    showHistory();
    convert();
  }

  if ('serviceWorker' in navigator && location.protocol.startsWith('http')) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
})();
