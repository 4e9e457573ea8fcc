#!/usr/bin/env bash
# How long the process stays after its window has gone, at full scale:
# makes the 45,000-game MAME directory, starts the program on an Xvfb
# server of its own with openbox, quits it with Ctrl+Q, and prints for each
# run the milliseconds from the key to the window's unmapping and from the
# unmapping to the end of the process.
#
#   bench/quit_after_close.sh [JOYLARK] [RUNS]
#
# JOYLARK defaults to build-release/bin/joylark (bench/run.sh builds it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
joylark=${1:-$here/build-release/bin/joylark}
runs=${2:-5}
fixture=$here/build-release/bench/make_fixture
[ -x "$fixture" ] || cmake --build "$here/build-release" --target make_fixture >&2
. "$here/tests/x11/xserver.sh"
command -v xdotool >/dev/null && command -v xwininfo >/dev/null || { echo "needs xdotool and xwininfo" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/joylark-quit-XXXXXX")
on_exit 'rm -rf "$work"'
"$fixture" "$work/mame" >/dev/null
start_x_server
export XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
now() { date +%s%N; }
for _ in $(seq "$runs"); do
  "$joylark" --mame-dir "$work/mame" &
  program=$!
  window=$(main_window)
  sleep 0.5
  xdotool windowactivate --sync "$window"
  key=$(now)
  xdotool key ctrl+q
  while xwininfo -id "$window" 2>/dev/null | grep -q IsViewable; do :; done
  unmapped=$(now)
  wait "$program"
  ended=$(now)
  echo "key to unmapped $(((unmapped - key) / 1000000)) ms, unmapped to end $(((ended - unmapped) / 1000000)) ms"
done
