#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 in a build directory of their
# own and runs each for a bounded time on a copy of its seed corpus, so the
# repository is never written. Fails, after running them all, when a target
# found a crash, a leak, a timeout or a sanitizer report; the input that
# did it is kept under <build>/artifacts/<target>/.
#
#   JOYLARK_FUZZ_SECONDS  seconds per target (default 30)
#   JOYLARK_FUZZ_BUILD    build directory (default build-fuzz)
#   scripts/fuzz.sh [TARGET...]   only these (gamelist, rc, ...)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

seconds="${JOYLARK_FUZZ_SECONDS:-30}"
build="${JOYLARK_FUZZ_BUILD:-$here/build-fuzz}"
targets=(gamelist rc mame_ini romlists ilbm start_args tool_types listxml state mame_config snapshot verifyroms)
if [ "$#" -gt 0 ]; then targets=("$@"); fi

for tool in clang-14 clang++-14; do
  if ! command -v "$tool" >/dev/null; then
    echo "fuzz: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJOYLARK_FUZZ=ON -DJOYLARK_BUILD_TESTS=OFF -DJOYLARK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target $(printf '%s_fuzz ' "${targets[@]}") -j "$(nproc)"

work="$(mktemp -d "${TMPDIR:-/tmp}/joylark-fuzz-XXXXXX")"
trap 'rm -rf "$work"' EXIT

failed=0
for target in "${targets[@]}"; do
  corpus="$work/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  # -L: the picture seeds are links to the committed images.
  cp -L fuzz/corpus/"$target"/* "$corpus"/
  log="$work/$target.log"
  start=$(date +%s)
  status=0
  # Qt's image code wants no display, but may look for a platform.
  QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" >"$log" 2>&1 || status=$?
  elapsed=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  units=$(find "$corpus" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $target: ok, ${runs:-?} runs in ${elapsed}s, corpus $units inputs"
  else
    failed=1
    echo "fuzz $target: FAILED (exit $status) after ${elapsed}s; input kept in $artifacts"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written|deadly signal' "$log" | head -20 || true
  fi
done
exit "$failed"
