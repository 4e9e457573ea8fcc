#!/usr/bin/env bash
# The speed table of Joylark at full scale: builds in Release mode
# (build-release), makes MAME directories of 45,000 games (and of the
# growth sizes) in a temporary directory, runs the full-scale benchmark and
# the whole-program figures on them, and prints the tables: figures against
# their targets, growth with the number of games, and, when asked, before
# against after.
#
#   bench/run.sh                                  # a few minutes
#   JOYLARK_RUNS=3 JOYLARK_REPETITIONS=1 bench/run.sh   # quicker, noisier
#   JOYLARK_CPUS=12-14 bench/run.sh               # measured on those cores only
#   JOYLARK_BEFORE=/other/build-release/bin/joylark bench/run.sh
#
# JOYLARK_BUILD_DIR overrides the build directory; JOYLARK_KEEP=1 keeps the
# temporary directory (fixtures and raw JSON figures) and names it;
# JOYLARK_GROWTH lists the sizes besides 45,000 (default "1000 20000 200000";
# empty for none). JOYLARK_BEFORE names a joylark executable of another
# build whose whole-program figures are measured in the same rounds,
# interleaved with this build's; with JOYLARK_BEFORE_BENCH (that build's
# full_scale_bench) its benchmarks run too, on the same 45,000-game
# directory before and after this build's (the table shows the mean of the
# two), for a before-and-after table. The painted
# window is measured on an Xvfb server of its own with openbox managing it.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${JOYLARK_BUILD_DIR:-$here/build-release}
runs=${JOYLARK_RUNS:-7}
repetitions=${JOYLARK_REPETITIONS:-3}
min_time=${JOYLARK_MIN_TIME:-0.2}
growth=${JOYLARK_GROWTH-1000 20000 200000}
pin=()
[ -n "${JOYLARK_CPUS:-}" ] && pin=(taskset -c "$JOYLARK_CPUS")

echo "== Building in $build (Release)" >&2
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJOYLARK_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" --target joylark make_fixture full_scale_bench >&2

work=$(mktemp -d "${TMPDIR:-/tmp}/joylark-speed-XXXXXX")
# shellcheck source=../tests/x11/xserver.sh
. "$here/tests/x11/xserver.sh"
cleanup() {
  # Checked, so that the servers' exit statuses do not end the clean-up.
  stop_x_server || true
  if [ "${JOYLARK_KEEP:-0}" = 1 ]; then echo "== Kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

echo "== Making the MAME directories" >&2
"$build/bench/make_fixture" "$work/mame" >&2
growth_args=(--growth "45000=$work/mame")
for games in $growth; do
  "$build/bench/make_fixture" "$work/mame$games" --games "$games" --no-screenshots >&2
  growth_args+=(--growth "$games=$work/mame$games")
done

bench_before() { # $1: the JSON file
  JOYLARK_BENCH_MAME_DIR="$work/mame" QT_QPA_PLATFORM=offscreen \
    "${pin[@]}" "$JOYLARK_BEFORE_BENCH" --benchmark_min_time="$min_time" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$1" --benchmark_out_format=json >/dev/null
}
if [ -n "${JOYLARK_BEFORE_BENCH:-}" ]; then
  echo "== Benchmarks of the other build (first of two runs)" >&2
  bench_before "$work/bench-before1.json"
fi

echo "== Benchmarks (min time ${min_time}s, $repetitions repetitions)" >&2
JOYLARK_BENCH_MAME_DIR="$work/mame" QT_QPA_PLATFORM=offscreen \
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
    JOYLARK_BENCH_SCREENSHOTS=0 QT_QPA_PLATFORM=offscreen \
    "${pin[@]}" "$build/bench/full_scale_bench" --benchmark_min_time="$min_time" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_filter='^BM_(readGameList|scanRomDirectory|readRomLists)$' \
    --benchmark_out="$work/steps$games.json" --benchmark_out_format=json >/dev/null
  steps+=("$games=$work/steps$games.json")
done

echo "== An X server (Xvfb) with openbox" >&2
start_x_server
trap cleanup EXIT # start_x_server sets its own

before=()
[ -n "${JOYLARK_BEFORE:-}" ] && before=(--before "$JOYLARK_BEFORE")
echo "== Whole program ($runs rounds)" >&2
"${pin[@]}" python3 "$here/bench/whole_program.py" --joylark "$build/bin/joylark" \
  --mame-dir "$work/mame" --runs "$runs" --display "$DISPLAY" "${growth_args[@]}" \
  "${before[@]}" --output "$work/whole.json" >/dev/null

echo >&2
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
ram=$(awk '/^MemTotal:/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)
echo "Machine: $(nproc) CPUs ($cpu), $ram RAM; $(date -u +%Y-%m-%d)"
echo "Load average (1, 5, 15 min) at the start: $load_before; at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
[ ${#pin[@]} -gt 0 ] && echo "Measured on CPUs $JOYLARK_CPUS only (taskset)"
echo
python3 "$here/bench/speed_table.py" "$work/bench.json" "$work/whole.json" "${steps[@]}"
