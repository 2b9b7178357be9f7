"""morvane-solve --any-size against GMP's own conversions (bench/GmpFloor.cpp), both as whole
processes on the same file, alternating run by run, in CPU time; checks that every conversion
comes back to its entry and agrees with the floor. Prints the rows of bench/run's table.
Usage: anysize.py MORVANE_SOLVE GMP_FLOOR [RUNS]"""

import random
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

from cputime import pin_to_one_cpu, run

pin_to_one_cpu()
solve, floor = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
sizes = (1_000, 10_000, 100_000, 1_000_000)
work = Path(tempfile.mkdtemp())


def timed(command, stdin_path):
    """The run's CPU time in ms and its output."""
    cpu_ms, output, _ = run(command, stdin_path, keep=True)
    return cpu_ms, output


def balanced(standard):
    """Balanced ternary from standard ternary digits, the linear pass, for checking."""
    out, carry = [], 0
    for c in reversed(standard):
        d = ord(c) - 48 + carry
        carry = 1 if d >= 2 else 0
        out.append("0+-0"[d])
    if carry:
        out.append("+")
    return "".join(reversed(out)).lstrip("0") or "0"


rng = random.Random(20261219)
times = {}
for n in sizes:
    decimal = work / f"{n}.txt"
    decimal.write_text(str(rng.randint(1, 9)) + "".join(rng.choice("0123456789") for _ in range(n - 1)) + "\n")
    ours_out = subprocess.run([solve, "--any-size", "--digits"], stdin=open(decimal, "rb"),
                              stdout=subprocess.PIPE, check=True).stdout
    ternary = work / f"{n}.bt"
    ternary.write_bytes(ours_out)
    standard = subprocess.run([floor, "to-ternary"], stdin=open(decimal, "rb"), stdout=subprocess.PIPE,
                              check=True).stdout.decode().strip()
    if balanced(standard) != ours_out.decode().strip():
        sys.exit(f"morvane-solve --any-size --digits and GMP disagree on {n} digits")
    # The reverse floor reads standard ternary of the same length as our balanced digits.
    standard_in = work / f"{n}.std"
    standard_in.write_text("".join(rng.choice("012") for _ in range(len(ours_out) - 1)).lstrip("0") + "\n")
    forward, forward_floor, back, back_floor = [], [], [], []
    for _ in range(runs):
        t, _ = timed([solve, "--any-size", "--digits"], decimal)
        forward.append(t)
        t, _ = timed([floor, "to-ternary"], decimal)
        forward_floor.append(t)
        t, out = timed([solve, "--any-size", "--from-ternary", "--digits"], ternary)
        if out != decimal.read_bytes():
            sys.exit(f"--from-ternary --any-size does not give back the {n}-digit entry")
        back.append(t)
        t, _ = timed([floor, "from-ternary"], standard_in)
        back_floor.append(t)
    times[n] = {k: statistics.median(v) for k, v in
                (("forward", forward), ("forward_floor", forward_floor), ("back", back), ("back_floor", back_floor))}

rows = []
for n in sizes:
    t = times[n]
    rows.append((f"--any-size --digits, {n:,} decimal digits: ours / floor",
                 f"{t['forward']:.1f} ms / {t['forward_floor']:.1f} ms", f"{t['forward'] / t['forward_floor']:.2f}x",
                 "<= 1.5x" if n == sizes[-1] else "", t["forward"] / t["forward_floor"] <= 1.5 if n == sizes[-1] else None))
    rows.append((f"--any-size --from-ternary --digits, back to {n:,} digits: ours / floor",
                 f"{t['back']:.1f} ms / {t['back_floor']:.1f} ms", f"{t['back'] / t['back_floor']:.2f}x",
                 "<= 1.5x" if n == sizes[-1] else "", t["back"] / t["back_floor"] <= 1.5 if n == sizes[-1] else None))
for key, label in (("forward", "--any-size --digits"), ("back", "--any-size --from-ternary --digits")):
    ratio = times[1_000_000][key] / times[100_000][key]
    rows.append((f"{label}: 1,000,000 / 100,000 digits", f"{times[1_000_000][key]:.1f} ms / {times[100_000][key]:.1f} ms",
                 f"{ratio:.2f}x", "<= 20x", ratio <= 20))
# The working of 3^1000000 + 1, one run of a million zeros, against its digits alone: the run's
# power is raised anew rather than divided down 25,000 times.
sparse_ternary = "+" + "0" * 999_999 + "+\n"
sparse = work / "sparse.txt"
sparse.write_bytes(subprocess.run([solve, "--any-size", "--from-ternary", "--digits"], input=sparse_ternary.encode(),
                                  stdout=subprocess.PIPE, check=True).stdout)
working, digits_only = [], []
for _ in range(runs):
    t, out = timed([solve, "--any-size"], sparse)
    if out.count(b"\n + ") != 2:
        sys.exit("the working of 3^1000000 + 1 does not have its two terms")
    working.append(t)
    t, out = timed([solve, "--any-size", "--digits"], sparse)
    if out.decode() != sparse_ternary:
        sys.exit("--any-size --digits does not give back 3^1000000 + 1")
    digits_only.append(t)
t_working, t_digits = statistics.median(working), statistics.median(digits_only)
rows.append(("--any-size working / --digits, 3^1000000 + 1", f"{t_working:.1f} ms / {t_digits:.1f} ms",
             f"{t_working / t_digits:.2f}x", "<= 4x", t_working / t_digits <= 4))
for name, value, ratio, target, met in rows:
    print(f"| {name} | {value} | {ratio} | {target} | {'' if met is None else 'yes' if met else 'NO'} |")
