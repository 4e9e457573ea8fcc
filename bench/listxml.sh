#!/usr/bin/env bash
# Reading MAME's full machine listing: Joylark's reader (bench/listxml_bench,
# its own CPU figure for reading the file) beside expat's own xmlwf and
# xmllint --stream on the same file (each process's CPU), as CPU seconds
# and MB/s.
#
#   bench/listxml.sh [FILE]     FILE: the output of mame -listxml; without
#                               one it is made with mame in a temporary
#                               directory (about 270 MB)
#   JOYLARK_BUILD_DIR           the build with bench/listxml_bench (build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${JOYLARK_BUILD_DIR:-$here/build}
cmake --build "$build" --target listxml_bench >&2

file=${1:-}
if [ -z "$file" ]; then
  work=$(mktemp -d "${TMPDIR:-/tmp}/joylark-listxml-XXXXXX")
  file=$work/full.xml
  echo "== mame -listxml > $file" >&2
  mame -listxml >"$file"
fi
bytes=$(stat -c %s "$file")

times=$(mktemp "${TMPDIR:-/tmp}/joylark-listxml-time-XXXXXX")
trap 'rm -f "$times"; [ -n "${work:-}" ] && rm -rf "$work"' EXIT
cpu() { # the command's user and system CPU seconds
  /usr/bin/time -f '%U %S' -o "$times" "$@" >/dev/null 2>&1 || true
  awk '{ print $1 + $2 }' "$times"
}
row() { # name, seconds
  awk -v n="$1" -v s="$2" -v b="$bytes" 'BEGIN { printf "| %s | %.2f s | %.1f MB/s |\n", n, s, b / 1e6 / s }'
}
echo "| Reader of $(awk -v b="$bytes" 'BEGIN { printf "%.0f MB", b / 1e6 }') | CPU | Rate |"
echo "|---|---:|---:|"
# The reader's own figure: reading the file and its facts, without the
# cache and filter timings the benchmark goes on to.
parse=$("$build/bench/listxml_bench" "$file" | sed -n 's/^listxml parse: .*, \([0-9.]*\) s CPU.*/\1/p')
row "Joylark (element filter and expat, facts kept)" "$parse"
command -v xmlwf >/dev/null && row "xmlwf (expat, well-formedness only)" "$(cpu xmlwf "$file")"
command -v xmllint >/dev/null && row "xmllint --stream --noout (libxml2)" "$(cpu xmllint --stream --noout "$file")"
