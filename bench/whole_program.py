#!/usr/bin/env python3
"""Whole-program figures of Joylark on a full-scale MAME directory.

Measures, each run in turn, the floor (what reading the program's input
files and sorting the catalogue costs the system's own tools), then
`joylark --list` and the time to the main window's first frame on the
offscreen platform, and reports the medians as JSON:

    whole_program.py --joylark build-release/bin/joylark --mame-dir DIR [--runs 7]

The floor is the sum of three commands' wall times: `cat` of the gamelist
and romlists, `ls -f` of roms/, and `LC_ALL=C sort -f` of the gamelist.
Peak memory is the child's own maximum resident set size (wait4).
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_timed(argv, env=None, cwd=None):
    """Wall seconds and peak resident kilobytes of one child, its output discarded."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             env=env, cwd=cwd)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"whole_program: {' '.join(argv)} ended with {child.returncode}")
    return elapsed, usage.ru_maxrss


def floor_seconds(mame_dir):
    commands = [
        ["cat", os.path.join(mame_dir, "gamelist"), os.path.join(mame_dir, "romlists")],
        ["ls", "-f", os.path.join(mame_dir, "roms")],
        ["sort", "-f", os.path.join(mame_dir, "gamelist")],
    ]
    env = dict(os.environ, LC_ALL="C")
    return sum(run_timed(argv, env)[0] for argv in commands)


def first_frame(joylark, mame_dir, runtime_dir, timeout=30.0):
    """Seconds from starting the program to its report of the first frame,
    and the milliseconds it reports itself (since its process started)."""
    # An empty state directory: every run is a first start, whatever view
    # or filter the user's own last run left.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", JOYLARK_EXIT_AFTER_FIRST_FRAME="1",
               XDG_RUNTIME_DIR=runtime_dir, XDG_STATE_HOME=runtime_dir)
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
        sys.exit(f"whole_program: no first-frame report (got {text!r})")
    reported = float(text.split("first frame after")[1].split()[0])
    return elapsed, reported


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--joylark", required=True)
    parser.add_argument("--mame-dir", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--output", help="write the JSON here as well")
    args = parser.parse_args()
    joylark = os.path.abspath(args.joylark)
    mame_dir = os.path.abspath(args.mame_dir)

    floors, listings, frames, reported, peaks = [], [], [], [], []
    with tempfile.TemporaryDirectory(prefix="joylark-runtime-") as runtime_dir:
        os.chmod(runtime_dir, 0o700)
        # One untimed round first, so that every timed round finds the
        # files in the page cache alike.
        floor_seconds(mame_dir)
        run_timed([joylark, "--mame-dir", mame_dir, "--list"])
        first_frame(joylark, mame_dir, runtime_dir)
        for _ in range(args.runs):
            floors.append(floor_seconds(mame_dir))
            seconds, peak = run_timed([joylark, "--mame-dir", mame_dir, "--list"])
            listings.append(seconds)
            peaks.append(peak)
            seconds, own = first_frame(joylark, mame_dir, runtime_dir)
            frames.append(seconds)
            reported.append(own)

    floor = statistics.median(floors)
    listing = statistics.median(listings)
    frame = statistics.median(frames)
    result = {
        "runs": args.runs,
        "floor_ms": floor * 1000,
        "list_ms": listing * 1000,
        "list_ratio": listing / floor,
        "first_frame_ms": frame * 1000,
        "first_frame_ratio": frame / floor,
        "first_frame_reported_ms": statistics.median(reported),
        "list_peak_rss_mb": max(peaks) / 1024,
        "samples": {"floor_ms": [f * 1000 for f in floors],
                    "list_ms": [s * 1000 for s in listings],
                    "first_frame_ms": [s * 1000 for s in frames]},
    }
    text = json.dumps(result, indent=2)
    if args.output:
        with open(args.output, "w") as out:
            out.write(text + "\n")
    print(text)


if __name__ == "__main__":
    main()
