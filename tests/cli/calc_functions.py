"""morvane-solve --calc's functions, <=>, the trit shifts and logic, ';', `ans` and comments,
against Python's integers and a digit-by-digit model of balanced ternary.
Usage: calc_functions.py MORVANE_SOLVE"""
import json
import math
import os
import random
import subprocess
import sys
import unittest
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from ternary_oracle import balanced  # noqa: E402

SOLVE = sys.argv.pop(1)
TRIT = {"+": 1, "0": 0, "-": -1}


def run(args, stdin):
    result = subprocess.run([SOLVE, *args], input=stdin.encode(), capture_output=True)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def records(stdin, *args):
    _, out, _ = run(["--calc", "--json", *args], stdin)
    return [json.loads(line) for line in out.splitlines()]


def trits(n, places):
    """n's balanced-ternary digits as -1, 0, +1, lowest first, to `places` places."""
    d = [TRIT[c] for c in reversed(balanced(n))]
    return d + [0] * (places - len(d))


def from_trits(d):
    return sum(t * 3 ** k for k, t in enumerate(d))


def tritwise(f, a, b):
    places = max(len(balanced(a)), len(balanced(b)))
    return from_trits([f(x, y) for x, y in zip(trits(a, places), trits(b, places))])


def dropped(x, k):
    """x with its k lowest balanced-ternary digits dropped."""
    return from_trits(trits(x, 0)[k:])


def rounded(a, b):
    """The nearest quotient; of two as near, the one that leaves the remainder +|b|/2."""
    q = a // b
    near = min((q, q + 1), key=lambda c: (abs(a - c * b), a - c * b < 0))
    if 2 * abs(a - near * b) != abs(b):  # no tie: Python's own rounding agrees
        assert near == round(Fraction(a, b))
    return near


