#!/usr/bin/env bash
# Builds Joylark and runs every test: the format check, the sanitizer
# build of the whole suite and the fuzz targets first, the normal build
# last, so that the output ends with CTest's summary line. Both builds
# treat every warning as an error. Installs what it needs first.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/install-deps.sh mame desktop-file-utils

jobs="$(nproc)"
build="${JOYLARK_BUILD_DIR:-$here/build}"

echo "== format (clang-format --dry-run -Werror, the root .clang-format)"
tests/format_test.sh

if [ "${JOYLARK_SKIP_SANITIZE:-0}" != 1 ]; then
  echo "== sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
  cmake -S . -B "$build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DJOYLARK_SANITIZE=ON \
        -DJOYLARK_BUILD_BENCH=OFF -DJOYLARK_WERROR=ON >/dev/null
  cmake --build "$build-asan" -j "$jobs"
  # Leaks inside third-party libraries (tests/lsan.supp) are not ours to fix.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$here/tests/lsan.supp" \
    xvfb-run -a ctest --test-dir "$build-asan" --output-on-failure -j "$jobs"
fi

if [ "${JOYLARK_SKIP_FUZZ:-0}" != 1 ] && [ -x scripts/fuzz.sh ]; then
  echo "== fuzz targets"
  scripts/fuzz.sh
fi

echo "== normal build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJOYLARK_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
xvfb-run -a ctest --test-dir "$build" --output-on-failure -j "$jobs"
