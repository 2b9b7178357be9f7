// The workbench's case table, shared by the module's check under node and the page's in the
// browsers: each mode, the window's range and past it, each digit set, widths, errors, and
// entries up to 10,000 digits. Long entries are drawn from a fixed seed.
//   { name, mode: 'to' | 'from' | 'calc', entry, symbols = '+0-', width = 0 }

import { xorshift64 } from './xorshift.mjs';

export const SETS = ['+0-', '10T', '10i', '10Z'];

const next = xorshift64(0x2545f4914f6cdd1dn);
const draw = (n, alphabet) => Array.from({ length: n }, () => alphabet[Number(next() % BigInt(alphabet.length))]).join('');
const decimal = (n) => draw(1, '123456789') + draw(n - 1, '0123456789');
const trits = (n, set = '+0-') => draw(1, set[0] + set[2]) + draw(n - 1, set);

export const big = {
  decimal10000: decimal(10000),
  decimal1000: decimal(1000),
  decimal5000: decimal(5000),
  hex2000: draw(1, '123456789ABCDEF') + draw(1999, '0123456789abcdefABCDEF'),
  trits21000: trits(21000),
  trits3000: trits(3000, '10T'),
};

// An entry as a case's name quotes it: a long one by its ends and its length.
const quoted = (entry) => JSON.stringify(entry.length > 40 ? `${entry.slice(0, 16)}…${entry.slice(-16)} (${entry.length})` : entry);

export const cases = [
  // To balanced ternary: the window's own range, as the window converts it.
  ...['100', '-100', '0', '1', '$1F', '-$10', '0x1F', '  42', '+5', '007', '4052555153018976512',
      '$FFFFFFFFFFFFFFFF', '-$8000000000000000', '$8000000000000000'].map((entry) => ({ entry })),
  // Refused, before any line or after the header's.
  ...['12a', '   ', '-', '$', '1.5', '<b>1</b>', '12 ', '\u202e12'].map((entry) => ({ entry })),
  // Past the window's range, where GMP converts.
  ...['4052555153018976513', '-4052555153018976513', '9223372036854775807', '9223372036854775808',
      '-9223372036854775808', '18446744073709551615', '18446744073709551616', '$10000000000000000',
      `1${'0'.repeat(40)}`, `-${'9'.repeat(60)}`, `$${'0'.repeat(5000)}FFFFFFFFFFFFFFFF`,
      `${'0'.repeat(5000)}5`].map((entry) => ({ entry })),
  { name: '1,000 digits', entry: big.decimal1000 },
  { name: '-5,000 digits', entry: `-${big.decimal5000}` },
  { name: '10,000 digits', entry: big.decimal10000 },
  { name: '2,000 hexadecimal digits', entry: `0x${big.hex2000}` },
  // Digit sets and widths.
  { entry: '100', symbols: '10T' },
  { entry: '-100', symbols: '10i' },
  { entry: big.decimal1000, symbols: '10Z' },
  { entry: '100', width: 12 },
  { entry: '100', width: 5 },
  { entry: '100', width: 4 },
  { entry: '4052555153018976513', width: 5 },
  { entry: '-4052555153018976513', symbols: '10T', width: 60 },
  { name: '10,000 digits to 21,000 places', entry: big.decimal10000, width: 21000 },
  // From balanced ternary.
  ...['++-0+', '--+0-', '???', '0', '+', '-', '000++-0+', `+${'0'.repeat(40)}`, `-${'+'.repeat(45)}`,
      '++a', '', ' ++'].map((entry) => ({ mode: 'from', entry })),
  { mode: 'from', entry: '11T01', symbols: '10T' },
  { mode: 'from', entry: '11t01', symbols: '10T' },
  { mode: 'from', entry: 'z1Z0', symbols: '10Z' },
  { mode: 'from', entry: '++-0+', symbols: '10T' },
  { mode: 'from', name: '3,000 digits 10T', entry: big.trits3000, symbols: '10T' },
  { mode: 'from', name: '21,000 digits', entry: big.trits21000 },
  // Calculations.
  ...['1+2', '0t+-0++0+ * (-436 - 0t+-++-)', '-7 / 2', '-7 % 2', '7 % -2', '2^64', '2^200 - 1',
      '(2^64+1)*(2^64-1)', '-(5+0)', '-(5)', '$FFFFFFFFFFFFFFFF + 1', '0x10 * -2', '3^20000 - 3^19999',
      '10^9999', '1/0', '2^-1', '1 +', '(1', '', '2^3^2', '  7  ', '0t', '0t+- - 0t-+',
      '3^3^3^3^3', '1 + 2; ans * 3 # comment', '1; 2; 3', '# a comment alone', '2 * 3; 1/0',
      '2^70; ans * ans;'].map((entry) => ({ mode: 'calc', entry })),
  { mode: 'calc', entry: '0t1T0 * 3', symbols: '10T' },
  { mode: 'calc', entry: '2^100', symbols: '10i', width: 70 },
  { mode: 'calc', entry: '2^100', width: 10 },
  { mode: 'calc', entry: '5 * 5', width: 10 },
].map((c) => ({ mode: 'to', symbols: SETS[0], width: 0, ...c,
                name: c.name ?? `${c.mode ?? 'to'} ${quoted(c.entry)}${c.symbols ? ` ${c.symbols}` : ''}${c.width ? ` width ${c.width}` : ''}` }));

// morvane-solve's options for a case in a format: 'digits', 'json' or 'text'.
export function solveOptions(c, format) {
  const options = { to: ['--any-size'], from: ['--from-ternary', '--any-size'], calc: ['--calc'] }[c.mode]
    .concat('--full-working');
  if (format === 'digits') options.push('--digits');
  if (format === 'json') options.push('--json');
  if (c.symbols !== SETS[0]) options.push(`--symbols=${c.symbols}`);
  // --width counts balanced-ternary digits: not for the human format, nor for a decimal result.
  if (c.width && format !== 'text' && !(c.mode === 'from' && format === 'digits')) options.push(`--width=${c.width}`);
  return [...options, '--', c.entry];
}

// A text as an error quotes a long entry: its first 64 bytes, cut where a character starts.
export function shortened(text) {
  const bytes = Buffer.from(text);
  if (bytes.length <= 64) return text;
  let end = 64;
  while (end > 0 && (bytes[end] & 0xc0) === 0x80) --end;
  return `${bytes.subarray(0, end).toString()}...`;
}
