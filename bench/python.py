"""The Python module against its floors, each pair side by side in alternating rounds, in the
thread's CPU time; checks once that both sides give the same answers. Prints JSON: for each
row the medians of both sides in ns and the median and quartiles of the per-round ratio.

  to_ternary / str(n)      on the same 1,000,000 random 64-bit values (list(map(...)), so that
                           the loop costs both sides alike and little)
  from_ternary / int(s)    the other way: those values' digits against their decimals
  floor / to_ternary       at 10^5 decimal digits, against the PyPI package balanced-ternary's
                           conversion as it is written there (a divmod by 3 of the whole int
                           for every digit), which PyPI being out of reach is written out here

Run by bench/run on /usr/bin/python3 with the bench build's module on PYTHONPATH.
Usage: python.py [ROUNDS]"""

import json
import random
import statistics
import sys
import time

import morvane

sys.set_int_max_str_digits(0)
rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 7


def quartiles(values):
    v = sorted(values)
    return [statistics.median(v), v[len(v) // 4], v[(3 * len(v)) // 4]]


def cpu_ns(f, *args):
    start = time.thread_time_ns()
    f(*args)
    return time.thread_time_ns() - start


def package_to_ternary(n):
    """balanced-ternary 0.2's conversion: the lowest digit of n by divmod(n, 3), a remainder of
    2 written as -1 with a carry of one into the rest, until nothing is left. Each step divides
    the whole of n, so that a number of d digits takes time d^2."""
    if n == 0:
        return "0"
    digits = []
    while n:
        n, r = divmod(n, 3)
        if r == 2:
            n += 1
            digits.append("-")
        else:
            digits.append("+" if r else "0")
    return "".join(reversed(digits))


def pair(ours, floor, count, repeat=1):
    """Both sides `count` rounds, alternating; ours run `repeat` times a round, as its time is
    that much the shorter. Times per call of ours."""
    a, b, ratio = [], [], []
    for _ in range(count):
        t = min(cpu_ns(ours) for _ in range(repeat))
        u = cpu_ns(floor)
        a.append(t)
        b.append(u)
        ratio.append(t / u)
    return {"ours_ns": quartiles(a), "floor_ns": quartiles(b), "ratio": quartiles(ratio)}


rng = random.Random(20261226)
values = [rng.randrange(-(2**63), 2**63) for _ in range(1_000_000)]
digits = list(map(morvane.to_ternary, values))
decimals = list(map(str, values))
if list(map(morvane.from_ternary, digits)) != values or list(map(int, decimals)) != values:
    sys.exit("the conversions do not come back to the values")

large = rng.randrange(10**99_999, 10**100_000)
if morvane.to_ternary(large) != package_to_ternary(large):
    sys.exit("to_ternary and the package's conversion disagree at 10^5 digits")

report = {
    "to_ternary": pair(lambda: list(map(morvane.to_ternary, values)), lambda: list(map(str, values)),
                       rounds),
    "from_ternary": pair(lambda: list(map(morvane.from_ternary, digits)), lambda: list(map(int, decimals)),
                         rounds),
    # The floor takes seconds a round: three rounds of it, ours the best of five each.
    "to_ternary_large": pair(lambda: morvane.to_ternary(large), lambda: package_to_ternary(large), 3, 5),
}
report["to_ternary_large"]["digits"] = len(str(large))
print(json.dumps(report))
