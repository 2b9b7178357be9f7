// Joined to the workbench module's script (--post-js): the session's calls in JavaScript.
//   Module.run(mode, entry, set, width, previous): converts or calculates (`ans` standing first
//     for `previous`, a decimal text, '' for 0), and gives what the page shows first: the
//     error, the digits line, the value, the number of rows, of the operations' lines ("ans =
//     ..." ones among them) and of the operations, the
//     widths of the working column and of the operations' ternary halves, and the downloads'
//     sizes, about.
//   Module.rows(first, count, from, to, whole, offset): rows of the working, each its kind and
//     its two texts: { text, length, start } (of a text longer than `whole`, the part from
//     column `from` to `to` of the row, the second text standing at column `offset`; the whole
//     text's length; where the part starts in it).
//   Module.explain(step): the column working of operation `step`, its rows each
//     { role, mark, digits, decimal, note }, as morvane-solve --calc --explain --json gives them.
//   Module.solve(args, bound): morvane-solve's exit status on the arguments, its standard
//     output bounded to `bound` bytes. Module.onOutput(fd, bytes) hears what it writes, and
//     Module.onProgress(stage) each stage of a run.
Module['onProgress'] = Module['onProgress'] || function () {};
Module['onOutput'] = Module['onOutput'] || function () {};

(function () {
  const utf8 = new TextDecoder();
  const encoder = new TextEncoder();
  // A lone surrogate is no character; stringToUTF8 would join one with the unit after it.
  const loneSurrogates = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
  const text = (at, bytes) => utf8.decode(HEAPU8.subarray(at, at + bytes));

  // `text` in the module's memory as UTF-8 for the length of `use(address, bytes)`: room for
  // three bytes a unit, the most any takes, written by the browser's own encoder.
  function withText(typed, use) {
    const value = typed.replace(loneSurrogates, '');
    const size = 3 * value.length + 1;
    const buffer = _malloc(size);
    try {
      const { written } = encoder.encodeInto(value, HEAPU8.subarray(buffer, buffer + size));
      return use(buffer, written);
    } finally {
      _free(buffer);
    }
  }

  Module['run'] = function (mode, entry, set, width, previous = '') {
    return withText(entry, (buffer, bytes) => withText(previous, (ans, ansBytes) => {
      const at = _WorkbenchRun(mode, buffer, bytes, set, width, ans, ansBytes);
      // The words after the four doubles: error, its bytes, digits, theirs, value, its bytes,
      // parts (1 error, 2 digits, 4 value), rows, steps (lines), operations.
      const d = at >> 3;
      const w = (at >> 2) + 8;
      const part = (bit, i) => (HEAPU32[w + 6] & bit ? text(HEAPU32[w + i], HEAPU32[w + i + 1]) : null);
      return {
        error: part(1, 0), digits: part(2, 2), value: part(4, 4),
        rows: HEAPU32[w + 7], steps: HEAPU32[w + 8], operations: HEAPU32[w + 9],
        workingWidth: HEAPF64[d], stepsWidth: HEAPF64[d + 1], textBytes: HEAPF64[d + 2],
        jsonBytes: HEAPF64[d + 3],
      };
    }));
  };

  Module['rows'] = function (first, count, from, to, whole, offset) {
    const at = _WorkbenchRows(first, count, from, to, whole, offset) >> 2;
    const textsAt = HEAPU32[at];
    const rows = [];
    for (let i = 0, w = at + 2; i < HEAPU32[at + 1]; ++i, w += 9) {
      const cell = (c) => ({ text: text(textsAt + HEAPU32[c], HEAPU32[c + 1]),
                             length: HEAPU32[c + 2], start: HEAPU32[c + 3] });
      rows.push({ kind: HEAPU32[w], cells: [cell(w + 1), cell(w + 5)] });
    }
    return rows;
  };

  const ROLES = ['operand', 'carry', 'partial', 'rule', 'result', 'note'];
  Module['explain'] = function (step) {
    const at = _WorkbenchExplain(step) >> 2;
    const textsAt = HEAPU32[at];
    const rows = [];
    for (let i = 0, w = at + 2; i < HEAPU32[at + 1]; ++i, w += 9) {
      const part = (n) => text(textsAt + HEAPU32[w + 1 + 2 * n], HEAPU32[w + 2 + 2 * n]);
      rows.push({ role: ROLES[HEAPU32[w]] ?? 'note', mark: part(0), digits: part(1), decimal: part(2), note: part(3) });
    }
    return rows;
  };

  Module['solve'] = function (args, bound) {
    const all = ['morvane-solve', ...args];
    const pointers = _malloc(4 * (all.length + 1));
    const owned = [];
    try {
      all.forEach((arg, i) => {
        const value = arg.replace(loneSurrogates, '');
        const size = lengthBytesUTF8(value) + 1;
        const buffer = _malloc(size);
        owned.push(buffer);
        stringToUTF8(value, buffer, size);
        HEAPU32[(pointers >> 2) + i] = buffer;
      });
      HEAPU32[(pointers >> 2) + all.length] = 0;
      return _WorkbenchSolve(all.length, pointers, bound);
    } finally {
      owned.forEach((buffer) => _free(buffer));
      _free(pointers);
    }
  };
})();
