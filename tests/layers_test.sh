#!/usr/bin/env bash
# The layers point down only: host <- catalogue <- settings <- startup <-
# ui <- core. entry, the program itself, has no Qt: it sees the layers up to
# startup only (core also uses the lower layers directly). Fails, naming each file and
# line, when a source under src/ includes a header of a layer that is not
# below its own (a path such as "../core/x.h" counts as one).
#
#   tests/layers_test.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

# The layers each layer may include, its own among them.
declare -A allowed=(
  [host]="host"
  [catalogue]="host catalogue"
  [settings]="host catalogue settings"
  [startup]="host catalogue settings startup"
  [ui]="host catalogue settings startup ui"
  [core]="host catalogue settings startup ui core"
  [entry]="host catalogue settings startup entry"
)

status=0
for layer in "${!allowed[@]}"; do
  [ -d "$root/src/$layer" ] || continue
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    line="${rest%%:*}"
    included="$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"${rest#*:}")"
    target="${included%%/*}"
    # A quoted include without a directory is a file of the same directory.
    [ "$target" = "$included" ] && continue
    case " ${allowed[$layer]} " in
      *" $target "*) ;;
      *)
        echo "${file#$root/}:$line: $layer includes \"$included\" of the layer $target" >&2
        status=1
        ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/src/$layer" || true)
done
if [ "$status" -eq 0 ]; then
  echo "layers: every include points down"
fi
exit "$status"
