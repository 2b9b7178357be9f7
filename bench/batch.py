"""morvane-solve against its floors on the same batches, the two alternating run by run, and
checks that their outputs are the same bytes: the exact-integer floor (bench/ExactFloor.cpp)
for the human format, JSON and --digits, the parser floor (bench/TernaryFloor.cpp) for
--from-ternary. Also times `morvane-solve 100` as a whole process against a program that only
prints the same lines, and --digits on large entries against small ones, each run in CPU time.
Prints JSON: for each row the medians of both sides in ms and the median and quartiles of the
per-run ratio.
Usage: batch.py MORVANE_SOLVE EXACT_FLOOR TERNARY_FLOOR PRINTER RUNS [FOLDER FOR THE BATCHES]"""

import json
import random
import re
import statistics
import sys
import tempfile
from pathlib import Path

from cputime import pin_to_one_cpu, run

pin_to_one_cpu()
solve, floor, ternary_floor, printer, runs = sys.argv[1:5] + [int(sys.argv[5])]
# The largest magnitude converted, as the engine states it.
LARGEST = int(re.search(r'kLargestMagnitude = (\d+);',
                        (Path(__file__).resolve().parent.parent / 'engine/morvaneunit.h').read_text())[1])
work = Path(sys.argv[6]) if len(sys.argv) > 6 else Path(tempfile.mkdtemp())


def batch(name, lines):
    path = work / f"{name}.txt"
    path.write_text("\n".join(lines) + "\n")
    return path


# The same files every run: entries uniform in bit length, uniform over the range, above 2^53
# and below 2^20, either sign; balanced-ternary digits of 1 to 40 places. The first 100,000 of
# the large and small ones are also counted under callgrind by bench/run.
rng = random.Random(20261218)


def signed(v):
    return str(-v if rng.random() < 0.5 else v)


by_length = [signed(min(rng.getrandbits(rng.randint(1, 62)), LARGEST)) for _ in range(1_000_000)]
files = {
    "by_length_200k": batch("by_length_200k", by_length[:200_000]),
    "by_length": batch("by_length", by_length),
    "range": batch("range", [str(rng.randint(-LARGEST, LARGEST)) for _ in range(1_000_000)]),
    "large": batch("large", [signed(rng.randint(2**53 + 1, LARGEST)) for _ in range(1_000_000)]),
    "small": batch("small", [signed(rng.randint(0, 2**20)) for _ in range(1_000_000)]),
    "ternary": batch("ternary", ["".join(rng.choice("+0-") for _ in range(rng.randint(1, 40)))
                                 for _ in range(1_000_000)]),
}
files["ternary_200k"] = batch("ternary_200k", files["ternary"].read_text().split("\n")[:200_000])


def quartiles(values):
    v = sorted(values)
    return [statistics.median(v), v[len(v) // 4], v[(3 * len(v)) // 4]]


def compare(ours, theirs, stdin_path, count, ours_input=None):
    """Checks once that both print the same bytes, then times them in turn with their output to
    /dev/null: reading back a hundred megabytes would time the reader, not the programs."""
    if ours_input is None:
        if run(ours, stdin_path, keep=True)[1] != run(theirs, stdin_path, keep=True)[1]:
            sys.exit(f"{' '.join(ours)} and {' '.join(theirs)} disagree")
    a, b, ratio = [], [], []
    for _ in range(count):
        a.append(run(ours, ours_input or stdin_path)[0])
        b.append(run(theirs, stdin_path)[0])
        ratio.append(a[-1] / b[-1])
    return {"ours_ms": statistics.median(a), "floor_ms": statistics.median(b), "ratio": quartiles(ratio)}


report = {
    "human": compare([solve], [floor], files["by_length_200k"], runs),
    "json": compare([solve, "--json"], [floor, "--json"], files["by_length_200k"], runs),
    "digits_range": compare([solve, "--digits"], [floor, "--digits"], files["range"], 2 * runs),
    "digits_by_length": compare([solve, "--digits"], [floor, "--digits"], files["by_length"], 2 * runs),
    # The large entries against the small: the same program, each side on its own file.
    "digits_large_small": compare([solve, "--digits"], [solve, "--digits"], files["small"], 2 * runs,
                                  ours_input=files["large"]),
    "ternary_digits": compare([solve, "--from-ternary", "--digits"], [ternary_floor, "--digits"],
                              files["ternary"], 2 * runs),
    "ternary_working": compare([solve, "--from-ternary"], [ternary_floor], files["ternary_200k"], 2 * runs),
    "one": compare([solve, "100"], [printer], None, 200),
}
print(json.dumps(report))
