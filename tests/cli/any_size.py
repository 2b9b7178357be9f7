"""morvane-solve --any-size, --from-ternary --any-size, --width and --calc against Python's own
integers, an oracle that shares no code with the program.
Usage: any_size.py MORVANE_SOLVE [CLASS]...   (AnySize, BoundedWorking, EntryFile, FromTernary, Width, OutOfMemory, Calc)"""

import concurrent.futures
import decimal
import itertools
import json
import os
import random
import re
import resource
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from ternary_oracle import balanced  # noqa: E402

sys.set_int_max_str_digits(0)
SOLVE = sys.argv.pop(1)
LARGEST = 4052555153018976512
SETS = {"+0-": "+0-", "10T": "10T", "10i": "10i", "10Z": "10Z"}


def run(args, stdin=""):
    result = subprocess.run([SOLVE, *args], input=stdin.encode(), capture_output=True)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def value(digits, symbols="+0-"):
    plus, zero, minus = symbols
    v = 0
    for c in digits:
        v = 3 * v + {plus: 1, zero: 0, minus: -1}[c.upper() if c.upper() in (plus, minus) else c]
    return v


def spelled(digits, symbols):
    return digits.translate(str.maketrans("+0-", symbols))


def working(header, n, from_ternary=False):
    """The two lists, as the window writes them."""
    d = balanced(n)
    rows = [(header + " =", header + " =")]
    if n == 0:
        rows.append(("0", "???"))
    for i, c in enumerate(d):
        k = len(d) - 1 - i
        if c != "0":
            rows.append((f" {c} {3 ** k}", f" {c} 3^{k}"))
    return rows


def human(header, n, from_ternary=False):
    rows = working(header, n)
    width = max(len(w) for w, _ in rows)
    lines = [w + " " * (width - len(w) + 4) + p for w, p in rows]
    d = balanced(n)
    result = str(n) if from_ternary else "???" if n == 0 else d.rjust(40, "0")
    return "\n".join(lines) + "\nResult: " + result + "\n"


