#!/usr/bin/env python3
"""The window back after a game: Joylark starts Pong (a TTL game that needs
no ROM files) on the real installed MAME, the benchmark presses Escape in
MAME's window, and it measures two spans on one clock (CLOCK_MONOTONIC):

  mame     from the Escape key sent to MAME's process having ended (watched
           through a pidfd on MAME's process, which wakes when it ends)
  joylark  from MAME's end to Joylark's main window painted again (the
           program's own report, JOYLARK_REPORT_GAME_RETURN=1)

  bench/game_return.py --joylark build-release/bin/joylark --display :N
      [--mame /usr/games/mame] [--work DIR] [--runs 7] [--json FILE]

The display must be an X server with a window manager (bench/run.sh starts
Xvfb with openbox). The demo MAME directory is made in the work folder by
scripts/prepare-demo.sh; MAME's settings are its defaults, with the game's
information screen skipped so that Escape ends the game. Prints the median
and the spread of each span, and writes them as JSON when asked.
"""
import argparse
import json
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def xdotool(env, *args, check=True, timeout=30):
    result = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                            timeout=timeout)
    if check and result.returncode != 0:
        raise RuntimeError("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
    return result.stdout.strip()


def window_named(env, pattern, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = xdotool(env, "search", "--onlyvisible", "--name", pattern, check=False)
        if found:
            return found.split()[0]
        time.sleep(0.05)
    raise RuntimeError("no window named %s" % pattern)


def child_named(parent, name, timeout=20.0):
    """The pid of a child of parent whose command is name."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    stat = f.read()
            except OSError:
                continue
            command = stat[stat.index("(") + 1:stat.rindex(")")]
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[1]) == parent and command == name:
                return int(entry)
        time.sleep(0.02)
    raise RuntimeError("no child %s of %d" % (name, parent))


def painted_again(stream, timeout=20.0):
    """The time Joylark reports for its window painted again."""
    end = time.monotonic() + timeout
    buffer = b""
    while time.monotonic() < end:
        ready, _, _ = select.select([stream], [], [], 0.1)
        if not ready:
            continue
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            break
        buffer += chunk
        for line in buffer.decode(errors="replace").splitlines():
            if line.startswith("joylark: window painted again at "):
                return float(line.split()[-2]) / 1000.0
    raise RuntimeError("Joylark did not report its window back: %r" % buffer)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--joylark", required=True)
    parser.add_argument("--display", required=True)
    parser.add_argument("--mame", default=shutil.which("mame") or "/usr/games/mame")
    parser.add_argument("--work")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--json")
    args = parser.parse_args()
    if not os.access(args.mame, os.X_OK):
        print("game_return.py: no MAME at %s" % args.mame, file=sys.stderr)
        return 77

    work = args.work or tempfile.mkdtemp(prefix="joylark-return-",
                                         dir=os.environ.get("TMPDIR"))
    home = os.path.join(work, "home")
    demo = os.path.join(work, "demo")
    os.makedirs(os.path.join(home, ".mame"), exist_ok=True)
    with open(os.path.join(home, ".mame", "mame.ini"), "w") as f:
        f.write("skip_gameinfo             1\n")
    env = dict(os.environ)
    env.update(HOME=home, DISPLAY=args.display, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_STATE_HOME=os.path.join(home, ".local/state"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               PATH=os.path.dirname(args.mame) + ":" + os.environ.get("PATH", ""),
               JOYLARK_MAME=args.mame, JOYLARK_REPORT_GAME_RETURN="1")
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("JOYLARK_MAME_DIR", None)
    subprocess.run([os.path.join(ROOT, "scripts", "prepare-demo.sh"), demo], env=env,
                   check=True, stdout=subprocess.DEVNULL)

    program = subprocess.Popen([args.joylark, "--mame-dir", demo], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    mame_ms, joylark_ms = [], []
    try:
        window = window_named(env, "^Joylark$", 60)
        xdotool(env, "windowactivate", "--sync", window, check=False)
        xdotool(env, "key", "ctrl+f")
        xdotool(env, "type", "pong (rev e)")
        xdotool(env, "key", "Return")
        for _ in range(args.runs):
            window = window_named(env, "^Joylark$")
            xdotool(env, "windowactivate", "--sync", window, check=False)
            time.sleep(0.3)
            xdotool(env, "key", "ctrl+m")
            mame = child_named(program.pid, "mame")
            window_named(env, r"\[pong\] - MAME", 60)
            time.sleep(2.0)  # the game running
            watch = os.pidfd_open(mame)
            xdotool(env, "keydown", "Escape")
            escaped = time.monotonic()
            select.select([watch], [], [], 30)
            ended = time.monotonic()
            os.close(watch)
            xdotool(env, "keyup", "Escape")
            painted = painted_again(program.stdout)
            mame_ms.append((ended - escaped) * 1000.0)
            joylark_ms.append((painted - ended) * 1000.0)
            print("round %d: MAME ended %.1f ms after Escape, Joylark painted %.1f ms after" %
                  (len(mame_ms), mame_ms[-1], joylark_ms[-1]), file=sys.stderr)
        window = window_named(env, "^Joylark$")
        xdotool(env, "windowactivate", "--sync", window, check=False)
        xdotool(env, "key", "ctrl+q")
        program.wait(timeout=20)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)

    figures = {
        "mame_exit_ms": statistics.median(mame_ms),
        "mame_exit_min_ms": min(mame_ms),
        "mame_exit_max_ms": max(mame_ms),
        "joylark_return_ms": statistics.median(joylark_ms),
        "joylark_return_min_ms": min(joylark_ms),
        "joylark_return_max_ms": max(joylark_ms),
        "runs": len(mame_ms),
    }
    print("MAME's end after Escape: median %.1f ms (%.1f to %.1f)" %
          (figures["mame_exit_ms"], figures["mame_exit_min_ms"], figures["mame_exit_max_ms"]))
    print("Joylark's window painted after MAME's end: median %.1f ms (%.1f to %.1f), target 100 ms"
          % (figures["joylark_return_ms"], figures["joylark_return_min_ms"],
             figures["joylark_return_max_ms"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
