"""Turns bench/run's measurements into the table of docs/performance.md."""

import json
import sys
from pathlib import Path

work, machine = Path(sys.argv[1]), sys.argv[2]


def medians(name):
    data = json.loads((work / name).read_text())
    return {b["run_name"]: b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            for b in data["benchmarks"] if b.get("aggregate_name") == "median"}


engine, window = medians("engine.json"), medians("window.json")
startup = json.loads((work / "startup.json").read_text())
batch = json.loads((work / "batch.json").read_text())
plugins = int((work / "plugins.txt").read_text().strip() or 0)
ratios = {r["n"]: r for r in map(json.loads, (work / "ratio.jsonl").read_text().split("\n")[:-1])}

rows = []
for n in (1, 20, 34, 39):
    r = ratios[n]
    rows.append((f"PowerOfThree({n}): model / x87", f"{r['software_ns']:.0f} ns / {r['x87_ns']:.1f} ns",
                 f"{r['ratio']:.2f}x", "<= 3x", r["ratio"] <= 3))
for entry in ("8338590849833284", "9007199254740992", "-9007199254740992"):
    t = engine[f"Solve/{entry}"] / 1e3
    rows.append((f"Solve {entry}", f"{t:.1f} us", "", "<= 5 us", t <= 5))
t = engine["Solve/refused 9223372036854775807"] / 1e3
rows.append(("Solve 9223372036854775807 (refused)", f"{t:.1f} us", "", "", None))
for entry in ("8338590849833284", "9007199254740992", "100"):
    t = window[f"SolveCommand/{entry}"] / 1e6
    rows.append((f"SOLVE in the window, {entry}", f"{t:.3f} ms", "", "<= 0.3 ms" if entry != "100" else "",
                 t <= 0.3 if entry != "100" else None))
for name, label, limit in (("human", "morvane-solve, 200,000 entries", 2), ("json", "morvane-solve --json, 200,000 entries", 2),
                           ("digits", "morvane-solve --digits, 200,000 entries", 2),
                           ("one", "morvane-solve 100, whole process", 1.5)):
    b = batch[name]
    ratio = b["solve_ms"] / b["floor_ms"]
    rows.append((f"{label}: ours / floor", f"{b['solve_ms']:.1f} ms / {b['floor_ms']:.1f} ms", f"{ratio:.2f}x",
                 f"<= {limit}x", ratio <= limit))
for key, label, unit, target, limit in (("median_ms", "Start-up", "ms", "<= 1.10x", 1.10),
                                        ("peak_rss_mib", "Peak RSS", "MiB", "<= 1.05x", 1.05)):
    bare, text, same, ours = (startup[p][key] for p in ("bare_window", "bare_window_with_text", "same_widgets",
                                                          "morvane_startup"))
    rows.append((f"{label}: Morvane / the same widgets", f"{ours:.1f} {unit} / {same:.1f} {unit}",
                 f"{ours / same:.2f}x", target, ours / same <= limit))
    rows.append((f"{label}: Morvane / bare window", f"{ours:.1f} {unit} / {bare:.1f} {unit}",
                 f"{ours / bare:.2f}x", "", None))
    rows.append((f"{label}: Morvane / bare window with one label", f"{ours:.1f} {unit} / {text:.1f} {unit}",
                 f"{ours / text:.2f}x", "", None))
rows.append(("Image plugins loaded at start-up", f"{plugins}", "", "0", plugins == 0))
web = json.loads((work / "web.json").read_text())
native = engine[f"Solve/{web['entry']}"]
rows.append((f"Conversion in the page, {web['entry']}: chromium / native Solve",
             f"{web['convert_ns'] / 1e3:.1f} us / {native / 1e3:.1f} us", f"{web['convert_ns'] / native:.2f}x",
             "<= 3x", web["convert_ns"] / native <= 3))
rows.append(("Web module and page, gzipped (fonts and pictures aside)", f"{web['gzip_bytes'] / 1024:.1f} KiB", "",
             "<= 60 KB", web["gzip_bytes"] <= 60 * 1000))
rows.append(("Web page from 127.0.0.1: navigation start to the module ready", f"{web['load_ms']:.0f} ms", "",
             "<= 150 ms", web["load_ms"] <= 150))

print(f"Machine: {machine}\n")
print("| measure | median | ratio | target | met |")
print("| --- | --- | --- | --- | --- |")
for name, value, ratio, target, met in rows:
    print(f"| {name} | {value} | {ratio} | {target} | {'' if met is None else 'yes' if met else 'NO'} |")
