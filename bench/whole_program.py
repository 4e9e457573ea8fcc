#!/usr/bin/env python3
"""Whole-program figures of Joylark on full-scale MAME directories.

Measures, round after round, the floor (what reading the program's input
files and sorting the catalogue costs the system's own tools), then
`joylark --list`, and the time from exec to the main window's first painted
frame, on the offscreen platform and on a real X server, and reports the
medians as JSON:

    whole_program.py --joylark build-release/bin/joylark --mame-dir DIR \\
        [--runs 7] [--display :90] [--growth 1000=DIR1 --growth 20000=DIR2 ...] \\
        [--before OTHER_JOYLARK]

The floor is the sum of three commands' wall times: `cat` of the gamelist
and romlists, `ls -f` of roms/, and `LC_ALL=C sort -f` of the gamelist.
It is measured in every round, between the program's runs, so that every
ratio compares figures taken under the same load. Peak memory is the
child's own maximum resident set size (wait4).

--display runs the first-frame measurement on that X server as well
(QT_QPA_PLATFORM=xcb). --growth adds, for each size, the floor and
`joylark --list` (time and peak memory) on that size's directory.
--before measures a second build the same way in the same rounds
(interleaved run for run, each build first in every other round), for
before-and-after figures under one load.
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_timed(argv, env=None):
    """Wall seconds and peak resident kilobytes of one child, its output discarded."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"whole_program: {' '.join(argv)} ended with {code}")
    return elapsed, usage.ru_maxrss


def floor_seconds(mame_dir):
    commands = [
        ["cat", os.path.join(mame_dir, "gamelist"), os.path.join(mame_dir, "romlists")],
        ["ls", "-f", os.path.join(mame_dir, "roms")],
        ["sort", "-f", os.path.join(mame_dir, "gamelist")],
    ]
    env = dict(os.environ, LC_ALL="C")
    return sum(run_timed(argv, env)[0] for argv in commands)


def first_frame(joylark, mame_dir, home, platform, display=None, timeout=60.0):
    """Seconds from exec to the program's report of its first painted frame
    (measured from outside), and the milliseconds it reports itself."""
    env = dict(os.environ, QT_QPA_PLATFORM=platform, JOYLARK_EXIT_AFTER_FIRST_FRAME="1",
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
               XDG_STATE_HOME=os.path.join(home, "state"),
               XDG_CONFIG_HOME=os.path.join(home, "config"))
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    start = time.perf_counter()
    child = subprocess.Popen([joylark, "--mame-dir", mame_dir], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, env=env)
    try:
        line = child.stdout.readline()
        elapsed = time.perf_counter() - start
        child.wait(timeout)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
        sys.exit("whole_program: the program did not end after its first frame")
    text = line.decode("utf-8", "replace")
    if "first frame after" not in text:
        sys.exit(f"whole_program: no first-frame report on {platform} (got {text!r})")
    reported = float(text.split("first frame after")[1].split()[0])
    return elapsed, reported


def listing(joylark, mame_dir):
    return run_timed([joylark, "--mame-dir", mame_dir, "--list"])


class Figures:
    """Samples of one build, by name."""

    def __init__(self):
        self.samples = {}

    def add(self, name, value):
        self.samples.setdefault(name, []).append(value)

    def median(self, name):
        return statistics.median(self.samples[name])


def growth_exponent(n1, t1, n2, t2):
    return math.log(t2 / t1) / math.log(n2 / n1)


