#!/usr/bin/env python3
"""The speed table: full_scale_bench's figures (Google Benchmark JSON) and
whole_program.py's figures against their targets, as one Markdown table.

    speed_table.py BENCH_JSON WHOLE_JSON [GAMES=STEPS_JSON ...] [before=BENCH_JSON]
                   [return=RETURN_JSON]

STEPS_JSON: full_scale_bench's figures of the data steps on a directory
of that many games, for the growth table; before=BENCH_JSON: another
build's full_scale_bench figures, shown beside these; RETURN_JSON:
game_return.py's figures of the window back after a game.

Benchmark figures are wall-clock medians over the repetitions when there
are several (--benchmark_repetitions), otherwise the single run's figure.
Exits with 0 whatever was met: the table says it.
"""

import json
import math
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
    ("BM_filterKeystroke/scan:0/ranked:1",
     "filter keystroke, typing and erasing \"pac man\" over 45,000 rows (ranked, list shown and painted)", 16),
    ("BM_filterKeystroke/scan:1/ranked:1",
     "filter keystroke that tests all 45,000 rows (ranked, list shown and painted)", 16),
    ("BM_filterKeystroke/scan:0/ranked:0",
     "the same typing with the plain filter (unranked)", 16),
    ("BM_filterKeystroke/scan:1/ranked:0",
     "the same scan with the plain filter (unranked)", 16),
] + [(f"BM_filterLetter/letter:{n}/ranked:1",
      f"filter keystroke, letter {n} of \"street\" (ranked, painted)"
      + (", the list just attached" if n == 1
         else ", after the look-ahead in the pause before it" if n == 5 else ""), 16)
     for n in range(1, 7)] + [
    ("BM_filterFifthLetterNoPause",
     "filter keystroke, letter 5 of \"street\" typed with no pause (no look-ahead: every row ranked)", 16),
    ("BM_filterLookAhead",
     "the filter's look-ahead after \"stre\", 45,000 rows (idle time, in steps of about 1 ms)", None),
    ("BM_filterFifthLetterUnpainted/ranked:1/iterations:200",
     "letter 5 of \"street\", the ranked filter alone (nothing painted)", None),
    ("BM_filterFifthLetterUnpainted/ranked:0/iterations:200",
     "the same with the plain filter alone", None),
]

