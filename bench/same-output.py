"""Checks that two builds of morvane-solve print the same bytes, standard error and exit status
on large batches in every mode and digit set: before a change meant to be faster, and after it.
The batches hold entries of the whole range, spread evenly by value and by bit length, the
edges, hexadecimal forms, refused and invalid entries; the other way, digits of every length
in each set, with lower-case letters, leading zeros, the window's zero and invalid entries.
Usage: same-output.py OLD NEW [ENTRIES]"""

import random
import subprocess
import sys
import tempfile
from pathlib import Path

old, new = sys.argv[1], sys.argv[2]
count = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000_000
LARGEST = 4052555153018976512
SETS = ("+0-", "10T", "10i", "10Z")
rng = random.Random(20261219)


def edges():
    for k in range(40):
        for base in (3**k, (3**k - 1) // 2):
            yield from (base - 1, base, base + 1)
    for k in range(64):
        yield from (2**k - 1, 2**k, 2**k + 1)
    yield from (LARGEST - 1, LARGEST, LARGEST + 1, 2**63 - 1)


def entry():
    pick = rng.random()
    if pick < 0.4:
        v = rng.randint(-LARGEST, LARGEST)
    elif pick < 0.8:
        v = min(rng.getrandbits(rng.randint(1, 62)), LARGEST)
        v = -v if rng.random() < 0.5 else v
    elif pick < 0.9:
        v = rng.choice(EDGES) * rng.choice((1, -1))
    elif pick < 0.95:  # hexadecimal, sign bit and all
        bits = rng.getrandbits(64) >> rng.randint(0, 63)
        return rng.choice(("$", "0x", "0X", "-$", "-0x")) + f"{bits:X}"
    elif pick < 0.98:  # refused for its magnitude
        v = rng.randint(LARGEST + 1, 2**63 - 1) * rng.choice((1, -1))
    else:
        return rng.choice(("", " ", "12a", "--5", "+", "$", "0x", "1 ", "9223372036854775808",
                           "-9223372036854775809", "\u00e9", "\x1b[31m", "1\r"))
    return rng.choice(("", "", "", " ", "+")) * (v >= 0) + str(v)


def ternary(set_):
    pick = rng.random()
    if pick < 0.9:
        digits = "".join(rng.choice(set_) for _ in range(rng.randint(1, 40)))
        if rng.random() < 0.2:
            digits = digits.lower()
        return digits
    if pick < 0.95:
        return set_[1] * rng.randint(1, 40) if rng.random() < 0.5 else "???"
    return rng.choice(("", " +", "+ ", "12", "+" * 41, "1" * 41, "?", "????", "+0-\r", "x"))


EDGES = list(edges())
work = Path(tempfile.mkdtemp())
forward = work / "forward.txt"
forward.write_text("\n".join([str(e) for e in EDGES] + [str(-e) for e in EDGES] +
                             [entry() for _ in range(count)]) + "\n")
backward = {}
for s in SETS:
    backward[s] = work / f"ternary{SETS.index(s)}.txt"
    backward[s].write_text("\n".join(ternary(s) for _ in range(count)) + "\n")


def run(program, options, batch):
    with open(batch, "rb") as stdin:
        r = subprocess.run([program, *options], stdin=stdin, capture_output=True)
    return r.returncode, r.stdout, r.stderr


failed = False
for s in SETS:
    for direction, batch in (([], forward), (["--from-ternary"], backward[s])):
        for form in ([], ["--json"], ["--digits"]):
            options = [*direction, *form, f"--symbols={s}"]
            a, b = run(old, options, batch), run(new, options, batch)
            lines, errors = a[1].count(b"\n"), a[2].count(b"\n")
            same = a == b
            failed |= not same
            print(f"{'same' if same else 'DIFFERENT'}: {' '.join(options)}, {lines} lines out, "
                  f"{errors} lines of errors, status {a[0]}", flush=True)
sys.exit(1 if failed else 0)
