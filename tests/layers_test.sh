#!/usr/bin/env bash
# The layers point down only: host <- catalogue <- settings <- startup <-
# app <- ui <- core. The layers up to app have no Qt; entry, the program
# itself, sees the layers up to startup only (core also uses the lower
# layers directly). Fails, naming each file and line, when a source under
# src/ includes a header of a layer that is not below its own (a path such
# as "../core/x.h" counts as one), when a layer without Qt includes a Qt
# header, or when a source of the Qt layers (ui, core) includes none.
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
  [app]="host catalogue settings startup app"
  [ui]="host catalogue settings startup app ui"
  [core]="host catalogue settings startup app ui core"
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

# Qt stays in the window library's layers.
qt_layers="ui core"
qt_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q'
for layer in "${!allowed[@]}"; do
  case " $qt_layers " in *" $layer "*) continue ;; esac
  [ -d "$root/src/$layer" ] || continue
  while IFS= read -r hit; do
    file="${hit%%:*}"
    rest="${hit#*:}"
    echo "${file#$root/}:${rest%%:*}: $layer, a layer without Qt, includes a Qt header" >&2
    status=1
  done < <(grep -rnE "$qt_include" "$root/src/$layer" || true)
done

# Whether a file of the Qt layers includes a Qt header, itself or through
# headers of those layers.
declare -A reaches_qt=()
reachesQt() {
  local file="$1"
  [ -n "${reaches_qt[$file]:-}" ] && { [ "${reaches_qt[$file]}" = yes ]; return; }
  reaches_qt[$file]=no # an include cycle reaches nothing new
  if grep -qE "$qt_include" "$file"; then
    reaches_qt[$file]=yes
    return 0
  fi
  local included header
  while IFS= read -r included; do
    case "$included" in
      */*) header="$root/src/$included" ;;
      *) header="$(dirname "$file")/$included" ;;
    esac
    case " $qt_layers " in *" $(basename "$(dirname "$header")") "*) ;; *) continue ;; esac
    if [ -f "$header" ] && reachesQt "$header"; then
      reaches_qt[$file]=yes
      return 0
    fi
  done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/p' "$file")
  return 1
}
for layer in $qt_layers; do
  [ -d "$root/src/$layer" ] || continue
  for file in "$root/src/$layer"/*.cpp; do
    [ -e "$file" ] || continue
    if ! reachesQt "$file"; then
      echo "${file#$root/}: needs no Qt, so it belongs in a layer below the window library" >&2
      status=1
    fi
  done
done

if [ "$status" -eq 0 ]; then
  echo "layers: every include points down, and Qt is used only in ui and core"
fi
exit "$status"
