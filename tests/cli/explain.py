"""morvane-solve --calc --explain: the column working of each operation recomputed digit by digit
from its printed rows by a model of its own (carries, partial products, long division), against
Python's integers.
Usage: explain.py MORVANE_SOLVE"""

import json
import os
import random
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from ternary_oracle import balanced  # noqa: E402

SOLVE = sys.argv.pop(1)
TRIT = {"+": 1, "0": 0, "-": -1}


def run(args, stdin=""):
    result = subprocess.run([SOLVE, *args], input=stdin.encode(), capture_output=True)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def value(digits):
    """A row's value by place: blanks on the right are zeros, as a shifted row's are."""
    v = 0
    for c in digits.lstrip(" ").replace(" ", "0"):
        v = 3 * v + TRIT[c]
    return v


def places(digits):
    """The trits of a row by place, lowest first; a blank is None."""
    return [None if c == " " else TRIT[c] for c in reversed(digits)]


def trit(n, k):
    return TRIT[balanced(n)[::-1][k]] if k < len(balanced(n)) else 0


def flipped(digits):
    return digits.translate(str.maketrans("+-", "-+"))


class Working:
    """Checks one operation's rows against its operands and result."""

    def __init__(self, test, op):
        self.t, self.op = test, op
        self.rows = op["explain"]
        self.operands = [int(x) for x in op["operands"]]
        self.result = int(op["result"])

    def check(self):
        widths = {len(r["digits"]) for r in self.rows if r["role"] != "note"}
        self.t.assertLessEqual(len(widths), 1, "the rows are not of one width")
        for r in self.rows:
            if r["role"] in ("operand", "carry", "partial", "result"):
                self.t.assertEqual(int(r["decimal"]), value(r["digits"]), r)
            if r["note"].startswith("read as "):
                terms = r["note"][len("read as "):].replace(" ", "").replace("^", "**")
                self.t.assertEqual(eval(terms), int(r["decimal"]), r)  # the terms add up
        if any(r["role"] == "note" and r["note"].startswith("not set out") for r in self.rows):
            return
        if len(self.operands) == 1:
            return self.negation()
        {"+": self.sum, "-": self.difference, "*": self.product, "/": self.division,
         "%": self.division, "^": self.power}.get(self.op["operator"], lambda: None)()
        results = [r for r in self.rows if r["role"] == "result"]
        self.t.assertEqual([int(r["decimal"]) for r in results], [self.result])

    def sum_block(self, rows, a, b):
        carry, first, second, rule, total = [r["role"] for r in rows]
        self.t.assertEqual((carry, first, second, rule, total),
                           ("carry", "operand", "operand", "rule", "result"))
        self.t.assertEqual((value(rows[1]["digits"]), value(rows[2]["digits"])), (a, b))
        da, db, dc, dr = (places(rows[i]["digits"]) for i in (1, 2, 0, 4))
        c = 0
        for k in range(len(da)):
            printed = dc[k] if k < len(dc) else None
            # No carry into the lowest place; a zero carry into the top place may be left out.
            if k == 0:
                self.t.assertIsNone(printed)
            elif printed is None:
                self.t.assertEqual(c, 0, f"no carry shown at place {k}")
            else:
                self.t.assertEqual(printed, c, f"carry into place {k}")
            column = (da[k] or 0) + (db[k] or 0) + c
            digit = (column + 1) % 3 - 1
            self.t.assertEqual(dr[k] or 0, digit, f"digit at place {k}")
            c = (column - digit) // 3
        self.t.assertEqual(c, 0)
        self.t.assertEqual(value(rows[4]["digits"]), a + b)

    def negation(self):
        given = next(r for r in self.rows if r["role"] == "operand")
        result = next(r for r in self.rows if r["role"] == "result")
        self.t.assertEqual(result["digits"], flipped(given["digits"]))

    def sum(self):
        self.sum_block(self.rows, *self.operands)

    def difference(self):
        a, b = self.operands
        self.t.assertEqual([r["role"] for r in self.rows[:3]], ["operand", "operand", "note"])
        # a - b as a + (-b), the subtrahend's digits flipped
        self.t.assertEqual(self.rows[4]["digits"].strip(), self.rows[0]["digits"].strip())
        self.t.assertEqual(self.rows[5]["digits"].strip(), flipped(self.rows[1]["digits"].strip()))
        self.sum_block(self.rows[3:], a, -b)

    def product(self):
        a, b = self.operands
        partials = [r for r in self.rows if r["role"] == "partial"]
        if len(balanced(b)) > 60:  # past kExplainMostPartials, a note
            self.t.assertEqual(partials, [])
            self.t.assertTrue(any("partial products" in r["note"] for r in self.rows))
            return
        self.t.assertEqual(len(partials), len(balanced(b)))
        total = 0
        for k, r in enumerate(partials):
            shift = len(r["digits"]) - len(r["digits"].rstrip(" "))
            self.t.assertEqual(shift, k, r)
            self.t.assertEqual(value(r["digits"]), trit(b, k) * a * 3 ** k, f"partial product {k}")
            self.t.assertEqual(r["digits"].strip(), balanced(trit(b, k) * a))
            total += value(r["digits"])
        self.t.assertEqual(total, a * b)

    def division(self):
        a, d = self.operands
        q_row = next(r for r in self.rows if r["mark"] == "q")
        remainders = [r for r in self.rows if r["mark"] == "r"]
        quotient = [TRIT[c] for c in q_row["digits"].strip()]
        n = len(balanced(a))
        self.t.assertEqual((len(quotient), len(remainders)), (n, n))
        r = 0
        for i, row in enumerate(remainders):  # from the top place down
            k = n - 1 - i
            r = 3 * r + trit(a, k) - quotient[i] * d
            self.t.assertEqual(value(row["digits"].rstrip()), r, f"partial remainder at place {k}")
            self.t.assertEqual(len(row["digits"]) - len(row["digits"].rstrip(" ")), k)
            self.t.assertLessEqual(abs(r), abs(d), "a partial remainder beyond the divisor")
        q = value(q_row["digits"])
        self.t.assertEqual(r, a - q * d)
        self.t.assertLessEqual(2 * abs(r), abs(d), "not the nearest quotient")
        if r != 0 and (r < 0) != (d < 0):  # the correction to floor
            q, r = q - 1, r + d
        final = {row["mark"]: value(row["digits"]) for row in self.rows[-2:]}
        self.t.assertEqual(final, {"/": q, "%": r})
        self.t.assertEqual((q, r), (a // d, a % d))

    def power(self):
        x, y = self.operands
        partials = [value(r["digits"]) for r in self.rows if r["role"] == "partial"]
        if 2 <= y <= 12:
            self.t.assertEqual(partials, [x ** i for i in range(2, y)])


def operand(rng):
    n = rng.choice([0, 1, 2, 5, 12, 30, 80])
    v = rng.randint(-(10 ** n), 10 ** n)
    if rng.random() < 0.3:
        return "0t" + balanced(v) if v >= 0 else "-0t" + balanced(-v)
    return f"({v})" if v < 0 else str(v)


class Explain(unittest.TestCase):
    def check_all(self, entries):
        status, out, err = run(["--calc", "--json", "--explain"], "".join(e + "\n" for e in entries))
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(len(records), len(entries), err)
        steps = 0
        for entry, record in zip(entries, records):
            for op in record["operations"]:
                with self.subTest(entry=entry, op=op["operator"], operands=op["operands"]):
                    Working(self, op).check()
                    steps += 1
        return steps

    def test_random_operations_recomputed(self):
        rng = random.Random(38)
        entries = []
        for _ in range(600):
            symbol = rng.choice("+-*/%^")
            left, right = operand(rng), operand(rng)
            if symbol == "^":
                right = str(rng.randint(0, 14))
                left = str(rng.randint(-30, 30))
            if symbol in "/%" and right in ("0", "0t0"):
                right = "7"
            entries.append(f"{left} {symbol} {right}")
        self.assertGreater(self.check_all(entries), 500)

    def test_the_issues_examples(self):
        self.check_all(["0t+-0++0+ * (-436 - 0t+-++-)", "-7 / 2", "0t+-0++0+ * 0t-+0-++0",
                        "7 / 2", "7 % -2", "-7 % -2", "8 - 4", "1 + 1", "0t++++ / 2", "3^4"])
        status, out, _ = run(["--calc", "--explain", "-7 / 2"])
        self.assertEqual(status, 0)
        lines = out.splitlines()
        self.assertEqual(lines[0], "0t-+- / 0t+- = 0t--    -7 / 2 = -4")
        # The digits stand by place: each row's last digit in one column, a partial remainder
        # under the dividend digit it was brought down with.
        rows = lines[1:lines.index("")]
        dividend = next(line for line in rows if line.rstrip().endswith("read as -9 + 3 - 1"))
        end = dividend.index("-+-") + 3
        for mark in ("/ ", "q ", "% "):
            row = next(line for line in rows if line.lstrip().startswith(mark))
            self.assertNotEqual(row[end - 1], " ", f"not aligned by place: {row!r}")
            self.assertEqual(row[end], " ", f"not aligned by place: {row!r}")

    def test_bounded(self):
        status, out, _ = run(["--calc", "--json", "--explain"],
                             "10^300 + 1\n(3^100 + 1) * (3^70 - 1)\n3^13\n")
        ops = [json.loads(line)["operations"] for line in out.splitlines()]
        notes = [[r["note"] for r in op["explain"] if r["role"] == "note"] for op in ops[0] + ops[1]]
        self.assertIn(f"not set out: a number of {len(balanced(10 ** 300))} digits, past 200",
                      sum(notes, []))
        self.assertTrue(any("71 partial products" in n for n in notes[-1]), notes)
        power = ops[2][0]["explain"]
        self.assertTrue(any("past the power 12" in r["note"] for r in power), power)
        # However long the expression's numbers, a step's rows stay short.
        status, out, _ = run(["--calc", "--explain"], "3^1000000 * 3^1000000 - 1\n")
        self.assertEqual(status, 0)
        # Each step's line, then its rows, then a blank line.
        blocks = out.split("\n\n")[:4]
        working = [line for block in blocks for line in block.splitlines()[1:]]
        self.assertTrue(working)
        self.assertTrue(all(line.startswith("    ") for line in working), working)
        self.assertLess(max(len(line) for line in working), 200)


if __name__ == "__main__":
    unittest.main()