def entries_beyond():
    """(entry text, its value): the window's edge, 64 and more bits, far beyond, each form."""
    table = [(str(LARGEST + 1), LARGEST + 1), (str(-LARGEST - 1), -LARGEST - 1),
             (str(2 ** 63 - 1), 2 ** 63 - 1), (str(-2 ** 63), -2 ** 63), (str(2 ** 63), 2 ** 63),
             (str(2 ** 64 + 1), 2 ** 64 + 1), (str((3 ** 40 - 1) // 2), (3 ** 40 - 1) // 2),
             (str((3 ** 40 - 1) // 2 + 1), (3 ** 40 - 1) // 2 + 1), (str(-(3 ** 40 - 1) // 2), -(3 ** 40 - 1) // 2),
             # A 64-bit pattern, whose value a sign negates: exactly, where the window wraps.
             ("$8000000000000000", -2 ** 63), ("-$8000000000000000", 2 ** 63), ("-0x08000000000000000", 2 ** 63),
             ("+$8000000000000000", -2 ** 63), ("-$8000000000000001", 2 ** 63 - 1),
             ("0x7FFFFFFFFFFFFFFF", 2 ** 63 - 1), ("$10000000000000000", 2 ** 64),
             ("-0X1" + "f" * 40, -int("1" + "f" * 40, 16)), ("   +" + "9" * 30, int("9" * 30)),
             ("-" + "0" * 5000 + "7", -7), ("0" * 5000, 0), (" " * 5000 + "12", 12),
             # Runs of zero digits longer than the 40 places of a 64-bit power of three.
             (str(3 ** 100 + 1), 3 ** 100 + 1), (str(-3 ** 200 + 3 ** 159 - 3 ** 41), -3 ** 200 + 3 ** 159 - 3 ** 41),
             # Runs of thousands, on either side of where a power is raised anew rather than divided down.
             (str(3 ** 4000 + 1), 3 ** 4000 + 1), (str(3 ** 4001 - 1), 3 ** 4001 - 1),
             (str(-3 ** 9000 + 3 ** 4500 - 2), -3 ** 9000 + 3 ** 4500 - 2)]
    rng = random.Random(27)
    for digits in (20, 21, 25, 40, 100, 300):
        for _ in range(8):
            n = rng.randrange(10 ** (digits - 1), 10 ** digits)
            n = -n if rng.random() < 0.5 else n
            table.append((str(n), n))
            if rng.random() < 0.3:
                table.append((("-" if n < 0 else "") + "$" + format(abs(n), "X"), n if abs(n) >= 2 ** 64 else None))
    return [(e, v) for e, v in table if v is not None]


class AnySize(unittest.TestCase):
    def test_beyond_the_window_every_form_matches_python(self):
        entries = entries_beyond()
        stdin = "".join(e + "\n" for e, _ in entries)
        for symbols in SETS:
            status, out, err = run(["--any-size", "--json", "--symbols=" + symbols], stdin)
            self.assertEqual((status, err), (0, ""))
            records = [json.loads(line) for line in out.splitlines()]
            self.assertEqual(len(records), len(entries))
            for (entry, n), record in zip(entries, records):
                with self.subTest(entry=entry[:40], symbols=symbols):
                    d = balanced(n)
                    rows = working(entry, n)
                    self.assertEqual(record["entry"], entry)
                    self.assertEqual(record["working"], [w for w, _ in rows])
                    self.assertEqual(record["powers"], [p for _, p in rows])
                    self.assertEqual(record["result"], "???" if n == 0 else d.rjust(40, "0"))
                    self.assertEqual(record["digits"], spelled(d, symbols))
                    self.assertIsNone(record["error"])
            status, out, _ = run(["--any-size", "--digits", "--symbols=" + symbols], stdin)
            self.assertEqual(out, "".join(spelled(balanced(n), symbols) + "\n" for _, n in entries))
        status, out, _ = run(["--any-size"], stdin)
        self.assertEqual(out, "\n".join(human(e, n) for e, n in entries))

    def test_far_beyond_the_digits_match_python(self):
        rng = random.Random(2027)
        entries = [10 ** 10000, -(10 ** 10000) + 1, 3 ** 20000, -(3 ** 20000 - 1) // 2]
        entries += [rng.randrange(10 ** (k - 1), 10 ** k) * rng.choice((-1, 1)) for k in (1000, 5000, 40000)]
        status, out, err = run(["--any-size", "--digits"], "".join(f"{n}\n" for n in entries))
        self.assertEqual((status, err), (0, ""))
        for n, line in zip(entries, out.splitlines()):
            self.assertEqual(line, balanced(n), f"{str(n)[:30]}... ({len(str(n))} digits)")

    def test_the_window_range_gives_the_same_bytes(self):
        rng = random.Random(1)
        entries = ["0", "-0", "+5", "  17", "$FFFFFFFFFFFFFFFF", "-$1F", "0x10", "12a", "", " ", "-",
                   str(LARGEST), str(-LARGEST), str(LARGEST - 1), "9007199254740993",
                   "$0000000000000000001", "1 ", "\x1b[31m", "-4052555153018976512"]
        for _ in range(6000):
            bits = rng.randint(1, 62)
            n = min(rng.getrandbits(bits), LARGEST) * rng.choice((-1, 1))
            form = rng.random()
            entries.append(str(n) if form < 0.7 else ("-" if n < 0 else "") + rng.choice(("$", "0x")) +
                           format(abs(n), "x" if form < 0.85 else "X"))
        stdin = "".join(e + "\n" for e in entries)
        for options in ([], ["--json"], ["--digits"], ["--json", "--symbols=10T"], ["--digits", "--symbols=10i"],
                        ["--symbols=10Z"], ["--digits", "--width=45"], ["--json", "--width=20"]):
            with self.subTest(options=options):
                self.assertEqual(run(options, stdin), run(["--any-size", *options], stdin))
        ternary = ["+-0", "0" * 40, "+" * 40, "???", "1T", "+-x", ""]
        stdin = "".join(e + "\n" for e in ternary)
        for options in (["--from-ternary"], ["--from-ternary", "--json"], ["--from-ternary", "--digits"]):
            with self.subTest(options=options):
                self.assertEqual(run(options, stdin)[1:], run(["--any-size", *options], stdin)[1:])

    def test_the_cap_is_named_and_the_batch_goes_on(self):
        status, out, err = run(["--any-size", "--digits"], "9" * 4000001 + "\n5\n")
        self.assertEqual((status, out, err), (1, "\n+--\n", "morvane-solve: entry 1 is longer than 4000000 characters\n"))

    def test_a_failure_line_quotes_a_long_entry_by_its_start(self):
        nines = "9" * 100000
        cases = [(["--any-size", "--digits"], nines + "x", f"'{nines[:64]}...' is not a valid integer value."),
                 (["--calc", "--digits"], nines + "/0", f"'{nines[:64]}...': division by zero at character 100001"),
                 (["--calc", "--digits"], "\u00e9" * 40 + "1", "'" + "\u00e9" * 32 + "...': unexpected '\u00e9' at character 1"),
                 (["--calc", "--digits"], "1+\x1b" + "9" * 70, "'1+\\x1b" + "9" * 61 + "...': unexpected '\\x1b' at character 3"),
                 # Quoted, an expression of spaces alone reads as one.
                 (["--calc", "--digits"], " \t ", "' \\t ': the expression ends too soon")]
        for args, entry, line in cases:
            with self.subTest(entry=entry[:10], args=args):
                status, out, err = run(args, entry + "\n")
                self.assertEqual((status, out, err), (1, "\n", f"morvane-solve: {line}\n"))


def power_of_three_digits(k):
    """The decimal digits of 3^k, from its logarithm: Python's str() of millions of digits takes minutes."""
    with decimal.localcontext() as context:
        context.prec = 40
        return int(k * decimal.Decimal(3).log10()) + 1


def summary(header, digits):
    """What the default format gives of a working past 4,000,000 bytes, from the value's digits."""
    powers = [len(digits) - 1 - i for i, c in enumerate(digits) if c != "0"]
    signs = [c for c in digits if c != "0"]
    width = max(len(header) + 2, 3 + power_of_three_digits(powers[0]))
    size = len(powers) * (width + 4) + sum(6 + len(str(k)) for k in powers)
    lines = [f"{header} =", f" {signs[0]} 3^{powers[0]}"]
    if len(powers) > 2:
        lines.append(f" ... {len(powers) - 2} more terms")
    if len(powers) > 1:
        lines.append(f" {signs[-1]} 3^{powers[-1]}")
    noun = "term" if len(powers) == 1 else "terms"
    lines.append(f"The working of {len(powers)} {noun} ({size} bytes) is shortened; --full-working shows it.")
    return lines, size


class BoundedWorking(unittest.TestCase):
    def test_a_short_line_writes_a_summary_of_its_working(self):
        # 30 TB of working in full: the default format sums it up, the digits stay whole.
        status, out, err = run(["--calc", "10^4816479"])
        self.assertEqual((status, err), (0, ""))
        lines = out.split("\n")
        digits = lines[-2].removeprefix("Result: ")
        wanted, size = summary(lines[1][:-2], digits)
        self.assertEqual(lines[1:-2], wanted)
        self.assertGreater(size, 3 * 10 ** 13)
        self.assertEqual(len(lines), 8, [line[:60] for line in lines])
        # The step line and the header hold the value, the Result line its digits; the working
        # itself is a few lines.
        print(f"10^4816479: {len(out)} bytes", file=sys.stderr)
        status, out, err = run(["--calc", "--json", "10^4816479"])
        record = json.loads(out)
        self.assertEqual((record["working_terms"], record["powers"]), (len(digits) - digits.count("0"),
                                                                        [wanted[0], wanted[1], wanted[3]]))
        self.assertEqual([line[:3] for line in record["working"]], ["100", " + ", " + "])
        self.assertEqual((record["working"][0], len(record["working"][1]), record["working"][2]),
                         (wanted[0], 3 + power_of_three_digits(len(digits) - 1), wanted[3][:3] + str(3 ** int(wanted[3][5:]))))
        self.assertEqual(record["digits"], digits)

    def test_a_million_digit_entry(self):
        rng = random.Random(38)
        entry = str(rng.randint(1, 9)) + "".join(rng.choices("0123456789", k=999999))
        status, digits, _ = run(["--any-size", "--digits"], entry + "\n")
        digits = digits.rstrip("\n")
        status, out, err = run(["--any-size"], entry + "\n")
        self.assertEqual((status, err), (0, ""))
        wanted, _ = summary(entry, digits)
        self.assertEqual(out, "\n".join(wanted) + f"\nResult: {digits}\n")
        status, out, err = run(["--any-size", "--json"], entry + "\n")
        record = json.loads(out)
        self.assertEqual((record["powers"], record["working_terms"], record["digits"]),
                         ([wanted[0], wanted[1], wanted[3]], len(digits) - digits.count("0"), digits))

    def test_at_and_past_the_bound(self):
        # One term, 3^k: its one row is the power's digits, " + " and four spaces, then " + 3^k"
        # and its newline; at 3,999,980 digits that is 4,000,000 bytes, the most shown in full.
        for digits, shortened in ((3999980, False), (3999981, True)):
            k = next(k for k in itertools.count(int((digits - 1) / 0.47712125472) - 2)
                     if power_of_three_digits(k) == digits)
            with self.subTest(digits=digits):
                for args in (["--calc"], ["--calc", "--full-working"]):
                    status, out, err = run(args, f"3^{k}\n")
                    lines = out.split("\n")
                    self.assertEqual((status, err), (0, ""))
                    self.assertEqual(len(lines[1].split(" =")[0]), digits)  # the value
                    if shortened and "--full-working" not in args:
                        self.assertEqual(lines[2:-2], summary(lines[1][:-2], "+" + "0" * k)[0][1:])
                    else:
                        row = lines[2]
                        self.assertEqual(len(row) + 1, 4000000 + (digits - 3999980))
                        self.assertEqual((row[:3], row[-16:], len(lines)), (" + ", f"     + 3^{k}", 5))


class EntryFile(unittest.TestCase):
    def test_a_file_of_entries(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "entries")
            with open(path, "w") as f:
                f.write("# the task\n0t+-0++0+ * (-436 - 0t+-++-)\n\n   \t\n  # 5\n2^70\r\n1/0\n")
            fifo = os.path.join(folder, "fifo")
            os.mkfifo(fifo)
            cases = [(["--calc", "--digits", "--file", path], "", 1, f"----0+--0++0\n{balanced(2 ** 70)}\n\n",
                      "morvane-solve: '1/0': division by zero at character 2\n"),
                     (["--calc", "--digits", "-f", "-"], "7\n#\n", 0, "+-+\n", ""),
                     # Without --calc each line is an entry, as from standard input.
                     ([f"-f{path}", "--digits"], "", 1, "\n" * 7, None),
                     (["--digits", f"--file={path}", "12"], "", 2, "", "morvane-solve: --file and entries cannot be used "
                      "together\nTry 'morvane-solve --help'.\n"),
                     (["--file", os.path.join(folder, "none")], "", 2, "",
                      f"morvane-solve: {folder}/none: No such file or directory\n"),
                     (["--calc", "--file", folder], "", 2, "", f"morvane-solve: {folder}: Is a directory\n"),
                     # Nobody writes to the FIFO: an empty file, at once.
                     (["--calc", "--file", fifo], "", 0, "", "")]
            for args, stdin, *wanted in cases:
                with self.subTest(args=args):
                    got = list(run(args, stdin))
                    if wanted[-1] is None:
                        got[-1] = None
                    self.assertEqual(got, wanted)


class FromTernary(unittest.TestCase):
    def test_from_ternary_reads_any_length(self):
        rng = random.Random(3)
        cases = []
        for length in (41, 42, 100, 1000, 30000):
            for symbols in ("+0-", "10T"):
                digits = "".join(rng.choice(symbols) for _ in range(length))
                cases.append((symbols, digits.lower() if symbols == "10T" and length == 100 else digits))
        for symbols, digits in cases:
            with self.subTest(symbols=symbols, length=len(digits)):
                n = value(digits, symbols)
                status, out, err = run(["--any-size", "--from-ternary", "--digits", "--symbols=" + symbols], digits)
                self.assertEqual((status, out, err), (0, f"{n}\n", ""))
                if len(digits) <= 100:
                    status, out, _ = run(["--any-size", "--from-ternary", "--json", "--symbols=" + symbols], digits)
                    record = json.loads(out)
                    self.assertEqual(record["result"], str(n))
                    self.assertEqual(record["digits"], spelled(balanced(n), symbols))
                    self.assertEqual(record["working"][1:], [w for w, _ in working(digits, n)[1:]])
                    status, out, _ = run(["--any-size", "--from-ternary", "--symbols=" + symbols], digits)
                    self.assertEqual(out, human(digits, n, from_ternary=True))
        status, _, err = run(["--any-size", "--from-ternary"], "+" * 41 + "x\n")
        self.assertEqual((status, err), (1, "morvane-solve: '" + "+" * 41 + "x' is not a valid balanced-ternary number.\n"))

    def test_round_trips_at_any_size(self):
        # Texts, never Python integers: Python turns a million digits into an int in quadratic time.
        rng = random.Random(4)
        texts = [rng.choice(("", "-")) + str(rng.randint(1, 9)) + "".join(rng.choices("0123456789", k=k - 1))
                 for k in (20, 500, 100000, 1000000)]
        stdin = "".join(t + "\n" for t in texts)
        for symbols in ("+0-", "10T"):
            status, digits, err = run(["--any-size", "--digits", "--symbols=" + symbols], stdin)
            self.assertEqual((status, err), (0, ""))
            status, back, err = run(["--any-size", "--from-ternary", "--digits", "--symbols=" + symbols], digits)
            self.assertEqual((status, err), (0, ""))
            self.assertTrue(back == stdin, f"{symbols}: {len(back)} bytes back for {len(stdin)}")


    def test_the_cap_reaches_the_digits_of_the_largest_value(self):
        # The largest value any way writes, 2^16000000 - 1, back from its 10,094,877 digits; the
        # cap of --from-ternary --any-size at its edge and past it.
        status, digits, err = run(["--calc", "--digits"], "(2^15999999 - 1) * 2 + 1\n")
        self.assertEqual((status, err, len(digits) - 1), (0, "", 10094877))
        status, back, err = run(["--any-size", "--from-ternary", "--digits"], digits)
        self.assertEqual((status, err), (0, ""))
        back = back.rstrip("\n")
        # Its first digits from its logarithm and its last from a modular power: Python's str()
        # of 16 million bits would take minutes.
        decimal.getcontext().prec = 40
        exponent = decimal.Decimal(16000000) * decimal.Decimal(2).log10()
        first = str(int(10 ** (exponent - int(exponent) + 7)))
        self.assertEqual((back[:8], back[-8:], len(back)),
                         (first, str(pow(2, 16000000, 10 ** 8) - 1), 4816480))
        edge = "0" * 10099999 + "+"
        status, out, err = run(["--any-size", "--from-ternary", "--digits"], f"{edge}\n0{edge}\n-\n")
        self.assertEqual((status, out, err), (1, "1\n\n-1\n",
                                              "morvane-solve: entry 2 is longer than 10100000 characters\n"))
        # Digits of a value past the cap, within the cap on characters.
        status, out, err = run(["--any-size", "--from-ternary", "--digits"], "+" * 10094880 + "\n")
        self.assertEqual((status, out), (1, "\n"))
        self.assertEqual(err, "morvane-solve: " + "+" * 64 + "...: the value would be 2^16000000 or more\n")


class Width(unittest.TestCase):
    def test_width(self):
        cases = [(["--digits", "--width=5"], "100\n-1\n", 0, "++-0+\n0000-\n", ""),
                 (["--digits", "--width=4", "--symbols=10T"], "100\n2\n", 1, "\n001T\n",
                  "morvane-solve: '100' needs 5 digits, more than --width=4\n"),
                 (["--any-size", "--digits", "--width=41"], f"{LARGEST + 1}\n", 0, "0" + balanced(LARGEST + 1) + "\n", ""),
                 (["--any-size", "--digits", "--width=40"], f"{3 ** 45}\n", 1, "\n",
                  f"morvane-solve: '{3 ** 45}' needs 46 digits, more than --width=40\n"),
                 (["--from-ternary", "--json", "--width=3"], "+\n", 0,
                  '{"entry": "+", "working": ["+ =", " + 1"], "powers": ["+ =", " + 3^0"], "result": "1", '
                  '"digits": "00+", "error": null}\n', ""),
                 (["--width=0"], "", 2, "", "morvane-solve: invalid width '0' (a whole number from 1 to 10100000)\n"
                  "Try 'morvane-solve --help'.\n"),
                 (["--width=10100001", "--digits"], "", 2, "", "morvane-solve: invalid width '10100001' (a whole "
                  "number from 1 to 10100000)\nTry 'morvane-solve --help'.\n"),
                 (["--width=10100000", "--digits", "--symbols=10T"], "-1\n", 0, "0" * 10099999 + "T\n", ""),
                 (["--from-ternary", "--digits", "--width=3"], "", 2, "",
                  "morvane-solve: --width counts balanced-ternary digits, not --from-ternary --digits' values\n"
                  "Try 'morvane-solve --help'.\n")]
        # The default format prints no digits to pad: the working would come out in full, then fail.
        for args in (["--width=3"], ["--width", "3", "--any-size"], ["--calc", "--width=3"],
                     ["--from-ternary", "--width=3"]):
            cases.append((args + ["14"], "", 2, "", "morvane-solve: --width needs --digits or --json\n"
                          "Try 'morvane-solve --help'.\n"))
        for args, stdin, *wanted in cases:
            with self.subTest(args=args):
                self.assertEqual(list(run(args, stdin)), wanted)


# Run on its own, under the memory label: it sets limits on the address space of the program.
class OutOfMemory(unittest.TestCase):
    @unittest.skipIf(os.environ.get("MORVANE_SANITIZERS"), "the sanitizers reserve more address space than the limit")
    def test_memory_running_out_ends_cleanly(self):
        rng = random.Random(4)
        big = "9" + "".join(rng.choices("0123456789", k=3_999_999))
        stdin = f"5\n{big}\n7\n".encode()
        # Bytes of address space: the program needs about 8 MB, the big entry more than 40 MB.
        cases = list(itertools.product((32 << 20, 40 << 20), (["--any-size"], ["--any-size", "--json"],
                                                              ["--any-size", "--digits"], ["--calc", "--json"])))

        def limited(limit):
            return lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

        def converted(case):
            limit, args = case
            return subprocess.run([SOLVE, *args], input=stdin, capture_output=True, preexec_fn=limited(limit))

        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:  # a second or so each
            results = list(pool.map(converted, cases))
        for (limit, args), result in zip(cases, results):
            with self.subTest(args=args, limit=limit):
                err = result.stderr.decode()
                # Either the entry fails and the batch goes on, or the batch ends with status 2;
                # never GMP's abort, and never a record cut short by one that follows.
                self.assertIn(result.returncode, (1, 2), err[:200])
                if "--json" not in args or result.returncode == 2:  # else the record says it
                    self.assertTrue(err.endswith("out of memory\n"), err[:200])
                out = result.stdout.decode()
                self.assertTrue(out.startswith(run(args, "5\n")[1]), out[:200])
                if "--json" in args:
                    records = [json.loads(line) for line in out.splitlines()]
                    self.assertEqual(records[0]["entry"], "5")
                    if result.returncode == 1:
                        self.assertEqual([r["error"] for r in records[1:]], ["out of memory", None])
                if result.returncode == 1:
                    self.assertTrue(out.endswith(run(args, "7\n")[1]), out[-200:])
                else:
                    self.assertEqual(err, "morvane-solve: out of memory\n")


def expression(rng, depth):
    """A random expression in morvane-solve's syntax and in Python's, of about the same value."""
    if depth == 0 or rng.random() < 0.25:
        n = rng.randrange(0, 10 ** rng.choice((1, 3, 30)))
        form = rng.random()
        if form < 0.15:
            return f"${n:X}", str(n)
        if form < 0.3:
            return f"0t{balanced(n)}", str(n)
        return str(n), str(n)
    kind = rng.random()
    if kind < 0.1:
        a, pa = expression(rng, depth - 1)
        return f"-{a}", f"-{pa}"
    if kind < 0.2:
        a, pa = expression(rng, depth - 1)
        e = rng.randrange(0, 6)
        return f"({a})^{e}", f"({pa})**{e}"
    a, pa = expression(rng, depth - 1)
    b, pb = expression(rng, depth - 1)
    op = rng.choice("+-*/%")
    py = "//" if op == "/" else op
    if rng.random() < 0.5:
        return f"({a} {op} {b})", f"({pa} {py} {pb})"
    return f"{a} {op} {b}", f"{pa} {py} {pb}"


class Calc(unittest.TestCase):
    def test_random_expressions_match_python(self):
        rng = random.Random(5)
        cases = []
        while len(cases) < 1500:
            ours, py = expression(rng, rng.randint(1, 5))
            try:
                wanted = eval(py)
            except ZeroDivisionError:
                wanted = None
            cases.append((ours, wanted))
        stdin = "".join(e + "\n" for e, _ in cases)
        status, out, _ = run(["--calc", "--json"], stdin)
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(len(records), len(cases))
        ops = {"+": lambda a, b: a + b, "-": lambda a, b: a - b, "*": lambda a, b: a * b,
               "/": lambda a, b: a // b, "%": lambda a, b: a % b, "^": lambda a, b: a ** b}
        for (entry, wanted), record in zip(cases, records):
            with self.subTest(entry=entry):
                if wanted is None:
                    self.assertIsNone(record["value"])
                    self.assertTrue(record["error"].startswith("division by zero at character"), record["error"])
                    continue
                self.assertEqual(record["value"], str(wanted))
                self.assertEqual(value(record["digits"]), wanted)
                for step in record["operations"]:
                    operands = [int(x) for x in step["operands"]]
                    got = -operands[0] if len(operands) == 1 else ops[step["operator"]](*operands)
                    self.assertEqual(int(step["result"]), got, step)
        self.assertEqual(status, 1 if any(w is None for _, w in cases) else 0)

    def test_precedence_and_associativity_match_python(self):
        # Written as Python writes them once ^ is ** and / is //, unless a Python form is given.
        cases = ["2^3^2", "2^2^3", "(2^3)^2", "-3^2", "(-3)^2", "-2^2", "-2^3", "-(3)^2", "2^0", "2^-0", "0^0",
                 "(-2)^3", "2*-3", "2^3*2", "2*3^2", "1+2*3", "(1+2)*3", "1-2-3", "1-(2-3)", "12/3/2", "7%3*2",
                 "7/-2", "-7/2", "7/2", "-7/-2", "-7%2", "7%-2", "-7%-2", "7%2", "- - 3", "--3", "-+3", "+-3",
                 "1 - -1", "\t1\t+ 2 ", ("$FF", "255"), ("-$10", "-16"), ("0x1F", "31"),
                 ("$FFFFFFFFFFFFFFFF", "2 ** 64 - 1"), ("0t+- - 1", "2 - 1"), ("-0t+-", "-2"),
                 ("0t+-0++0+", "523"), ("2^0t+-", "2 ** 2"), ("0t+-^2", "2 ** 2")]
        cases = [c if isinstance(c, tuple) else (c, c.replace("^", "**").replace("/", "//")) for c in cases]
        status, out, err = run(["--calc", "--json"], "".join(ours + "\n" for ours, _ in cases))
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(len(records), len(cases))
        for (ours, py), record in zip(cases, records):
            wanted = eval(py)
            self.assertEqual((ours, record["value"], record["error"]), (ours, str(wanted), None))
            self.assertEqual(value(record["digits"]), wanted, ours)
        self.assertEqual((status, err), (0, ""))

    def test_rosetta_and_the_working_of_a_calculation(self):
        status, out, err = run(["--calc", "0t+-0++0+ * (-436 - 0t+-++-)"])
        self.assertEqual((status, err), (0, ""))
        steps = "0t-++-0-- -   0t+-++- =      0t-+0-++0    -436 -   65 =    -501\n" \
                "0t+-0++0+ * 0t-+0-++0 = 0t----0+--0++0     523 * -501 = -262023\n"
        self.assertEqual(out, steps + human("-262023", -262023))
        status, out, _ = run(["--calc", "--digits", "--symbols=10T"], "0t1T01101 * (-436 - 0t1T11T)\n1/0\n5\n")
        self.assertEqual((status, out), (1, "TTTT01TT0110\n\n1TT\n"))
        # Beyond the window's range the value's conversion is the --any-size one.
        status, out, _ = run(["--calc", "-(3^41 - 1)"])
        n = -(3 ** 41 - 1)
        self.assertEqual(out.splitlines()[3:], human(str(n), n).splitlines())

    def test_step_lines_cannot_be_misread(self):
        """Each value in its column, right-aligned, the operator in a column of its own, the
        decimal half in one column for the whole entry; each half computes its result."""
        rng = random.Random(38)
        entries = []
        while len(entries) < 300:
            ours, py = expression(rng, rng.randint(1, 4))
            try:
                eval(py)
            except ZeroDivisionError:
                continue
            entries.append(ours)
        # Values long enough to be shown by their ends.
        entries += ["-(10^60 + 7) + (3^200 + 1)", "(-(10^60 + 1)) ^ 1 * 3^40 / 10^60"]

        def shown(text, prefix, sign=""):
            digits = text[len(sign):]
            if len(digits) > 40:
                # One token, as the test splits a line at blanks.
                digits = f"{digits[:8]}...({len(digits)}_digits)...{digits[-8:]}"
            return prefix + sign + digits

        for symbols in ("+0-", "10T"):
            spell = lambda m: "0t" + spelled(m.group(1), symbols)  # noqa: E731
            stdin = "".join(re.sub(r"0t([-+0]+)", spell, e) + "\n" for e in entries)
            status, out, _ = run(["--calc", f"--symbols={symbols}"], stdin)
            self.assertEqual(status, 0)
            _, jsonl, _ = run(["--calc", "--json", f"--symbols={symbols}"], stdin)
            records = [json.loads(line) for line in jsonl.splitlines()]
            blocks = out.split("\n\n")
            self.assertEqual(len(blocks), len(entries))
            readback = []
            for entry, record, block in zip(entries, records, blocks):
                ops = record["operations"]
                lines = block.split("\n")[:len(ops)]
                with self.subTest(entry=entry, symbols=symbols):
                    halves = []
                    for op, line in zip(ops, lines):
                        self.assertLess(len(line), 280, line)
                        line = line.replace(" digits)...", "_digits)...")
                        values = [int(v) for v in [*op["operands"], op["result"]]]
                        prefix = "0t" if symbols == "+0-" else ""
                        ternary = [shown(spelled(balanced(v), symbols), prefix) for v in values]
                        decimal = [shown(str(v), "", "-" if v < 0 else "") for v in values]
                        if op["operator"] == "^" and values[0] < 0:
                            decimal[0] = f"({decimal[0]})"
                        # The ternary half's '=', its result right-aligned, four blanks, the
                        # decimal half.
                        at = line.index(" = ")
                        operation, rest = line[:at], line[at + 3:]
                        result = rest[:len(rest) - len(rest.lstrip()) + len(ternary[-1])]
                        self.assertEqual(result.lstrip(), ternary[-1], line)
                        self.assertEqual(rest[len(result):len(result) + 4], "    ", line)
                        second = rest[len(result) + 4:]
                        self.assertEqual(second.count(" = "), 1, line)
                        decimals, decimal_result = second.split(" = ")
                        self.assertEqual(decimal_result.lstrip(), decimal[-1], line)
                        for half, cells in ((operation, ternary[:-1]), (decimals, decimal[:-1])):
                            want = [op["operator"], *cells] if len(cells) == 1 else \
                                [cells[0], op["operator"], cells[1]]
                            self.assertEqual(half.split(), want, line)
                        halves.append((operation, result, second))
                        if symbols == "+0-" and "..." not in line:
                            readback += [(operation, values[-1]), (decimals, values[-1])]
                    # One column each: the ternary '=', the operator, the decimal half's start
                    # and the line's end (the results stand right-aligned).
                    if not halves:
                        continue
                    columns = [(len(e), len(e) + 3 + len(r), len(e) + 3 + len(r) + 4 + len(d),
                                [m.start() for m in re.finditer(r"\S+", e)][-2])
                               for e, r, d in halves]
                    for n in range(4):
                        self.assertEqual(len({c[n] for c in columns}), 1, lines)
            # The longest an operator's line gets: three values of millions of digits.
            status, out, _ = run(["--calc", f"--symbols={symbols}"], "-(3^6000000 + 7) + (3^6000000 + 1)\n")
            self.assertEqual(status, 0)
            lines = out.splitlines()[:6]
            self.assertIn("...(6000001 digits)...", lines[-1])
            self.assertIn("...(2862728 digits)...", lines[-1])
            self.assertLess(max(map(len, lines)), 280, lines)
            # Each half, typed back as an expression, gives the step's result.
            if readback:
                _, jsonl, _ = run(["--calc", "--json"], "".join(e + "\n" for e, _ in readback))
                got = [json.loads(line)["value"] for line in jsonl.splitlines()]
                self.assertEqual(got, [str(v) for _, v in readback])
                self.assertGreater(len(readback), 500)

    def test_a_short_line_of_huge_work_is_stopped_early(self):
        # 40 KB of terms of 14 million bits each: three minutes of work, without the limit.
        entry = "+".join(["7^5000000%2"] * 3333)
        start = time.perf_counter()
        status, out, err = run(["--calc", "--digits"], entry + "\n")
        self.assertEqual((status, out), (1, "\n"))
        self.assertTrue(err.endswith(": the '%' at character 58 would take the expression past its work limit "
                                     "(2^27 bits of operands and results)\n"), err)
        print(f"refused after {(time.perf_counter() - start) * 1000:.0f} ms", file=sys.stderr)

    def test_hostile_expressions_are_refused_at_once(self):
        cases = {"3^3^3^3^3": "the '^' at character 4 would give a value of 2^16000000 or more",
                 "(10^999999)^999999": "the '^' at character 12 would give a value of 2^16000000 or more",
                 "(" * 10000 + "1" + ")" * 10000: "nested more than 100 deep at character 101",
                 "-" * 10000 + "1": "nested more than 100 deep at character 101",
                 "2^" * 5000 + "2": "nested more than 100 deep at character 202",
                 "+".join(["1"] * 20000): "more than 10000 operations",
                 "2^16000000": "the '^' at character 2 would give a value of 2^16000000 or more",
                 "(2^9000000)*(2^9000000)": "the '*' at character 12 would give a value of 2^16000000 or more",
                 "1/0": "division by zero at character 2", "5%(3-3)": "division by zero at character 2",
                 "2^-1": "negative exponent at character 2", "1+": "the expression ends too soon",
                 "(1": "the '(' at character 1 is never closed", "0t": "the literal at character 1 has no digits",
                 "1 2": "unexpected '2' at character 3", "0t+-x": "the 'x' at character 5 is not a digit of +0- (+, 0, -)",
                 # The whole character, escaped once, by the JSON writer.
                 "(1\u202e)/0": "unexpected '\u202e' at character 3", "1+\u00e9": "unexpected '\u00e9' at character 3",
                 "1+2\x1b": "unexpected '\x1b' at character 4",
                 # Each value small, the work of the whole beyond its limit.
                 "+".join(["2^20000"] * 2000): "the '+' at character 13416 would take the expression past its "
                                               "work limit (2^27 bits of operands and results)"}
        for entry, message in cases.items():
            with self.subTest(entry=entry[:30]):
                start = time.perf_counter()
                # Doing the work would take hours or all of memory, and ctest's timeout would
                # end it; each text comes from a check made before the work it refuses.
                status, out, _ = run(["--calc", "--json"], entry + "\n")
                elapsed = time.perf_counter() - start
                record = json.loads(out)
                self.assertEqual(record["error"], message)
                self.assertIsNone(record["value"])
                self.assertEqual(status, 1)
                print(f"{entry[:20]!r}: refused in {elapsed * 1000:.1f} ms", file=sys.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=1)
