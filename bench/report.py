"""Turns bench/run's measurements into the table of docs/performance.md."""

import json
import statistics
import sys
from pathlib import Path

work, machine = Path(sys.argv[1]), sys.argv[2]


def medians(name):
    data = json.loads((work / name).read_text())
    return {b["run_name"]: b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            for b in data["benchmarks"] if b.get("aggregate_name") == "median"}


engine, window = medians("engine.json"), medians("window.json")
startup = {Path(r["command"]).name: r["median"] * 1e3
           for r in json.loads((work / "startup.json").read_text())["results"]}
rss = {}
for line in (work / "rss.txt").read_text().split("\n"):
    if line:
        program, kilobytes = line.split()
        rss.setdefault(program, []).append(int(kilobytes))
rss = {p: statistics.median(v) / 1024 for p, v in rss.items()}

rows = []
for n in (1, 20, 34, 39):
    soft, hard = engine[f"SoftwarePowerOfThree/{n}"], engine.get(f"X87PowerOfThree/{n}")
    ratio = soft / hard if hard else None
    rows.append((f"PowerOfThree({n}): model / x87", f"{soft:.0f} ns / {hard:.1f} ns" if hard else
                 f"{soft:.0f} ns", f"{ratio:.2f}x" if ratio else "-", "<= 3x",
                 ratio is not None and ratio <= 3))
for entry in ("8338590849833284", "9007199254740992", "-9007199254740992"):
    t = engine[f"Solve/{entry}"] / 1e6
    rows.append((f"Solve {entry}", f"{t:.3f} ms", "", "<= 0.5 ms", t <= 0.5))
t = engine["Solve/refused 9223372036854775807"] / 1e6
rows.append(("Solve 9223372036854775807 (refused)", f"{t:.3f} ms", "", "", None))
for entry in ("8338590849833284", "9007199254740992", "100"):
    t = window[f"SolveCommand/{entry}"] / 1e6
    rows.append((f"SOLVE in the window, {entry}", f"{t:.3f} ms", "", "<= 2 ms" if entry != "100" else "",
                 t <= 2 if entry != "100" else None))
bare, text, ours = startup["bare_window"], startup["bare_window_with_text"], startup["morvane_startup"]
rows.append(("Start-up: Morvane / bare window", f"{ours:.1f} ms / {bare:.1f} ms", f"{ours / bare:.2f}x",
             "<= 1.25x", ours / bare <= 1.25))
rows.append(("Start-up: Morvane / bare window with text", f"{ours:.1f} ms / {text:.1f} ms",
             f"{ours / text:.2f}x", "", None))
bare, text, ours = rss["bare_window"], rss["bare_window_with_text"], rss["morvane_startup"]
rows.append(("Peak RSS: Morvane / bare window", f"{ours:.1f} MiB / {bare:.1f} MiB", f"{ours / bare:.2f}x",
             "<= 1.15x", ours / bare <= 1.15))
rows.append(("Peak RSS: Morvane / bare window with text", f"{ours:.1f} MiB / {text:.1f} MiB",
             f"{ours / text:.2f}x", "", None))

print(f"Machine: {machine}\n")
print("| measure | median | ratio | target | met |")
print("| --- | --- | --- | --- | --- |")
for name, value, ratio, target, met in rows:
    print(f"| {name} | {value} | {ratio} | {target} | {'' if met is None else 'yes' if met else 'NO'} |")
