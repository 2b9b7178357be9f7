"""Times programs from process start to exit, alternating them run by run, and reads their
peak RSS from the kernel. Prints JSON: {program: {"ms": [...], "rss_mib": [...]}}, each run's
figures in order, so that each run's can be set against the others' of the same round."""

import json
import os
import subprocess
import sys
import time


def run(program):
    """Runs the program once; returns its wall time in ms and its peak RSS in MiB."""
    start = time.perf_counter()
    child = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = (time.perf_counter() - start) * 1e3
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{program} failed")
    return elapsed, usage.ru_maxrss / 1024


runs, programs = int(sys.argv[1]), sys.argv[2:]
times = {p: [] for p in programs}
rss = {p: [] for p in programs}
for _ in range(5):  # warm the caches
    for p in programs:
        run(p)
for _ in range(runs):
    for p in programs:
        elapsed, peak = run(p)
        times[p].append(elapsed)
        rss[p].append(peak)
print(json.dumps({os.path.basename(p): {"ms": times[p], "rss_mib": rss[p]} for p in programs}))
