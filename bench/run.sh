#!/usr/bin/env bash
# The speed table of Joylark at full scale: builds in Release mode
# (build-release), makes MAME directories of 45,000 games (and of the
# growth sizes) in a work folder, runs the full-scale benchmark and the
# whole-program figures on them, and prints the tables: figures against
# their targets and floors, growth with the number of games, and, when
# asked, before against after.
#
#   bench/run.sh [--work DIR] [--display :N]     # a few minutes
#   JOYLARK_RUNS=3 JOYLARK_REPETITIONS=1 bench/run.sh   # quicker, noisier
#   JOYLARK_CPUS=12-14 bench/run.sh               # measured on those cores only
#   JOYLARK_BEFORE=/other/build-release/bin/joylark bench/run.sh
#   JOYLARK_LOCK=/some/bench.lock bench/run.sh    # each measured step holds the lock
#
# --work names the folder everything is written in (fixtures, HOMEs, the X
# server's files, raw JSON figures); by default a fresh one under TMPDIR,
# removed at the end unless JOYLARK_KEEP=1. A folder given is kept. Nothing
# is written outside it but the build directory (JOYLARK_BUILD_DIR).
# --display names the display number of the X server the script starts
# (Xvfb with openbox managing it), which fails when that display is taken;
# by default the server takes a free one. JOYLARK_GROWTH lists the sizes
# besides 45,000 (default "1000 20000 200000"; empty for none).
# JOYLARK_BEFORE names a joylark executable of another build whose
# whole-program figures are measured in the same rounds, interleaved with
# this build's; with JOYLARK_BEFORE_BENCH (that build's full_scale_bench)
# its benchmarks run too, on the same 45,000-game directory before and
# after this build's (the table shows the mean of the two). JOYLARK_MAME
# names the installed MAME measured (default mame on PATH, else
# /usr/games/mame; "none" for none), with which the window's return after a
# game of Pong is measured too (bench/game_return.py, needs xdotool).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${JOYLARK_BUILD_DIR:-$here/build-release}
runs=${JOYLARK_RUNS:-7}
repetitions=${JOYLARK_REPETITIONS:-3}
min_time=${JOYLARK_MIN_TIME:-0.2}
growth=${JOYLARK_GROWTH-1000 20000 200000}
cpus=()
[ -n "${JOYLARK_CPUS:-}" ] && cpus=(taskset -c "$JOYLARK_CPUS")
pin=("${cpus[@]}")
# On a machine where others measure too, each measured step (one
# benchmark run, the whole-program rounds) holds this lock on its own, so
# that no hold lasts the whole run and no two measurements meet.
[ -n "${JOYLARK_LOCK:-}" ] && pin=(flock "$JOYLARK_LOCK" "${cpus[@]}")

work=
display=
while [ $# -gt 0 ]; do
  case "$1" in
    --work) work=${2:?--work needs a folder}; shift 2 ;;
    --display) display=${2:?--display needs a display such as :95}; shift 2 ;;
    *) echo "usage: bench/run.sh [--work DIR] [--display :N]" >&2; exit 2 ;;
  esac
done
case "$display" in '' | :[0-9]*) ;; *) echo "bench/run.sh: a display is :N" >&2; exit 2 ;; esac
keep=${JOYLARK_KEEP:-0}
if [ -n "$work" ]; then
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
  keep=1
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/joylark-speed-XXXXXX")
fi
mkdir -p "$work/tmp"
# Every child's own temporary files (the benchmarks' fixtures, Qt's) go
# under the work folder too.
export TMPDIR="$work/tmp"

mame=${JOYLARK_MAME:-}
if [ -z "$mame" ]; then mame=$(command -v mame || echo /usr/games/mame); fi
[ "$mame" = none ] || [ -x "$mame" ] || mame=none

echo "== Building in $build (Release)" >&2
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJOYLARK_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" -j "${JOYLARK_JOBS:-6}" --target joylark make_fixture full_scale_bench qt_floor >&2

