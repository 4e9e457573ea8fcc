#!/usr/bin/env python3
"""Whole-program figures of Joylark on full-scale MAME directories.

Measures, round after round, every command it compares, the order of the
commands turned by one place each round, and reports as JSON each
command's median and, for each pair it compares, the median over the
rounds of the ratio of the two in the same round:

    whole_program.py --joylark build-release/bin/joylark --mame-dir DIR --work DIR \\
        [--runs 7] [--display :90] [--qt-floor build-release/bench/qt_floor] \\
        [--mame /usr/games/mame] [--growth 1000=DIR1 --growth 20000=DIR2 ...] \\
        [--before OTHER_JOYLARK]

The commands of a round:
- floor: the sum of three commands' wall times on the same files: `cat` of
  the gamelist and romlists, `ls -f` of roms/, `LC_ALL=C sort -f` of the
  gamelist;
- `joylark --list`, and the time from exec to the main window's first
  painted frame on the offscreen platform and, with --display, on that X
  server (QT_QPA_PLATFORM=xcb), on the MAME directory given;
- with --qt-floor (and --display): Qt's own first frame on X, a window
  with a 45,000-row list view and an empty window;
- with --mame: the installed MAME on a HOME of its own whose mame.ini
  names as rompath a folder of every set MAME lists, each an empty
  NAME.zip (MAME's rompath shows only sets MAME knows): `mame -showconfig` alone,
  `mame -listfull > file` alone, and joylark's painted window on X at its
  first start (no gamelist, no kept report) and at its second (both kept);
- with --before: the same joylark figures of a second build.
Peak memory is the child's own maximum resident set size (wait4).
--growth adds, for each size, the floor and `joylark --list` on that
size's directory. Everything the commands write goes under --work.
"""

import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import time


def run_timed(argv, env=None, cwd=None, stdout=subprocess.DEVNULL):
    """Wall seconds and peak resident kilobytes of one child."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=stdout, stderr=subprocess.DEVNULL, env=env, cwd=cwd)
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


def first_frame(argv, env, marker):
    """Seconds from exec to the child's report of its first painted frame
    (measured from outside), and its peak resident kilobytes: the one it
    reports, which leaves out its children (the installed MAME's report),
    else wait4's."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    line = child.stdout.readline()
    elapsed = time.perf_counter() - start
    child.stdout.close()
    _, status, usage = os.wait4(child.pid, 0)
    text = line.decode("utf-8", "replace")
    if marker not in text or os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"whole_program: no first-frame report from {' '.join(argv)} (got {text!r})")
    if "peak memory " in text:
        return elapsed, int(text.split("peak memory ")[1].split()[0])
    return elapsed, usage.ru_maxrss


def wait_for_mame_in(directory, mame, timeout=5.0):
    """Waits until no MAME runs in that working directory: a start that
    ends at its first frame leaves the MAME it asks in the background
    running, which would otherwise run into the next command's time."""
    program = os.path.realpath(mame)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        busy = False
        for pid in os.listdir("/proc"):
            if not pid.isdigit():
                continue
            try:
                if (os.readlink(f"/proc/{pid}/cwd") == directory
                        and os.path.realpath(f"/proc/{pid}/exe") == program):
                    busy = True
                    break
            except OSError:
                continue
        if not busy:
            return
        time.sleep(0.005)


def user_env(home, platform=None, display=None, **extra):
    """The environment of a start with its own state, cache and data."""
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
               XDG_STATE_HOME=os.path.join(home, "state"),
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_DATA_HOME=os.path.join(home, "data"), **extra)
    if platform:
        env["QT_QPA_PLATFORM"] = platform
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    return env


def make_home(path):
    for sub in ("runtime", "state", "config", "cache", "data"):
        os.makedirs(os.path.join(path, sub), mode=0o700, exist_ok=True)
    return path


