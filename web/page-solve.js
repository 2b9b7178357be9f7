// Joined to the module's script (--post-js): Module.solve(entry), the page's SOLVE, gives the
// lists' texts, the result and the error (null where there is none), or null when the command
// did nothing (an empty entry). The record's text is
// decoded at once from the module's memory and cut at the ends, in UTF-16 units, it gives.
Module['solve'] = (function () {
  const utf8 = new TextDecoder();
  // A lone surrogate is no character, and the window's field keeps none; stringToUTF8 would
  // join one with the unit after it.
  const loneSurrogates = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
  return function (typed) {
    const entry = typed.replace(loneSurrogates, '');
    const size = lengthBytesUTF8(entry) + 1;
    const buffer = _malloc(size);
    try {
      stringToUTF8(entry, buffer, size);
      const at = _MorvaneSolve(buffer, size - 1) >> 2;
      const start = HEAPU32[at];
      const text = utf8.decode(HEAPU8.subarray(start, start + HEAPU32[at + 1]));
      // Read one by one: taking the five apart from a subarray runs its iterator, a tenth of a
      // conversion's time.
      const workingEnd = HEAPU32[at + 2], powersEnd = HEAPU32[at + 3], resultEnd = HEAPU32[at + 4];
      const errorEnd = HEAPU32[at + 5], parts = HEAPU32[at + 6];
      if (parts & 4) return null;
      return {
        working: text.slice(0, workingEnd),
        powers: text.slice(workingEnd, powersEnd),
        result: parts & 1 ? text.slice(powersEnd, resultEnd) : null,
        error: parts & 2 ? text.slice(resultEnd, errorEnd) : null,
      };
    } finally {
      _free(buffer);
    }
  };
})();