x_pids=()
cleanup() {
  local pid
  for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${x_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$keep" = 1 ]; then echo "== Kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The X server on the display asked for, or on one it finds free itself
# (-displayfd), and openbox with a configuration and HOME of its own.
start_x() {
  local number="$work/x/display" pid
  mkdir -p "$work/x/home"
  if [ -n "$display" ]; then
    "${cpus[@]}" Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    echo "${display#:}" >"$number"
  else
    "${cpus[@]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" \
      >/dev/null 2>&1 &
    pid=$!
  fi
  x_pids+=("$pid")
  for _ in $(seq 200); do
    if [ -s "$number" ] && xprop -display ":$(head -n 1 "$number")" -root >/dev/null 2>&1; then
      display=":$(head -n 1 "$number")"
      break
    fi
    kill -0 "$pid" 2>/dev/null || { echo "bench/run.sh: no X server on ${display:-a free display}" >&2; exit 1; }
    sleep 0.05
  done
  xprop -display "$display" -root >/dev/null 2>&1 || { echo "bench/run.sh: the X server did not start" >&2; exit 1; }
  HOME="$work/x/home" XDG_CONFIG_HOME="$work/x/home/config" XDG_CACHE_HOME="$work/x/home/cache" \
    XDG_DATA_HOME="$work/x/home/data" DISPLAY="$display" "${cpus[@]}" openbox --sm-disable \
    >/dev/null 2>&1 &
  x_pids+=("$!")
  for _ in $(seq 400); do
    xprop -display "$display" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      return 0
    sleep 0.05
  done
  echo "bench/run.sh: openbox did not start" >&2
  exit 1
}

echo "== Making the MAME directories in $work" >&2
"$build/bench/make_fixture" "$work/mame" >&2
growth_args=(--growth "45000=$work/mame")
for games in $growth; do
  "$build/bench/make_fixture" "$work/mame$games" --games "$games" --no-screenshots >&2
  growth_args+=(--growth "$games=$work/mame$games")
done

bench_before() { # $1: the JSON file
  JOYLARK_BENCH_MAME_DIR="$work/mame" QT_QPA_PLATFORM=offscreen HOME="$work/home" \
    "${pin[@]}" "$JOYLARK_BEFORE_BENCH" --benchmark_min_time="$min_time" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$1" --benchmark_out_format=json >/dev/null
}
mkdir -p "$work/home"
if [ -n "${JOYLARK_BEFORE_BENCH:-}" ]; then
  echo "== Benchmarks of the other build (first of two runs)" >&2
  bench_before "$work/bench-before1.json"
fi

echo "== Benchmarks (min time ${min_time}s, $repetitions repetitions)" >&2
JOYLARK_BENCH_MAME_DIR="$work/mame" QT_QPA_PLATFORM=offscreen HOME="$work/home" \
  "${pin[@]}" "$build/bench/full_scale_bench" --benchmark_min_time="$min_time" \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json >&2
steps=("45000=$work/bench.json")
if [ -n "${JOYLARK_BEFORE_BENCH:-}" ]; then
  echo "== Benchmarks of the other build (second run)" >&2
  bench_before "$work/bench-before2.json"
  steps+=("before=$work/bench-before1.json" "before=$work/bench-before2.json")
fi

for games in $growth; do
  echo "== Data steps at $games games" >&2
  JOYLARK_BENCH_MAME_DIR="$work/mame$games" JOYLARK_BENCH_GAMES="$games" \
    JOYLARK_BENCH_SCREENSHOTS=0 QT_QPA_PLATFORM=offscreen HOME="$work/home" \
    "${pin[@]}" "$build/bench/full_scale_bench" --benchmark_min_time="$min_time" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_filter='^BM_(readGameList|scanRomDirectory|readRomLists)$' \
    --benchmark_out="$work/steps$games.json" --benchmark_out_format=json >/dev/null
  steps+=("$games=$work/steps$games.json")
done

echo "== An X server (Xvfb) with openbox" >&2
start_x
echo "== X display $display" >&2

extra=()
[ -n "${JOYLARK_BEFORE:-}" ] && extra+=(--before "$JOYLARK_BEFORE")
[ "$mame" != none ] && extra+=(--mame "$mame")
echo "== Whole program ($runs rounds)" >&2
HOME="$work/home" "${pin[@]}" python3 "$here/bench/whole_program.py" \
  --joylark "$build/bin/joylark" --mame-dir "$work/mame" --work "$work" --runs "$runs" \
  --display "$display" --qt-floor "$build/bench/qt_floor" "${growth_args[@]}" "${extra[@]}" \
  --output "$work/whole.json" >/dev/null

if [ "$mame" != none ] && command -v xdotool >/dev/null; then
  echo "== The window back after a game of Pong ($runs rounds)" >&2
  "${pin[@]}" python3 "$here/bench/game_return.py" --joylark "$build/bin/joylark" \
    --display "$display" --mame "$mame" --work "$work/return" --runs "$runs" \
    --json "$work/return.json" >&2
  steps+=("return=$work/return.json")
fi

echo >&2
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
ram=$(awk '/^MemTotal:/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)
echo "Machine: $(getconf _NPROCESSORS_ONLN) CPUs ($cpu), $ram RAM; $(date -u +%Y-%m-%d)"
[ ${#cpus[@]} -gt 0 ] && echo "Measured on CPUs $JOYLARK_CPUS only (taskset)"
echo
python3 "$here/bench/speed_table.py" "$work/bench.json" "$work/whole.json" "${steps[@]}"
