"""Times programs from process start to exit, alternating them run by run, and reads their
peak RSS from the kernel. Prints JSON: {program: {"median_ms": ..., "peak_rss_mib": ...}}."""

import json
import os
import statistics
import sys
import time

runs, programs = int(sys.argv[1]), sys.argv[2:]
times = {p: [] for p in programs}
rss = {p: [] for p in programs}
for _ in range(5):  # warm the caches
    for p in programs:
        os.waitpid(os.spawnv(os.P_NOWAIT, p, [p]), 0)
for _ in range(runs):
    for p in programs:
        start = time.perf_counter()
        pid = os.spawnv(os.P_NOWAIT, p, [p])
        _, status, usage = os.wait4(pid, 0)
        times[p].append((time.perf_counter() - start) * 1e3)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{p} failed")
        rss[p].append(usage.ru_maxrss / 1024)
print(json.dumps({os.path.basename(p): {"median_ms": statistics.median(times[p]),
                                        "peak_rss_mib": statistics.median(rss[p])}
                  for p in programs}))
