#!/usr/bin/env bash
# Every C++ source the repository holds is formatted as the root
# .clang-format says. Skipped (77) where clang-format or git is missing.
#
#   tests/format_test.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
command -v clang-format >/dev/null || { echo "needs clang-format"; exit 77; }
command -v git >/dev/null || { echo "needs git"; exit 77; }
cd "$root"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: every source as .clang-format says"