def truncated(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


ORACLES = {
    "abs": abs, "min": min, "max": max, "gcd": math.gcd, "lcm": math.lcm, "isqrt": math.isqrt,
    "powmod": pow, "tdiv": truncated, "tmod": lambda a, b: a - b * truncated(a, b),
    "rdiv": rounded, "rmod": lambda a, b: a - b * rounded(a, b),
    "not": lambda a: from_trits([-t for t in trits(a, 0)]),
    "and": lambda a, b: tritwise(min, a, b), "or": lambda a, b: tritwise(max, a, b),
    "consensus": lambda a, b: tritwise(lambda x, y: x if x == y else 0, a, b),
    "<=>": lambda a, b: (a > b) - (a < b), "<<": lambda a, k: a * 3 ** k, ">>": dropped,
}
ARITY = {"abs": 1, "isqrt": 1, "not": 1, "powmod": 3}


def operand(rng):
    size = rng.choice([3, 10, 64, 200])
    return rng.randint(-2 ** size, 2 ** size)


class Functions(unittest.TestCase):
    def test_random_calls_match_python(self):
        rng = random.Random(38)
        cases = []
        for _ in range(3000):
            name = rng.choice(sorted(ORACLES))
            args = [operand(rng) for _ in range(ARITY.get(name, 2))]
            if name == "isqrt":
                args[0] = abs(args[0])
            elif name == "powmod":
                args[1] = abs(args[1]) % 10 ** 6
            elif name in ("<<", ">>"):
                args[1] = rng.randint(0, 150)
            if name in ("tdiv", "tmod", "rdiv", "rmod", "powmod") and args[-1] == 0:
                args[-1] = 7
            text = f"{args[0]} {name} {args[1]}" if not name.isalpha() else \
                f"{name}({', '.join(map(str, args))})"
            cases.append((text, name, args, ORACLES[name](*args)))
        got = records("".join(c[0] + "\n" for c in cases))
        self.assertEqual(len(got), len(cases))
        for (text, name, args, wanted), record in zip(cases, got):
            with self.subTest(entry=text):
                self.assertEqual(record["error"], None)
                self.assertEqual(record["value"], str(wanted))
                self.assertEqual(record["operations"], [
                    {"operator": name, "operands": [str(a) for a in args], "result": str(wanted)}])

    def test_rounding_ties_and_signs(self):
        # Every divisor sign, odd and even, each remainder: rdiv against the rule, and >> as
        # rdiv by a power of three.
        cases = [(a, b) for a in range(-13, 14) for b in (-4, -3, -2, -1, 1, 2, 3, 4)]
        entries = [f"rdiv({a}, {b}); rmod({a}, {b}); tdiv({a}, {b}); tmod({a}, {b}); {a} >> 1"
                   for a, b in cases]
        for (a, b), record in zip(cases, records("".join(e + "\n" for e in entries))):
            q = rounded(a, b)
            r = a - q * b
            self.assertTrue(-((abs(b) - 1) // 2) <= r <= abs(b) // 2, (a, b))
            self.assertEqual(record["values"],
                             [str(q), str(r), str(truncated(a, b)), str(a - b * truncated(a, b)),
                              str(rounded(a, 3))], (a, b))

    def test_precedence(self):
        cases = {"1 <=> 2 + 3": -1, "2 + 3 <=> 5": 0, "2 << 1 + 1": 18, "1 + 2 << 1": 9,
                 "3 << 1 <=> 9": 0, "100 >> 2 >> 1": 4, "-2^2 << 1": -12, "max(1, 2) * 3": 6,
                 "gcd(2 * 3, 9) ^ 2": 9, "-abs(-5)": -5, "not(1) - and(1, -1)": 0}
        got = records("".join(e + "\n" for e in cases))
        self.assertEqual([r["value"] for r in got], [str(v) for v in cases.values()])

    def test_big_operands(self):
        a, b, m = 3 ** 4000 - 11, 2 ** 3000 + 5, 10 ** 500 + 7
        entry = f"powmod({a}, {b}, {m}); gcd({a * b}, {b * m}); isqrt({a}); {a} >> 2500; " \
                f"and({a}, {-b}); powmod(3, 100000000, 7)"
        [record] = records(entry + "\n")
        self.assertEqual(record["values"], [str(v) for v in (
            pow(a, b, m), math.gcd(a * b, b * m), math.isqrt(a), dropped(a, 2500),
            tritwise(min, a, -b), pow(3, 100000000, 7))])


class Entries(unittest.TestCase):
    def test_semicolons_ans_and_comments(self):
        stdin = "2*3; ans+1\nans*10 # seventy\n# a comment alone\n-(5)\n"
        status, out, err = run(["--calc"], stdin)
        self.assertEqual((status, err), (0, ""))
        blocks = out.split("\n\n")
        self.assertEqual(blocks[0].splitlines()[:3],
                         [" 0t+- * 0t+0 = 0t+-0    2 * 3 = 6",
                          "         ans = 0t+-0      ans = 6",
                          "0t+-0 +  0t+ = 0t+-+    6 + 1 = 7"])
        self.assertEqual(blocks[1].splitlines()[0], "0t+-+ * 0t+0+ = 0t+0--+    7 * 10 = 70")
        self.assertEqual(blocks[2].splitlines()[0], "- 0t+-- = 0t-++    - 5 = -5")  # a step now
        got = records(stdin)
        self.assertEqual([(r.get("values"), r["value"], r["error"]) for r in got],
                         [(["6", "7"], "7", None), (None, "70", None), (None, None, None),
                          (None, "-5", None)])
        # A failed entry leaves `ans` as it was; a failure after ';' keeps the values before.
        got = records("5\n1/0\nans; 2 + ans; 1/0\n")
        self.assertEqual([(r.get("values"), r["value"]) for r in got],
                         [(None, "5"), (None, None), (["5", "7"], None)])

    def test_previous_sets_the_first_ans(self):
        # Each entry goes on from the one before it, as without the option.
        got = records("ans * 2\nans + 1\n", "--previous=-0x10")
        self.assertEqual([r["value"] for r in got], ["-32", "-31"])
        [record] = records("ans; ans * 3\n", f"--previous={3 ** 500}")
        self.assertEqual(record["values"], [str(3 ** 500), str(3 ** 501)])
        for args, error in [(["--calc", "--previous=1 "], "invalid value '1 ' of '--previous'"),
                            (["--previous=1", "5"], "--previous sets the first ans of --calc")]:
            status, out, err = run(args, "")
            self.assertEqual((status, out), (2, ""), args)
            self.assertIn(error, err)


class Errors(unittest.TestCase):
    def test_error_texts(self):
        cases = [([], "0t ", "the literal at character 1 has no digits"),
                 ([], "1 + $", "the literal at character 5 has no digits"),
                 (["--symbols=10T"], "0t-", "the '-' at character 3 is not a digit of 10T (1, 0, T)"),
                 ([], "0t+-x", "the 'x' at character 5 is not a digit of +0- (+, 0, -)"),
                 ([], "isqrt(-4)", "isqrt of a negative number at character 1"),
                 ([], "powmod(2, 5, 0)", "powmod with a modulus of zero at character 1"),
                 ([], "powmod(2, -5, 3)", "negative exponent at character 1"),
                 ([], "rmod(2, 0)", "division by zero at character 1"),
                 ([], "lcm(1, 2, 3)", "lcm at character 1 takes 2 operands, not 3"),
                 ([], "sqrt(4)", "unknown name 'sqrt' at character 1"),
                 ([], "1 << -1", "negative shift count at character 3"),
                 ([], "3^100000000 % 7", "the '^' at character 2 would give a value of 2^16000000 or more"),
                 # The caps at their edges.
                 ([], "1 >> 16000001", "the shift count at character 3 is more than 16000000"),
                 ([], "1 << 10094877", "the '<<' at character 3 would give a value of 2^16000000 or more"),
                 ([], "powmod(3, 2^20000, 2^20000)", "the 'powmod' at character 1 would take the expression "
                                                     "past its work limit (2^27 bits of operands and results)")]
        for args, entry, message in cases:
            with self.subTest(entry=entry):
                [record] = records(entry + "\n", *args)
                self.assertEqual((record["value"], record["error"]), (None, message))
        # The line on standard error names the entry as well as the character.
        status, _, err = run(["--calc", "--symbols=10T"], "1 + 0tZ\n")
        self.assertEqual(status, 1)
        self.assertIn("1 + 0tZ", err)
        self.assertIn("the 'Z' at character 7 is not a digit of 10T (1, 0, T)", err)
        [within] = records("1 >> 16000000; powmod(3, 2^2000, 2^30000 + 1) <=> 0\n")
        self.assertEqual(within["values"], ["0", "1"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
