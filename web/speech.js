// What the site's pages say to a screen reader about a number. Speech engines at their default
// settings drop '-' ("--+0-, -100" is heard as "plus zero, minus one hundred"), so every digit
// is said as a word and a negative value's sign too: "minus minus plus zero minus, minus 100".
'use strict';

const MorvaneSpeech = (() => {
  // Past this many digits a number is said by its length and its first digits.
  const kLongest = 60;
  const kFirst = 12;

  // Each balanced-ternary digit as a word, in the digits of `set` (plus, zero, minus: '+0-' by
  // default, '10T' and the like); the window's zero "???" is "zero".
  function digitWords(digits, set = '+0-') {
    if (digits === '???') return 'zero';
    const word = (d) => {
      const upper = d.toUpperCase();
      if (d === set[0] || upper === set[0]) return 'plus';
      if (d === set[1] || upper === set[1]) return 'zero';
      if (d === set[2] || upper === set[2]) return 'minus';
      return d;
    };
    const shown = digits.length > kLongest ? digits.slice(0, kFirst) : digits;
    const words = Array.from(shown, word).join(' ');
    return digits.length > kLongest ? `${digits.length} digits, starting ${words}` : words;
  }

  // A decimal value, its sign said as a word: "minus 100".
  function valueWords(decimal) {
    const negative = decimal.startsWith('-');
    const magnitude = negative ? decimal.slice(1) : decimal;
    const said = magnitude.length > kLongest
      ? `a number of ${magnitude.length} digits, starting ${magnitude.slice(0, kFirst)}` : magnitude;
    return negative ? `minus ${said}` : said;
  }

  // What is said of a conversion's result: its digits, then its value ("zero, 0" for zero).
  function result(digits, decimal, set = '+0-') {
    return `${digitWords(digits, set)}, ${valueWords(decimal)}`;
  }

  // A live region's announcer: say(text) empties `region` at once, so that the same text again
  // is said again, and sets it `delay` ms after the last call; `region` holds data-pending while
  // a text waits, so that what is said can be read once the page is quiet.
  function announcer(region, delay) {
    let timer = 0;
    return (text) => {
      clearTimeout(timer);
      region.textContent = '';
      region.toggleAttribute('data-pending', Boolean(text));
      if (!text) return;
      timer = setTimeout(() => {
        region.removeAttribute('data-pending');
        region.textContent = text;
      }, delay);
    };
  }

  return Object.freeze({ digitWords, valueWords, result, announcer });
})();
