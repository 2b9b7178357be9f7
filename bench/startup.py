"""Times programs from process start to exit in CPU time, alternating them run by run, and
reads their peak RSS from the kernel. Prints JSON: {program: {"ms": [...], "rss_mib": [...]}},
each run's figures in order, so that each run's can be set against the others' of the same
round."""

import json
import os
import sys

from cputime import pin_to_one_cpu, run

pin_to_one_cpu()
runs, programs = int(sys.argv[1]), sys.argv[2:]
times = {p: [] for p in programs}
rss = {p: [] for p in programs}
for _ in range(5):  # warm the caches
    for p in programs:
        run([p], quiet=True)
for _ in range(runs):
    for p in programs:
        elapsed, _, peak = run([p], quiet=True)
        times[p].append(elapsed)
        rss[p].append(peak)
print(json.dumps({os.path.basename(p): {"ms": times[p], "rss_mib": rss[p]} for p in programs}))
