"""morvane-solve against the exact-integer floor on the same batch, the two alternating run by
run; checks that their outputs are the same bytes. Also times `morvane-solve 100` as a whole
process against a program that only prints the same lines. Prints JSON.
Usage: batch.py MORVANE_SOLVE EXACT_FLOOR PRINTER ENTRIES RUNS"""

import json
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

solve, floor, printer, count, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
# The largest magnitude converted, as the engine states it.
LARGEST = int(re.search(r'kLargestMagnitude = (\d+);',
                        (Path(__file__).resolve().parent.parent / 'engine/morvaneunit.h').read_text())[1])

# Entries of the exact range, uniform in bit length, either sign; the same file every run.
rng = random.Random(20261218)
entries = []
for _ in range(count):
    v = min(rng.getrandbits(rng.randint(1, 62)), LARGEST)
    entries.append(str(-v if rng.random() < 0.5 else v))
work = Path(tempfile.mkdtemp())
batch = work / "batch.txt"
batch.write_text("\n".join(entries) + "\n")


def timed(command, stdin_path=None):
    with open(stdin_path or "/dev/null", "rb") as stdin:
        start = time.perf_counter()
        result = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, check=True)
        return (time.perf_counter() - start) * 1e3, result.stdout


report = {}
for name, options in (("human", []), ("json", ["--json"]), ("digits", ["--digits"])):
    ours, theirs = [], []
    for _ in range(runs):
        t1, out1 = timed([solve, *options], batch)
        t2, out2 = timed([floor, *options], batch)
        if out1 != out2:
            sys.exit(f"morvane-solve {' '.join(options)} and the floor disagree")
        ours.append(t1)
        theirs.append(t2)
    report[name] = {"solve_ms": statistics.median(ours), "floor_ms": statistics.median(theirs)}

ours, theirs = [], []
for _ in range(200):
    t1, out1 = timed([solve, "100"])
    t2, out2 = timed([printer])
    if out1 != out2:
        sys.exit("morvane-solve 100 and the printer disagree")
    ours.append(t1)
    theirs.append(t2)
report["one"] = {"solve_ms": statistics.median(ours), "floor_ms": statistics.median(theirs)}
print(json.dumps(report))