# Ranked against plain in the same run: (ranked, plain, label, at most).
RATIOS = [
    ("BM_filterKeystroke/scan:0/ranked:1", "BM_filterKeystroke/scan:0/ranked:0",
     "ranked against the plain filter, typing and erasing \"pac man\"", 1.5),
    ("BM_filterKeystroke/scan:1/ranked:1", "BM_filterKeystroke/scan:1/ranked:0",
     "ranked against the plain filter, every row tested", 1.5),
] + [(f"BM_filterLetter/letter:{n}/ranked:1", f"BM_filterLetter/letter:{n}/ranked:0",
      f"ranked against the plain filter, letter {n} of \"street\"", 1.5) for n in range(1, 7)] + [
    ("BM_filterLetter/letter:6/ranked:1", "BM_filterLetter/letter:1/ranked:1",
     "ranked filter, sixth letter against the first", 1.0),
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


def whole_rows(whole, build):
    """The whole-program rows of one build (whole["builds"][build])."""
    b = whole["builds"][build]
    floor = whole["floor_ms"]
    runs = whole["runs"]
    lines = [row(f"floor: cat, ls -f, sort -f of the same files (median of {runs})",
                 format_ms(floor), "—", None),
             row(f"joylark --list (median of {runs})", format_ms(b["list_ms"]),
                 "≤ 200 ms", b["list_ms"] <= 200),
             row("joylark --list against the floor (median of the rounds' ratios)",
                 f"{b['list_ratio']:.2f} ×", "≤ 1.3 ×", b["list_ratio"] <= 1.3),
             row("peak memory of joylark --list", f"{b['list_peak_rss_mb']:.1f} MB",
                 "≤ 30 MB", b["list_peak_rss_mb"] <= 30)]
    for g in b.get("growth", []):
        if g["games"] == 200000:
            lines.append(row("joylark --list at 200,000 games against its floor "
                             f"({format_ms(g['list_ms'])} / {format_ms(g['floor_ms'])})",
                             f"{g['list_ratio']:.2f} ×", "≤ 2 ×", g["list_ratio"] <= 2))
            lines.append(row("peak memory of joylark --list at 200,000 games",
                             f"{g['list_peak_rss_mb']:.1f} MB", "≤ 100 MB",
                             g["list_peak_rss_mb"] <= 100))
    lines.append(row(f"start to first frame, offscreen (median of {runs})",
                     format_ms(b["first_frame_ms"]), "≤ 400 ms", b["first_frame_ms"] <= 400))
    lines.append(row("start to first frame, offscreen, against the floor",
                     f"{b['first_frame_ratio']:.2f} ×", "—", None))
    if "first_frame_x_ms" in b:
        lines.append(row(f"start to painted window on X, Xvfb and openbox (median of {runs})",
                         format_ms(b["first_frame_x_ms"]), "≤ 400 ms",
                         b["first_frame_x_ms"] <= 400))
        lines.append(row("start to painted window on X against the floor",
                         f"{b['first_frame_x_ratio']:.2f} ×", "≤ 2 ×",
                         b["first_frame_x_ratio"] <= 2))
        lines.append(row("peak memory of the painted window on X",
                         f"{b['first_frame_x_peak_rss_mb']:.1f} MB", "≤ 50 MB",
                         b["first_frame_x_peak_rss_mb"] <= 50))
    if "qt_list_ms" in whole and "first_frame_x_qt_list_ratio" in b:
        lines.append(row("floor: Qt's first frame on X, a window with a 45,000-row list view",
                         format_ms(whole["qt_list_ms"]), "—", None))
        lines.append(row("floor: Qt's first frame on X, an empty window",
                         format_ms(whole["qt_empty_ms"]), "—", None))
        lines.append(row("painted window on X against Qt's 45,000-row list view",
                         f"{b['first_frame_x_qt_list_ratio']:.2f} ×", "≤ 1.25 ×",
                         b["first_frame_x_qt_list_ratio"] <= 1.25))
        lines.append(row("painted window on X against Qt's empty window",
                         f"{b['first_frame_x_qt_empty_ratio']:.2f} ×", "—", None))
    if "installed_second_ms" in b:
        lines.append(row("floor: mame -showconfig alone", format_ms(whole["mame_showconfig_ms"]),
                         "—", None))
        lines.append(row("floor: mame -listfull > file alone",
                         format_ms(whole["mame_listfull_ms"]), "—", None))
        lines.append(row("installed MAME, second start, painted window on X (45,000 sets)",
                         format_ms(b["installed_second_ms"]), "—", None))
        lines.append(row("installed MAME, second start, against the MAME directory's start",
                         f"{b['installed_second_ratio']:.2f} ×", "≤ 1.15 ×",
                         b["installed_second_ratio"] <= 1.15))
        lines.append(row("installed MAME, first start (listing made), painted window on X",
                         format_ms(b["installed_first_ms"]), "—", None))
        lines.append(row("installed MAME, first start, against mame -listfull + second start",
                         f"{b['installed_first_ratio']:.2f} ×", "≤ 1.15 ×",
                         b["installed_first_ratio"] <= 1.15))
        lines.append(row("peak memory of the installed MAME's second start",
                         f"{b['installed_second_peak_rss_mb']:.1f} MB", "≤ 50 MB",
                         b["installed_second_peak_rss_mb"] <= 50))
    return lines


def growth_table(whole, build, steps):
    """Games, the data steps in process, --list and its floor, and the
    growth exponents between sizes beside those of n log n."""
    growth = whole["builds"][build].get("growth", [])
    if not growth:
        return []
    lines = ["| Games | readGameList | scanRomDirectory | readRomLists | joylark --list | floor "
             "| against the floor | peak memory | exponent: scan | exponent: the three steps "
             "| exponent: --list | exponent: n log n |",
             "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    previous = None
    for g in growth:
        figures = steps.get(g["games"], {})
        cells = [f"{g['games']:,}"]
        for name in ("BM_readGameList", "BM_scanRomDirectory", "BM_readRomLists"):
            cells.append(format_ms(figures[name]) if name in figures else "—")
        cells += [format_ms(g["list_ms"]), format_ms(g["floor_ms"]), f"{g['list_ratio']:.2f} ×",
                  f"{g['list_peak_rss_mb']:.1f} MB"]
        scan = figures.get("BM_scanRomDirectory")
        names = ("BM_readGameList", "BM_scanRomDirectory", "BM_readRomLists")
        total = sum(figures[n] for n in names) if all(n in figures for n in names) else None
        for now, index in ((scan, 1), (total, 2)):
            if previous and now and previous[index]:
                cells.append(
                    f"{growth_exponent(previous[0], previous[index], g['games'], now):.2f}")
            else:
                cells.append("—")
        cells.append(f"{g['list_exponent']:.2f}" if "list_exponent" in g else "—")
        cells.append(f"{g['n_log_n_exponent']:.2f}" if "n_log_n_exponent" in g else "—")
        lines.append("| " + " | ".join(cells) + " |")
        previous = (g["games"], scan, total)
    return lines


def growth_exponent(n1, t1, n2, t2):
    return math.log(t2 / t1) / math.log(n2 / n1)


def before_after(whole):
    """Each whole-program figure of both builds, measured in the same rounds."""
    if "before" not in whole["builds"]:
        return []
    before, after = whole["builds"]["before"], whole["builds"]["after"]
    lines = ["| Figure (same rounds, same floor) | before | after |", "|---|---:|---:|"]
    lines.append(f"| floor | {format_ms(whole['floor_ms'])} | {format_ms(whole['floor_ms'])} |")
    pairs = [("joylark --list", "list_ms", format_ms),
             ("joylark --list against the floor", "list_ratio", lambda r: f"{r:.2f} ×"),
             ("peak memory of joylark --list", "list_peak_rss_mb", lambda m: f"{m:.1f} MB"),
             ("start to first frame, offscreen", "first_frame_ms", format_ms),
             ("start to first frame, offscreen, against the floor", "first_frame_ratio",
              lambda r: f"{r:.2f} ×"),
             ("start to painted window on X", "first_frame_x_ms", format_ms),
             ("start to painted window on X against the floor", "first_frame_x_ratio",
              lambda r: f"{r:.2f} ×"),
             ("painted window on X against Qt's 45,000-row list view",
              "first_frame_x_qt_list_ratio", lambda r: f"{r:.2f} ×"),
             ("peak memory of the painted window on X", "first_frame_x_peak_rss_mb",
              lambda m: f"{m:.1f} MB"),
             ("installed MAME, second start", "installed_second_ms", format_ms),
             ("installed MAME, second start, against the MAME directory's start",
              "installed_second_ratio", lambda r: f"{r:.2f} ×"),
             ("installed MAME, first start", "installed_first_ms", format_ms),
             ("installed MAME, first start, against mame -listfull + second start",
              "installed_first_ratio", lambda r: f"{r:.2f} ×")]
    for label, key, fmt in pairs:
        if key in before and key in after:
            lines.append(f"| {label} | {fmt(before[key])} | {fmt(after[key])} |")
    for gb, ga in zip(before.get("growth", []), after.get("growth", [])):
        games = f"{ga['games']:,}"
        lines.append(f"| joylark --list at {games} games (floor {format_ms(ga['floor_ms'])}) "
                     f"| {format_ms(gb['list_ms'])} ({gb['list_ratio']:.2f} ×) "
                     f"| {format_ms(ga['list_ms'])} ({ga['list_ratio']:.2f} ×) |")
        lines.append(f"| peak memory at {games} games | {gb['list_peak_rss_mb']:.1f} MB "
                     f"| {ga['list_peak_rss_mb']:.1f} MB |")
    return lines


def before_after_steps(figures, before):
    """Each benchmark figure of both builds, the other build's benchmark run
    on the same directory right after this build's."""
    lines = ["| Step (same directory; before: the mean of a run just before and one just after) "
             "| before | after |",
             "|---|---:|---:|"]
    for name, label, _ in BENCHMARKS:
        if name in figures or name in before:
            lines.append(f"| {label} | {format_ms(before[name]) if name in before else '—'} "
                         f"| {format_ms(figures[name]) if name in figures else '—'} |")
    return lines


def main():
    # speed_table.py BENCH_JSON WHOLE_JSON [GAMES=STEPS_JSON ...] [before=BENCH_JSON]
    #                [return=RETURN_JSON]
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    figures, _ = benchmark_figures(sys.argv[1])
    with open(sys.argv[2]) as f:
        whole = json.load(f)
    steps = {}
    before_steps = None
    game_return = None
    for item in sys.argv[3:]:
        games, _, path = item.partition("=")
        if games == "return":
            with open(path) as f:
                game_return = json.load(f)
        elif games == "before":
            # Given twice, around this build's run: the mean of the two.
            figures_before = benchmark_figures(path)[0]
            if before_steps is None:
                before_steps = figures_before
            else:
                before_steps = {name: (ms + figures_before[name]) / 2
                                for name, ms in before_steps.items() if name in figures_before}
        else:
            steps[int(games)] = benchmark_figures(path)[0]

    m = whole.get("machine")
    if m:
        print(f"Whole-program rounds on CPUs {m['cpus_measured']}: load average (1, 5, 15 min) "
              f"{' '.join(m['load_start'])} at their start, {' '.join(m['load_end'])} at their "
              f"end; time stolen by the host {m['steal_percent_measured_cpus']:.1f} % on those "
              f"CPUs, {m['steal_percent_machine']:.1f} % over the machine")
        print()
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
    for name, base, label, most in RATIOS:
        if name in figures and base in figures:
            ratio = figures[name] / figures[base]
            lines.append(row(label, f"{ratio:.2f} ×", f"≤ {most:g} ×", ratio <= most))
    lines += whole_rows(whole, "after")
    if game_return is not None:
        runs = game_return["runs"]
        lines.append(row(f"Pong on the installed MAME: MAME's end after Escape (median of {runs})",
                         format_ms(game_return["mame_exit_ms"]), "—", None))
        lines.append(row(f"window painted again after MAME's end (median of {runs})",
                         format_ms(game_return["joylark_return_ms"]), "≤ 100 ms",
                         game_return["joylark_return_ms"] <= 100))
    growth = growth_table(whole, "after", steps)
    if growth:
        lines += ["", "Growth with the number of games (exponent k between two sizes: "
                  "time grows as games^k; n log n is the bound):", ""] + growth
    compared = before_after(whole)
    if compared:
        lines += ["", "Before and after, measured in the same rounds:", ""] + compared
    if before_steps is not None:
        lines += ["", "Before and after, the benchmarks:", ""] + before_after_steps(figures,
                                                                               before_steps)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
