#!/usr/bin/env bash
# The speed table of Joylark at full scale: builds in Release mode
# (build-release), makes a 45,000-game MAME directory in a temporary
# directory, runs the full-scale benchmark and the whole-program figures
# on it, and prints one table of figures against their targets.
#
#   bench/run.sh                      # about two minutes
#   JOYLARK_RUNS=3 JOYLARK_REPETITIONS=1 bench/run.sh   # quicker, noisier
#
# JOYLARK_BUILD_DIR overrides the build directory; JOYLARK_KEEP=1 keeps the
# temporary directory (fixture and raw JSON figures) and names it.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${JOYLARK_BUILD_DIR:-$here/build-release}
runs=${JOYLARK_RUNS:-7}
repetitions=${JOYLARK_REPETITIONS:-3}
min_time=${JOYLARK_MIN_TIME:-0.2}

echo "== Building in $build (Release)" >&2
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJOYLARK_BUILD_TESTS=OFF \
  >/dev/null
cmake --build "$build" --target joylark make_fixture full_scale_bench >&2

work=$(mktemp -d "${TMPDIR:-/tmp}/joylark-speed-XXXXXX")
if [ "${JOYLARK_KEEP:-0}" = 1 ]; then
  echo "== Keeping $work" >&2
else
  trap 'rm -rf "$work"' EXIT
fi

echo "== Making the full-scale MAME directory" >&2
"$build/bench/make_fixture" "$work/mame" >&2

echo "== Benchmarks (min time ${min_time}s, $repetitions repetitions)" >&2
JOYLARK_BENCH_MAME_DIR="$work/mame" QT_QPA_PLATFORM=offscreen \
  "$build/bench/full_scale_bench" --benchmark_min_time="$min_time" \
  --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json >&2

echo "== Whole program ($runs runs)" >&2
python3 "$here/bench/whole_program.py" --joylark "$build/bin/joylark" --mame-dir "$work/mame" \
  --runs "$runs" --output "$work/whole.json" >/dev/null

echo >&2
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
ram=$(awk '/^MemTotal:/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)
echo "Machine: $(nproc) CPUs ($cpu), $ram RAM; $(date -u +%Y-%m-%d)"
echo
python3 "$here/bench/speed_table.py" "$work/bench.json" "$work/whole.json"