def make_mame_sets(mame, roms, home):
    """An empty NAME.zip in roms for every set of MAME's own listing
    (-listfull, asked in that HOME); returns roms. Made by a child process:
    a child started later counts the memory its parent held at the start
    in its own peak (the kernel keeps the high-water mark across exec), so
    this process must not grow by the listing."""
    if not os.path.isdir(roms):
        subprocess.run([sys.executable, os.path.abspath(__file__), "--make-mame-sets", mame,
                        roms, home], check=True)
    return roms


def write_mame_sets(mame, roms, home):
    listing = subprocess.Popen([mame, "-listfull"], env=dict(os.environ, HOME=home), cwd=home,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    os.makedirs(roms + ".part", exist_ok=True)
    next(listing.stdout, None)  # the header line
    for line in listing.stdout:
        set_name = line.decode("utf-8", "replace").split(" ", 1)[0]
        if set_name and "/" not in set_name:
            open(os.path.join(roms + ".part", set_name + ".zip"), "wb").close()
    if listing.wait() != 0:
        sys.exit("whole_program: mame -listfull failed")
    os.rename(roms + ".part", roms)


def proc_stat_cpus():
    """Each CPU's (steal, total) ticks, and the machine's, from /proc/stat."""
    cpus = {}
    with open("/proc/stat") as f:
        for line in f:
            if not line.startswith("cpu"):
                break
            fields = line.split()
            ticks = [int(v) for v in fields[1:9]]
            cpus[fields[0]] = (ticks[7], sum(ticks))
    return cpus


def steal_percent(before, after, names):
    steal = sum(after[n][0] - before[n][0] for n in names)
    total = sum(after[n][1] - before[n][1] for n in names)
    return 100.0 * steal / total if total else 0.0


def growth_exponent(n1, t1, n2, t2):
    return math.log(t2 / t1) / math.log(n2 / n1)


def n_log_n_exponent(n1, n2):
    return growth_exponent(n1, n1 * math.log(n1), n2, n2 * math.log(n2))


def main():
    if sys.argv[1:2] == ["--make-mame-sets"]:
        write_mame_sets(*sys.argv[2:5])
        return
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--joylark", required=True)
    parser.add_argument("--before", help="a second build measured in the same rounds")
    parser.add_argument("--mame-dir", required=True, help="the 45,000-game directory")
    parser.add_argument("--work", required=True, help="where the commands may write")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--display", help="an X display for the first frame on X")
    parser.add_argument("--qt-floor", help="bench/qt_floor of the build")
    parser.add_argument("--mame", help="the installed MAME program")
    parser.add_argument("--growth", action="append", default=[], metavar="GAMES=DIR")
    parser.add_argument("--output", help="write the JSON here as well")
    args = parser.parse_args()
    builds = {"after": os.path.abspath(args.joylark)}
    if args.before:
        builds["before"] = os.path.abspath(args.before)
    mame_dir = os.path.abspath(args.mame_dir)
    work = os.path.abspath(args.work)
    sizes = []
    for item in args.growth:
        games, _, directory = item.partition("=")
        sizes.append((int(games), os.path.abspath(directory)))
    sizes.sort()

    home = make_home(os.path.join(work, "home"))
    installed = {}
    if args.mame:
        # The installed MAME's rompath lists only the sets MAME knows, so
        # its sets are MAME's own: every set of its listing as an empty
        # NAME.zip (45,294 for MAME 0.251), made once.
        mame_roms = make_mame_sets(args.mame, os.path.join(work, "installed-roms"),
                                   make_home(os.path.join(work, "installed-listing")))
        # A HOME of its own per build, whose mame.ini gives MAME the sets.
        for name in builds:
            h = make_home(os.path.join(work, f"installed-{name}"))
            os.makedirs(os.path.join(h, ".mame"), exist_ok=True)
            with open(os.path.join(h, ".mame", "mame.ini"), "w") as ini:
                ini.write(f"rompath                   {mame_roms}\n")
            data = os.path.join(h, "data", "joylark")
            os.makedirs(data, exist_ok=True)
            shutil.copy(os.path.join(mame_dir, "romlists"), data)
            installed[name] = h

    # One command: its name and what it does, returning {figure: value}.
    commands = [("floor", lambda: {"floor": floor_seconds(mame_dir)})]

    def joylark_commands(name, joylark):
        def listing():
            seconds, peak = run_timed([joylark, "--mame-dir", mame_dir, "--list"])
            return {f"{name}.list": seconds, f"{name}.list_peak": peak}

        def frame(platform, display, key):
            def run():
                env = user_env(home, platform, display, JOYLARK_EXIT_AFTER_FIRST_FRAME="1")
                seconds, peak = first_frame([joylark, "--mame-dir", mame_dir], env,
                                            "first frame after")
                return {f"{name}.{key}": seconds, f"{name}.{key}_peak": peak}
            return run

        found = [(f"{name}.list", listing),
                 (f"{name}.frame_offscreen", frame("offscreen", None, "frame_offscreen"))]
        if args.display:
            found.append((f"{name}.frame_x", frame("xcb", args.display, "frame_x")))
        if args.mame and args.display:
            h = installed[name]

            def start(key, first):
                def run():
                    if first:
                        data = os.path.join(h, "data", "joylark")
                        for kept in (os.path.join(data, "gamelist"),):
                            if os.path.exists(kept):
                                os.remove(kept)
                        shutil.rmtree(os.path.join(h, "cache", "joylark"), ignore_errors=True)
                    env = user_env(h, "xcb", args.display, HOME=h, JOYLARK_MAME=args.mame,
                                   JOYLARK_EXIT_AFTER_FIRST_FRAME="1")
                    env.pop("JOYLARK_MAME_DIR", None)
                    seconds, peak = first_frame([joylark], env, "first frame after")
                    wait_for_mame_in(h, args.mame)
                    return {f"{name}.{key}": seconds, f"{name}.{key}_peak": peak}
                return run
            found.append((f"{name}.installed_first", start("installed_first", True)))
            found.append((f"{name}.installed_second", start("installed_second", False)))
        return found

    for name, joylark in builds.items():
        commands += joylark_commands(name, joylark)
    if args.qt_floor and args.display:
        for kind in ("list", "empty"):
            def qt(kind=kind):
                env = user_env(home, "xcb", args.display)
                seconds, peak = first_frame([os.path.abspath(args.qt_floor), kind], env,
                                            "first frame after")
                return {f"qt_{kind}": seconds, f"qt_{kind}_peak": peak}
            commands.append((f"qt_{kind}", qt))
    if args.mame:
        h = installed["after"]
        env = user_env(h, HOME=h)

        def showconfig():
            return {"mame_showconfig": run_timed([args.mame, "-showconfig"], env, h)[0]}

        def listfull():
            with open(os.path.join(work, "listfull.txt"), "wb") as out:
                return {"mame_listfull": run_timed([args.mame, "-listfull"], env, h, out)[0]}
        commands += [("mame_showconfig", showconfig), ("mame_listfull", listfull)]
    for games, directory in sizes:
        def size_floor(games=games, directory=directory):
            return {f"floor_{games}": floor_seconds(directory)}
        commands.append((f"floor_{games}", size_floor))
        for name, joylark in builds.items():
            def size_list(name=name, joylark=joylark, games=games, directory=directory):
                seconds, peak = run_timed([joylark, "--mame-dir", directory, "--list"])
                return {f"{name}.list_{games}": seconds, f"{name}.list_{games}_peak": peak}
            commands.append((f"{name}.list_{games}", size_list))

    # The commands compared stand side by side (a figure of each build
    # beside its floors), so that the order, turned each round, keeps them
    # close in time.
    places = ["floor", "list", "frame_offscreen", "frame_x", "qt_list", "qt_empty",
              "installed_second", "mame_showconfig", "installed_first", "mame_listfull"]

    def place(command):
        figure = command[0].split(".")[-1]
        return places.index(figure) if figure in places else len(places)
    commands.sort(key=place)

    samples = {}

    def one_round(turn, timed):
        # Each round starts one command further on: a command's place in
        # the round (what ran just before it, what the caches hold) moves
        # its figure on a loaded machine, and every command takes every
        # place in turn.
        shift = turn % len(commands)
        for _, run in commands[shift:] + commands[:shift]:
            for figure, value in run().items():
                if timed:
                    samples.setdefault(figure, []).append(value)

    # One untimed round first, so that every timed round finds the files in
    # the page cache alike and the installed MAME's files made once.
    one_round(0, False)
    cpus = sorted(f"cpu{n}" for n in os.sched_getaffinity(0))
    load_start = open("/proc/loadavg").read().split()[:3]
    stat_start = proc_stat_cpus()
    for turn in range(args.runs):
        one_round(turn, True)
    stat_end = proc_stat_cpus()
    load_end = open("/proc/loadavg").read().split()[:3]

    def median_ms(figure):
        return statistics.median(samples[figure]) * 1000

    def peak_mb(figure):
        return max(samples[figure]) / 1024

    def ratio(numerator, *denominator):
        """Median over the rounds of numerator / sum(denominator), same round."""
        per_round = [n / sum(d) for n, *d in zip(samples[numerator],
                                                 *(samples[x] for x in denominator))]
        return statistics.median(per_round)

    result = {"runs": args.runs, "floor_ms": median_ms("floor"),
              "machine": {"cpus_measured": ",".join(c[3:] for c in cpus),
                          "load_start": load_start, "load_end": load_end,
                          "steal_percent_measured_cpus": steal_percent(stat_start, stat_end,
                                                                       cpus),
                          "steal_percent_machine": steal_percent(stat_start, stat_end,
                                                                 ["cpu"])},
              "builds": {}, "samples": {k: [v * 1000 if not k.endswith("_peak") else v
                                            for v in vs] for k, vs in samples.items()}}
    for figure in ("qt_list", "qt_empty", "mame_showconfig", "mame_listfull"):
        if figure in samples:
            result[f"{figure}_ms"] = median_ms(figure)
    for name in builds:
        p = f"{name}."
        b = {
            "list_ms": median_ms(p + "list"),
            "list_ratio": ratio(p + "list", "floor"),
            "list_peak_rss_mb": peak_mb(p + "list_peak"),
            "first_frame_ms": median_ms(p + "frame_offscreen"),
            "first_frame_ratio": ratio(p + "frame_offscreen", "floor"),
            "first_frame_peak_rss_mb": peak_mb(p + "frame_offscreen_peak"),
        }
        if args.display:
            b["first_frame_x_ms"] = median_ms(p + "frame_x")
            b["first_frame_x_ratio"] = ratio(p + "frame_x", "floor")
            b["first_frame_x_peak_rss_mb"] = peak_mb(p + "frame_x_peak")
            if "qt_list" in samples:
                b["first_frame_x_qt_list_ratio"] = ratio(p + "frame_x", "qt_list")
                b["first_frame_x_qt_empty_ratio"] = ratio(p + "frame_x", "qt_empty")
        if p + "installed_second" in samples:
            b["installed_second_ms"] = median_ms(p + "installed_second")
            b["installed_second_peak_rss_mb"] = peak_mb(p + "installed_second_peak")
            b["installed_second_ratio"] = ratio(p + "installed_second", p + "frame_x")
            b["installed_first_ms"] = median_ms(p + "installed_first")
            b["installed_first_peak_rss_mb"] = peak_mb(p + "installed_first_peak")
            b["installed_first_ratio"] = ratio(p + "installed_first", "mame_listfull",
                                               p + "installed_second")
        growth = []
        for games, _ in sizes:
            growth.append({"games": games, "floor_ms": median_ms(f"floor_{games}"),
                           "list_ms": median_ms(f"{p}list_{games}"),
                           "list_ratio": ratio(f"{p}list_{games}", f"floor_{games}"),
                           "list_peak_rss_mb": peak_mb(f"{p}list_{games}_peak")})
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
