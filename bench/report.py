"""Turns bench/run's measurements into the table of docs/performance.md. Every target is a ratio
of two things measured side by side in alternating rounds, or an instruction count, a size or a
count of plugins, none of which the machine's load moves; absolute times are shown without one.
The spread is the quartiles over the rounds: of the ratio where there is one, else of the time."""

import json
import statistics
import sys
from pathlib import Path

work, machine = Path(sys.argv[1]), sys.argv[2]


def lines(name):
    return {r["name"]: r for r in map(json.loads, (work / name).read_text().split("\n")[:-1])}


def quartiles(values):
    v = sorted(values)
    return [statistics.median(v), v[len(v) // 4], v[(3 * len(v)) // 4]]


engine, window, lib = lines("engine.jsonl"), lines("window.jsonl"), lines("lib.jsonl")
startup = json.loads((work / "startup.json").read_text())
batch = json.loads((work / "batch.json").read_text())
counts = json.loads((work / "counts.json").read_text())
plugins = int((work / "plugins.txt").read_text().strip() or 0)
web = json.loads((work / "web.json").read_text())
python = json.loads((work / "python.json").read_text())

rows = []


def pair(ours, floor, unit, digits=1, floor_unit=None):
    return f"{ours:.{digits}f} {unit} / {floor:.{digits}f} {floor_unit or unit}"


def ratio_row(name, value, ratio, limit):
    """A row whose target is a ratio of medians measured side by side, with its quartiles."""
    rows.append((name, value, f"{ratio[0]:.2f}x", f"{ratio[1]:.2f}-{ratio[2]:.2f}x",
                 "" if limit is None else f"<= {limit}x", None if limit is None else ratio[0] <= limit))


def time_row(name, spread, scale, unit, digits):
    f = f"{{:.{digits}f}}"
    rows.append((name, f"{f.format(spread[0] * scale)} {unit}", "",
                 f"{f.format(spread[1] * scale)}-{f.format(spread[2] * scale)} {unit}", "", None))


for n in (1, 20, 34, 39):
    r = engine[f"PowerOfThree({n})"]
    ratio_row(f"PowerOfThree({n}): model / x87", pair(r["ours_ns"][0], r["floor_ns"][0], "ns"), r["ratio"], 3)
for entry, limit in (("8338590849833284", 150), ("9007199254740992", 150), ("-9007199254740992", 150),
                     ("9223372036854775807", None)):
    r = engine[f"Solve/{entry}"]
    label = f"Solve {entry}{' (refused)' if limit is None else ''}: Solve / one x87 power"
    ratio_row(label, f"{r['ours_ns'][0] / 1e3:.2f} us / {r['floor_ns'][0]:.1f} ns", r["ratio"], limit)
for entry in ("8338590849833284", "9007199254740992", "-9007199254740992"):
    time_row(f"Solve {entry}, time", engine[f"Solve/{entry}"]["ours_ns"], 1e-3, "us", 2)
for entry in ("8338590849833284", "9007199254740992", "100"):
    r = window[f"SolveCommand/{entry}"]
    ratio_row(f"SOLVE in the window, {entry}: Morvane / the same widgets filled",
              pair(r["ours_ns"][0] / 1e6, r["floor_ns"][0] / 1e6, "ms", 3), r["ratio"], 1.25)
for entry in ("8338590849833284", "100"):
    time_row(f"SOLVE in the window, {entry}, time", window[f"SolveCommand/{entry}"]["ours_ns"], 1e-6, "ms", 3)

# The library against its floors, in the thread's own processor time.
for key, label, limit in (
        ("Digits/int64", "Ternary(int64).Digits(), 1,000,000 entries over the range: library / plain integer floor",
         1.25),
        ("ParseDigits/1000000", "Ternary::Parse + Digits, 10^6 decimal digits: library / GMP's conversion", 1.5),
        ("FromDigitsDecimal/1000000", "Ternary::FromDigits + Decimal, back from those digits: library / GMP's",
         1.5)):
    r = lib[key]
    ratio_row(label, pair(r["ours_ns"][0] / 1e6, r["floor_ns"][0] / 1e6, "ms"), r["ratio"], limit)
for entry in ("8338590849833284", "9007199254740992", "-9007199254740992"):
    r = lib[f"SolveInto/{entry}"]
    ratio_row(f"Solve {entry} into a reused record: library / the engine's Solve into a reused window",
              pair(r["ours_ns"][0] / 1e3, r["floor_ns"][0] / 1e3, "us", 2), r["ratio"], 1.1)
for entry in ("8338590849833284", "9007199254740992", "-9007199254740992"):
    r = lib[f"Solve/{entry}"]
    ratio_row(f"Solve {entry}, a new record each call (its two lists allocated): library / the same",
              pair(r["ours_ns"][0] / 1e3, r["floor_ns"][0] / 1e3, "us", 2), r["ratio"], None)

# The Python module against Python's own conversions, and against the PyPI package's.
for key, label in (("to_ternary", "Python to_ternary, 1,000,000 random int64 values: morvane / str(n)"),
                   ("from_ternary", "Python from_ternary, their digits: morvane / int(s) of their decimals")):
    r = python[key]
    ratio_row(label, pair(r["ours_ns"][0] / 1e6, r["floor_ns"][0] / 1e6, "ms"), r["ratio"], 3)
r = python["to_ternary_large"]
speedup = [1 / r["ratio"][0], 1 / r["ratio"][2], 1 / r["ratio"][1]]
rows.append(("Python to_ternary at 10^5 digits: the PyPI package balanced-ternary's conversion / morvane",
             pair(r["floor_ns"][0] / 1e9, r["ours_ns"][0] / 1e6, "s", 2, "ms"), f"{speedup[0]:.0f}x",
             f"{speedup[1]:.0f}-{speedup[2]:.0f}x", ">= 100x", speedup[0] >= 100))

solve_instructions = (counts["solve_1001"] - counts["solve_1"]) / 1000
rows.append(("Instructions, one Solve of 8338590849833284 (callgrind)", f"{solve_instructions:,.0f}", "", "",
             "<= 31,000", solve_instructions <= 31000))
# Of which about 73,000 are the dynamic loader's for the shared GMP.
rows.append(("Instructions, morvane-solve 100 as a whole process (callgrind)", f"{counts['solve_100']:,}", "", "",
             "<= 760,000", counts["solve_100"] <= 760000))
rows.append(("Instructions, a program printing the same lines (callgrind)", f"{counts['printer']:,}", "", "",
             "", None))
digits = json.loads((work / "digits-counts.json").read_text())
large, small = ((digits[k] - digits["none"]) / 100000 for k in ("large", "small"))
rows.append(("Instructions an entry, --digits, above 2^53 / below 2^20 (callgrind)", f"{large:.0f} / {small:.0f}",
             f"{large / small:.2f}x", "", "<= 2x", large / small <= 2))

for key, label, limit in (
        ("human", "morvane-solve, 200,000 entries by bit length: ours / exact floor", 2),
        ("json", "morvane-solve --json, 200,000 entries by bit length: ours / exact floor", 2),
        ("digits_range", "morvane-solve --digits, 1,000,000 entries even over the range: ours / exact floor", 1.25),
        ("digits_by_length", "morvane-solve --digits, 1,000,000 entries by bit length: ours / exact floor", 1.25),
        ("digits_large_small", "morvane-solve --digits, 1,000,000 entries above 2^53 / below 2^20", None),
        ("ternary_digits", "morvane-solve --from-ternary --digits, 1,000,000 entries: ours / parser floor", 1.25),
        ("ternary_working", "morvane-solve --from-ternary, 200,000 entries: ours / floor of the same bytes", 1.5),
        ("one", "morvane-solve 100, whole process: ours / a program printing the same lines", 1.5)):
    b = batch[key]
    ratio_row(label, pair(b["ours_ms"], b["floor_ms"], "ms", 1 if key != "one" else 2), b["ratio"], limit)

for key, label, unit, limit in (("ms", "Start-up", "ms", 1.10), ("rss_mib", "Peak RSS", "MiB", 1.05)):
    ours = startup["morvane_startup"][key]
    for floor, floor_label, target in (("same_widgets", "the same widgets", limit), ("bare_window", "bare window", None),
                                       ("bare_window_with_text", "bare window with one label", None)):
        theirs = startup[floor][key]
        ratio = quartiles([a / b for a, b in zip(ours, theirs)])
        ratio_row(f"{label}: Morvane / {floor_label}", pair(statistics.median(ours), statistics.median(theirs), unit),
                  ratio, target)
rows.append(("Image plugins loaded at start-up", f"{plugins}", "", "", "0", plugins == 0))

ratio_row(f"Conversion in the page, {web['entry']}: chromium / native Solve",
          pair(web["convert_ns"][0] / 1e3, web["native_ns"][0] / 1e3, "us"), web["convert_ratio"], 3)
ratio_row("Web page from 127.0.0.1, navigation start to the module ready: page / bare page of the same module",
          pair(web["load_ms"][0], web["bare_ms"][0], "ms", 0), web["load_ratio"], 2.5)
time_row("Web page from 127.0.0.1 to the module ready, time", web["load_ms"], 1, "ms", 0)
rows.append(("Web module and page, gzipped (fonts and pictures aside)", f"{web['gzip_bytes'] / 1024:.1f} KiB", "", "",
             "<= 60 KB", web["gzip_bytes"] <= 60 * 1000))
npm = json.loads((work / "npm.json").read_text())
ratio_row(f"npm toTernary, {npm['values']:,} BigInts (half within 64 bits, half 65 to 1,000 bits): "
          "package / BigInt toString(3)", pair(npm["ours_ms"][0], npm["floor_ms"][0], "ms"), npm["ratio"], 3)

print(f"Machine: {machine}\n")
print("| measure | median | ratio | spread (quartiles) | target | met |")
print("| --- | --- | --- | --- | --- | --- |")
for name, value, ratio, spread, target, met in rows:
    print(f"| {name} | {value} | {ratio} | {spread} | {target} | {'' if met is None else 'yes' if met else 'NO'} |")
missed = [name for name, *_, met in rows if met is False]
print(f"\n{'Every target of this table met.' if not missed else 'Targets missed: ' + '; '.join(missed)}")
