// Joined to the npm module's script (--post-js): Module.api, the package's functions over the
// library, which the entry points hand out once the module is ready. Every call checks its
// arguments here, writes its text into the module's memory, and reads the module's reply: a
// value within 64 bits crosses as a BigInt of its own, a larger one as hexadecimal, which both
// sides convert in linear time.
Module['api'] = (function () {
  const MorvaneError = Module['MorvaneError'];
  // ErrorCode, in the library's order.
  const codes = ['NotANumber', 'BeyondWindow', 'Width', 'InvalidDigit', 'DivisionByZero', 'Limit',
                 'Syntax', 'NegativeExponent', 'OutOfRange'];
  const kText = 0, kValue = 1, kFailed = 2;
  // Text beyond this many UTF-16 units is refused before it is copied: it holds every number the
  // library takes, whose digits stop before 2^16,000,000 (10,094,814 balanced-ternary digits).
  const kMostText = 1 << 24;
  const kMostWidth = kMostText;
  // No BigInt literals: emscripten's minifier cannot print them.
  const int64Most = BigInt('0x7fffffffffffffff'), int64Least = -int64Most - BigInt(1);
  let tooLarge = null, tooSmall = null;  // ±2^16,000,000, made when a value beyond 64 bits first needs them
  const utf8 = new TextDecoder();
  const encoder = new TextEncoder();

  let reply = -1;  // the reply's first word, once the module runs
  let scratch = 0, scratchBytes = 0;  // where the text of a call goes

  function replyAt() {
    if (reply < 0) reply = _MorvaneReply() >> 2;
    return reply;
  }

  function room(bytes) {
    if (bytes <= scratchBytes) return;
    const size = Math.max(bytes, 2 * scratchBytes, 256);
    const at = _malloc(size);
    if (!at) throw new RangeError('morvane: out of memory');
    _free(scratch);
    scratch = at;
    scratchBytes = size;
  }

  // `text` into the scratch room as UTF-8: its byte count. A lone surrogate becomes U+FFFD.
  // The room may move: read `scratch` after this.
  function put(text) {
    const length = text.length;
    if (length > kMostText) throw new MorvaneError(`the text is longer than ${kMostText} characters`, 'Limit');
    room(3 * length + 1);
    if (length <= 64) {
      let i = 0;
      for (; i < length; ++i) {
        const c = text.charCodeAt(i);
        if (c >= 0x80) break;
        HEAPU8[scratch + i] = c;
      }
      if (i === length) return length;
    }
    return encoder.encodeInto(text, HEAPU8.subarray(scratch, scratch + 3 * length)).written;
  }

  // The reply's text; ASCII for every answer but a record or an error.
  function replyText() {
    const at = replyAt();
    const start = HEAPU32[at], bytes = HEAPU32[at + 1];
    // TextDecoder's cost is some 60 ns whatever the length, a loop's grows with it.
    if (bytes > 12) return utf8.decode(HEAPU8.subarray(start, start + bytes));
    let text = '';
    for (let i = start; i < start + bytes; ++i) text += String.fromCharCode(HEAPU8[i]);
    return text;
  }

  // The failure a call reported, thrown.
  function fail(status) {
    if (status === kFailed) throw new MorvaneError(replyText(), codes[HEAP32[replyAt() + 2]]);
    throw new RangeError('morvane: out of memory');
  }

  function textOf(status) {
    if (status !== kText) fail(status);
    return replyText();
  }

  function typeName(value) {
    return value === null ? 'null' : typeof value;
  }

  function checkOptions(options, name) {
    if (options !== undefined && (typeof options !== 'object' || options === null)) {
      throw new TypeError(`morvane.${name}: options must be an object, not ${typeName(options)}`);
    }
  }

  // options.digits packed a byte a digit, as the module reads a set; 0 for the window's own.
  let lastDigits = '+0-', lastPacked = 0;
  function setOf(options, name) {
    checkOptions(options, name);
    const digits = options === undefined ? undefined : options.digits;
    if (digits === undefined || digits === lastDigits) return digits === undefined ? 0 : lastPacked;
    if (typeof digits !== 'string') {
      throw new TypeError(`morvane.${name}: options.digits must be a string of three characters, ` +
                          `such as "10T", not ${typeName(digits)}`);
    }
    let packed = -1;
    if (digits.length === 3) {
      const a = digits.charCodeAt(0), b = digits.charCodeAt(1), c = digits.charCodeAt(2);
      if (a < 0x80 && b < 0x80 && c < 0x80) packed = a | (b << 8) | (c << 16);
    }
    // Not three bytes: the module says why, as it does for three that make no set.
    if (packed < 0) {
      const bytes = put(digits);
      fail(_MorvaneSetError(scratch, bytes));
    }
    if (packed === 0) packed = 1 << 24;  // three NULs are no set; 0 would be the default
    lastDigits = digits;
    lastPacked = packed;
    return packed;
  }

  function widthOf(options, name) {
    const width = options === undefined ? undefined : options.width;
    if (width === undefined) return 0;
    if (typeof width !== 'number') {
      throw new TypeError(`morvane.${name}: options.width must be a number, not ${typeName(width)}`);
    }
    if (!Number.isInteger(width) || width < 1 || width > kMostWidth) {
      throw new RangeError(`morvane.${name}: options.width must be a whole number from 1 to ` +
                           `${kMostWidth}, not ${width}`);
    }
    return width;
  }

  function unsafe(name, n) {
    return new RangeError(`morvane.${name}: ${n} is not a safe integer (beyond ±(2^53 − 1) a ` +
                          `Number has lost digits); pass a BigInt or a string`);
  }

  // The digits of a BigInt.
  function bigDigits(n, set, width) {
    if (n >= int64Least && n <= int64Most) return textOf(_MorvaneDigitsOf(n, set, width));
    if (tooLarge === null) {
      tooLarge = BigInt(1) << BigInt(16000000);
      tooSmall = -tooLarge;
    }
    if (n >= tooLarge || n <= tooSmall) fail(_MorvaneTooLarge());
    const negative = n < 0;
    const hex = n.toString(16);
    const bytes = put(negative ? hex.slice(1) : hex);
    return textOf(_MorvaneDigitsOfHex(scratch, bytes, negative, set, width));
  }

  function toTernary(n, options) {
    const set = setOf(options, 'toTernary');
    const width = widthOf(options, 'toTernary');
    switch (typeof n) {
      case 'bigint':
        return bigDigits(n, set, width);
      case 'number':
        if (!Number.isSafeInteger(n)) throw unsafe('toTernary', n);
        return textOf(_MorvaneDigitsOf(BigInt(n), set, width));
      case 'string': {
        const bytes = put(n);
        return textOf(_MorvaneDigitsOfText(scratch, bytes, set, width));
      }
      default:
        throw new TypeError(`morvane.toTernary: n must be a bigint, a number or a string, not ${typeName(n)}`);
    }
  }

  function fromTernary(digits, options) {
    if (typeof digits !== 'string') {
      throw new TypeError(`morvane.fromTernary: digits must be a string, not ${typeName(digits)}`);
    }
    const set = setOf(options, 'fromTernary');
    const bytes = put(digits);
    const value = _MorvaneValueOf(scratch, bytes, set);
    const status = HEAP32[replyAt() + 3];
    if (status === kValue) return value;
    const hex = textOf(status);
    return hex.charCodeAt(0) === 45 ? -BigInt('0x' + hex.slice(1)) : BigInt('0x' + hex);
  }

  // One of morvane-solve's JSON records, parsed.
  function record(call, text, set) {
    const bytes = put(text);
    return JSON.parse(textOf(call(scratch, bytes, set)));
  }

  function entryText(name, entry) {
    if (typeof entry !== 'string') {
      throw new TypeError(`morvane.${name}: the entry must be a string, not ${typeName(entry)}`);
    }
    return entry;
  }

  function solve(entry, options) {
    return record(_MorvaneSolve, entryText('solve', entry), setOf(options, 'solve'));
  }

  function working(n, options) {
    let entry = n;
    if (typeof n === 'bigint') {
      entry = n.toString();
    } else if (typeof n === 'number') {
      if (!Number.isSafeInteger(n)) throw unsafe('working', n);
      entry = String(n);
    } else if (typeof n !== 'string') {
      throw new TypeError(`morvane.working: n must be a bigint, a number or a string, not ${typeName(n)}`);
    }
    return record(_MorvaneWorking, entry, setOf(options, 'working'));
  }

  function calculate(expression, options) {
    return record(_MorvaneCalculate, entryText('calculate', expression), setOf(options, 'calculate'));
  }

  return { toTernary, fromTernary, working, calculate, solve };
})();
