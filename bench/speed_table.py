#!/usr/bin/env python3
"""The speed table: full_scale_bench's figures (Google Benchmark JSON) and
whole_program.py's figures against their targets, as one Markdown table.

    speed_table.py BENCH_JSON WHOLE_JSON

Benchmark figures are wall-clock medians over the repetitions when there
are several (--benchmark_repetitions), otherwise the single run's figure.
Exits with 0 whatever was met: the table says it.
"""

import json
import sys

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}

# Benchmark name, label in the table, target in milliseconds (None: none).
BENCHMARKS = [
    ("BM_readGameList", "readGameList, 45,000 lines", 30),
    ("BM_scanRomDirectory", "scanRomDirectory, 45,000 entries", 150),
    ("BM_readRomLists", "readRomLists, 10,000 sets", 20),
    ("BM_writeRomLists", "writeRomLists, 10,000 sets (flushed to disk)", 20),
    ("BM_preferGame", "preferGame with 45,000 sets", 1),
    ("BM_markGameWorking", "markGameWorking with 45,000 sets", 1),
    ("BM_markGameNonWorking", "markGameNonWorking with 45,000 sets", 1),
    ("BM_hideGame", "hideGame with 45,000 sets", 1),
    ("BM_deleteGameFromView", "deleteGameFromView with 45,000 sets", 1),
    ("BM_setMark", "setMark with 45,000 sets", 1),
    ("BM_readRcFile/lines:300", "readRcFile, xmamerc of 300 lines", 2),
    ("BM_readRcFile/lines:1000", "readRcFile, rc of 1,000 lines", 2),
    ("BM_writeRcFile/lines:300", "writeRcFile, xmamerc of 300 lines (flushed)", 2),
    ("BM_writeRcFile/lines:1000", "writeRcFile, rc of 1,000 lines (flushed)", 2),
    ("BM_formatScale", "formatScale", None),
    ("BM_showScreenshot", "showScreenshot, 640 x 480 PNG into 200 x 100", 16),
    ("BM_switchCategory/paint:0", "switch category, 45,000 rows each", 16),
    ("BM_switchCategory/paint:1", "switch category and paint the list", 16),
    ("BM_filterKeystroke/scan:0",
     "filter keystroke, typing and erasing \"pac man\" over 45,000 rows (list shown and painted)", 16),
    ("BM_filterKeystroke/scan:1",
     "filter keystroke that tests all 45,000 rows (list shown and painted)", 16),
]


def benchmark_figures(path):
    with open(path) as f:
        data = json.load(f)
    figures, singles = {}, {}
    for run in data["benchmarks"]:
        ms = run["real_time"] * UNIT_MS[run.get("time_unit", "ns")]
        name = run.get("run_name", run["name"])
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                figures[name] = ms
        else:
            singles.setdefault(name, ms)
    for name, ms in singles.items():
        figures.setdefault(name, ms)
    return figures, data.get("context", {})


def format_ms(ms):
    if ms >= 100:
        return f"{ms:.0f} ms"
    if ms >= 1:
        return f"{ms:.1f} ms"
    if ms >= 0.001:
        return f"{ms * 1000:.1f} µs"
    return f"{ms * 1e6:.0f} ns"


def row(label, figure, target, met):
    verdict = "—" if met is None else ("met" if met else "missed")
    return f"| {label} | {figure} | {target} | {verdict} |"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    figures, _ = benchmark_figures(sys.argv[1])
    with open(sys.argv[2]) as f:
        whole = json.load(f)

    lines = ["| Step | Figure | Target | |", "|---|---:|---:|---|"]
    for name, label, target in BENCHMARKS:
        if name not in figures:
            lines.append(row(label, "not run", "", False))
            continue
        ms = figures[name]
        if target is None:
            lines.append(row(label, format_ms(ms), "—", None))
        else:
            lines.append(row(label, format_ms(ms), f"≤ {target:g} ms", ms <= target))

    floor = whole["floor_ms"]
    runs = whole["runs"]
    lines.append(row(f"floor: cat, ls -f, sort -f of the same files (median of {runs})",
                     format_ms(floor), "—", None))
    lines.append(row(f"joylark --list (median of {runs})", format_ms(whole["list_ms"]),
                     "≤ 200 ms", whole["list_ms"] <= 200))
    lines.append(row("joylark --list against the floor", f"{whole['list_ratio']:.2f} ×",
                     "≤ 3 ×", whole["list_ratio"] <= 3))
    lines.append(row(f"start to first frame, offscreen (median of {runs})",
                     format_ms(whole["first_frame_ms"]), "≤ 400 ms",
                     whole["first_frame_ms"] <= 400))
    lines.append(row("start to first frame against the floor",
                     f"{whole['first_frame_ratio']:.2f} ×", "—", None))
    lines.append(row("peak memory of joylark --list", f"{whole['list_peak_rss_mb']:.1f} MB",
                     "< 100 MB", whole["list_peak_rss_mb"] < 100))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
