// The declarations of the morvane package, for every entry point ("morvane", "morvane/inline"),
// imported or required.

/** The kinds of failure the library tells apart. */
export type ErrorCode =
  | 'NotANumber'
  | 'BeyondWindow'
  | 'Width'
  | 'InvalidDigit'
  | 'DivisionByZero'
  | 'Limit'
  | 'Syntax'
  | 'NegativeExponent'
  | 'OutOfRange';

/**
 * A failure the library reports: `message` is the text morvane-solve shows for it, `code` its
 * kind. A wrong type of argument is a `TypeError` instead, and a `Number` that is not a safe
 * integer a `RangeError`.
 */
export declare class MorvaneError extends Error {
  constructor(message: string, code: ErrorCode);
  readonly name: 'MorvaneError';
  readonly code: ErrorCode;
}

/** The digits a number is written in. */
export interface DigitOptions {
  /**
   * The characters for +1, 0 and −1, as morvane-solve's --symbols: "+0-" (the default), "10T",
   * "10i", "10Z", or any three printable ASCII characters no two of which read alike. A letter is
   * read in lower case too ("11t01" in "10T").
   */
  digits?: string;
}

/** How toTernary writes its digits. */
export interface ToTernaryOptions extends DigitOptions {
  /**
   * Exactly this many digits (1 to 16,777,216), padded with zeros on the left; a value that
   * needs more is a MorvaneError of code "Width".
   */
  width?: number;
}

/** morvane-solve --json's record of one entry, as JSON.parse reads it. */
export interface SolveRecord {
  /** The entry as given. */
  entry: string;
  /** The working, powers in decimal, one line each, the header ("100 =") first. */
  working: string[];
  /** The same terms as powers of three (" + 3^4"), the header first. */
  powers: string[];
  /** The result field's digits: 40 of them where the value fits, "???" for zero; null when refused. */
  result: string | null;
  /** The digits without leading zeros, in the set asked for; null when refused. */
  digits: string | null;
  /** The error report's text; null when there is none. */
  error: string | null;
}

/** One operation of a calculation, its numbers in decimal. */
export interface CalculationStep {
  /**
   * The operator as written: "+", "-", "*", "/", "%", "^", "<=>", "<<", ">>", "-" alone for a
   * negation, or a function's name ("gcd").
   */
  operator: string;
  /** One operand for a negation, the left and the right for another operator, a function's. */
  operands: string[];
  result: string;
}

/** morvane-solve --calc --json's record of an expression. */
export interface CalculationRecord extends SolveRecord {
  /** Each operation in the order computed. */
  operations: CalculationStep[];
  /** Only for an entry of several expressions parted by ';': each one's value, in decimal. */
  values?: string[];
  /** The expression's value in decimal; null when it failed. */
  value: string | null;
}

/**
 * Loads the WebAssembly module. Call it once, and await it, before any other function; every
 * call after the first gives the same promise.
 */
export declare function init(): Promise<void>;

/**
 * The balanced-ternary digits of `n`, most significant first, without leading zeros ("0" for
 * zero), exact at any size below 2^16,000,000. A string is read as the library reads a number:
 * an optional sign, then decimal, hexadecimal after "0x" or "$" (a magnitude), or balanced
 * ternary after "0t"; nothing else, not even a blank. A Number must be a safe integer.
 */
export declare function toTernary(n: bigint | number | string, options?: ToTernaryOptions): string;

/** The value of balanced-ternary digits of any length; leading zeros are allowed. */
export declare function fromTernary(digits: string, options?: DigitOptions): bigint;

/**
 * The working of a number of any size: morvane-solve --any-size --json's record of the entry,
 * of a BigInt or Number in decimal. A record longer than 16 MiB, as the working of a value of
 * some thousands of digits would be, is refused with a MorvaneError of code "Limit".
 */
export declare function working(n: bigint | number | string, options?: DigitOptions): SolveRecord;

/**
 * An integer expression computed exactly, step by step: morvane-solve --calc --json's record.
 * Operators + - * / % ^ and parentheses; / and % round down, as Python's // and % do.
 */
export declare function calculate(expression: string, options?: DigitOptions): CalculationRecord;

/** The window's SOLVE on an entry, exactly: morvane-solve --json's record. */
export declare function solve(entry: string, options?: DigitOptions): SolveRecord;

/** The package's version, which is the library's. */
export declare const version: string;