def n_log_n_exponent(n1, n2):
    return growth_exponent(n1, n1 * math.log(n1), n2, n2 * math.log(n2))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--joylark", required=True)
    parser.add_argument("--before", help="a second build measured in the same rounds")
    parser.add_argument("--mame-dir", required=True, help="the 45,000-game directory")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--display", help="an X display for the first frame on X")
    parser.add_argument("--growth", action="append", default=[], metavar="GAMES=DIR")
    parser.add_argument("--output", help="write the JSON here as well")
    args = parser.parse_args()
    builds = {"after": os.path.abspath(args.joylark)}
    if args.before:
        builds["before"] = os.path.abspath(args.before)
    mame_dir = os.path.abspath(args.mame_dir)
    sizes = []
    for item in args.growth:
        games, _, directory = item.partition("=")
        sizes.append((int(games), os.path.abspath(directory)))
    sizes.sort()

    figures = {name: Figures() for name in builds}
    floors = Figures()
    with tempfile.TemporaryDirectory(prefix="joylark-home-") as home:
        for sub in ("runtime", "state", "config"):
            os.makedirs(os.path.join(home, sub), mode=0o700)

        def one_round(timed, turn):
            # The builds take turns at going first: a run's place in the
            # round moves its figure by a few milliseconds on a loaded
            # machine.
            order = list(builds.items())
            if turn % 2:
                order.reverse()
            floor = floor_seconds(mame_dir)
            for name, joylark in order:
                f = figures[name]
                seconds, peak = listing(joylark, mame_dir)
                off, off_own = first_frame(joylark, mame_dir, home, "offscreen")
                if timed:
                    f.add("list", seconds)
                    f.add("list_peak", peak)
                    f.add("frame_offscreen", off)
                    f.add("frame_offscreen_own", off_own)
                if args.display:
                    x, x_own = first_frame(joylark, mame_dir, home, "xcb", args.display)
                    if timed:
                        f.add("frame_x", x)
                        f.add("frame_x_own", x_own)
            if timed:
                floors.add("floor", floor)
            for games, directory in sizes:
                floor = floor_seconds(directory)
                if timed:
                    floors.add(f"floor_{games}", floor)
                for name, joylark in order:
                    seconds, peak = listing(joylark, directory)
                    if timed:
                        figures[name].add(f"list_{games}", seconds)
                        figures[name].add(f"list_peak_{games}", peak)

        # One untimed round first, so that every timed round finds the
        # files in the page cache alike.
        one_round(False, 0)
        for turn in range(args.runs):
            one_round(True, turn)

    floor = floors.median("floor")
    result = {"runs": args.runs, "floor_ms": floor * 1000, "builds": {},
              "samples": {"floor_ms": [s * 1000 for s in floors.samples["floor"]]}}
    for name, f in figures.items():
        b = {
            "list_ms": f.median("list") * 1000,
            "list_ratio": f.median("list") / floor,
            "list_peak_rss_mb": max(f.samples["list_peak"]) / 1024,
            "first_frame_ms": f.median("frame_offscreen") * 1000,
            "first_frame_ratio": f.median("frame_offscreen") / floor,
            "first_frame_reported_ms": f.median("frame_offscreen_own"),
            "samples": {"list_ms": [s * 1000 for s in f.samples["list"]],
                        "first_frame_ms": [s * 1000 for s in f.samples["frame_offscreen"]]},
        }
        if args.display:
            b["first_frame_x_ms"] = f.median("frame_x") * 1000
            b["first_frame_x_ratio"] = f.median("frame_x") / floor
            b["first_frame_x_reported_ms"] = f.median("frame_x_own")
            b["samples"]["first_frame_x_ms"] = [s * 1000 for s in f.samples["frame_x"]]
        growth = []
        for games, _ in sizes:
            size_floor = floors.median(f"floor_{games}")
            seconds = f.median(f"list_{games}")
            growth.append({"games": games, "floor_ms": size_floor * 1000,
                           "list_ms": seconds * 1000, "list_ratio": seconds / size_floor,
                           "list_peak_rss_mb": max(f.samples[f"list_peak_{games}"]) / 1024})
        for low, high in zip(growth, growth[1:]):
            high["list_exponent"] = growth_exponent(low["games"], low["list_ms"],
                                                    high["games"], high["list_ms"])
            high["floor_exponent"] = growth_exponent(low["games"], low["floor_ms"],
                                                     high["games"], high["floor_ms"])
            high["n_log_n_exponent"] = n_log_n_exponent(low["games"], high["games"])
        b["growth"] = growth
        result["builds"][name] = b
    text = json.dumps(result, indent=2)
    if args.output:
        with open(args.output, "w") as out:
            out.write(text + "\n")
    print(text)


if __name__ == "__main__":
    main()
