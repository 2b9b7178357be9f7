// What a TypeScript program writes against the package, shared by the consumers of each module
// kind: every function and type in use, and with @ts-expect-error the misuses the declarations
// must refuse (tsc fails where one of them is accepted).
import type * as Morvane from 'morvane';

export async function uses(morvane: typeof Morvane): Promise<string[]> {
  const { init, toTernary, fromTernary, working, calculate, solve, MorvaneError, version } = morvane;
  const ready: Promise<void> = init();
  await ready;
  const options: Morvane.ToTernaryOptions = { digits: '10T', width: 300 };
  const digits: string = toTernary(10n ** 100n, options);
  const back: bigint = fromTernary(digits, { digits: '10T' });
  const fromNumber: string = toTernary(100) + toTernary('0x1F');
  const record: Morvane.SolveRecord = solve('100', { digits: '10i' });
  const result: string | null = record.result;
  const calc: Morvane.CalculationRecord = calculate('2 ^ 10');
  const step: Morvane.CalculationStep | undefined = calc.operations[0];
  const value: string | null = calc.value;
  const terms: string[] = working(back).working;
  let failure: Morvane.ErrorCode | undefined;
  try {
    toTernary('12a');
  } catch (e) {
    if (e instanceof MorvaneError) failure = e.code;
  }

  // @ts-expect-error digits are text
  fromTernary(5);
  // @ts-expect-error there is no option "digit"
  toTernary(5, { digit: '10T' });
  // @ts-expect-error a width is a number
  toTernary(5, { width: '8' });
  // @ts-expect-error fromTernary has no width
  fromTernary('+', { width: 3 });
  // @ts-expect-error the value is a bigint, not a number
  const asNumber: number = fromTernary('+');
  // @ts-expect-error an entry is text
  solve(100n);
  // @ts-expect-error a record's result may be null
  const sure: string = record.result;
  // @ts-expect-error the codes are the library's
  const code: Morvane.ErrorCode = 'Overflow';
  // @ts-expect-error init() gives nothing
  const n: Promise<number> = init();
  // @ts-expect-error the version is read-only
  morvane.version = '2';

  return [version, digits, fromNumber, result ?? '', step?.operator ?? '', value ?? '', terms[0] ?? '',
          failure ?? '', String(asNumber), sure, code, String(n)];
}
