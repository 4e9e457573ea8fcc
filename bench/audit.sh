#!/usr/bin/env bash
# MAME's audit of the sets on disk against MAME's own: a home of its own
# whose rompath holds SETS zips (named after MAME's first SETS games, each
# with one file that is not the game's), then in each round, in turn,
# `mame -verifyroms` of those names, `joylark --list --filter audit:bad`
# with no audit cache (the facts cached), the same from the cache, and the
# same after one set's zip was written again. The audit's own time is the
# first start's less the cached one's; the median of the rounds.
#
#   bench/audit.sh WORK [SETS] [ROUNDS]   WORK: a folder the bench may fill;
#                                         SETS "all": every game MAME knows,
#                                         and MAME's -verifyroms of them all
#   JOYLARK_BUILD_DIR                     the build with bin/joylark (build)
#   JOYLARK_DISPLAY                       an X display: also the window's first
#                                         frame, with the audit cache whole
#                                         and just after one set's zip changed
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${JOYLARK_BUILD_DIR:-$here/build}
mkdir -p "$1"
work=$(cd "$1" && pwd)
sets=${2:-2000}
rounds=${3:-3}
mame=$(command -v mame || echo /usr/games/mame)
home="$work/home"
rm -rf "$home"
mkdir -p "$home/roms" "$home/.mame"
echo "rompath $home/roms" >"$home/.mame/mame.ini"
all=$("$mame" -listfull 2>/dev/null | awk 'NR > 1' | wc -l)
[ "$sets" = all ] && sets=$all
"$mame" -listfull 2>/dev/null | awk -v n="$sets" 'NR > 1 && NR <= n + 1 { print $1 }' >"$work/names"
python3 - "$home/roms" "$work/names" <<'PY'
import sys, zipfile
for name in open(sys.argv[2]).read().split():
    with zipfile.ZipFile(f"{sys.argv[1]}/{name}.zip", "w") as z:
        z.writestr("other.bin", b"\1" * 64)
PY
env=(env HOME="$home" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
  XDG_STATE_HOME="$home/.local/state" PATH="$(dirname "$mame"):$PATH")
seconds() { # wall seconds of the command
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
joylark=("${env[@]}" "$build/bin/joylark" --list --filter audit:bad)
"${joylark[@]}" >/dev/null 2>&1 # the gamelist and the facts, made once
mapfile -t names <"$work/names"
verify=() first=() cached=() one=() frame_same=() frame_one=()
frame() { # milliseconds to the window's first frame, as it reports them
  "${env[@]}" DISPLAY="$JOYLARK_DISPLAY" XDG_RUNTIME_DIR="$home/runtime" \
    JOYLARK_EXIT_AFTER_FIRST_FRAME=1 "$build/bin/joylark" 2>/dev/null |
    sed -n 's/.*first frame after \([0-9.]*\) ms.*/\1/p'
}
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
# Every game: MAME audits them all unnamed, as Joylark asks it then.
named=("${names[@]}")
[ "$sets" -ge "$all" ] && named=()
for round in $(seq "$rounds"); do
  verify+=("$(seconds bash -c "cd '$home' && HOME='$home' '$mame' -verifyroms ${named[*]}")")
  rm -f "$home/.cache/joylark/audit"
  first+=("$(seconds "${joylark[@]}")")
  cached+=("$(seconds "${joylark[@]}")")
  # One set's zip written again (another time, so that its key changes).
  touch -d "@$((1000000 + round))" "$home/roms/${names[0]}.zip"
  one+=("$(seconds "${joylark[@]}")")
  if [ -n "${JOYLARK_DISPLAY:-}" ]; then
    frame_same+=("$(frame)")
    touch -d "@$((2000000 + round))" "$home/roms/${names[0]}.zip"
    frame_one+=("$(frame)")
    "${joylark[@]}" >/dev/null 2>&1 # the cache whole again
  fi
done
m_verify=$(printf '%s\n' "${verify[@]}" | median)
m_first=$(printf '%s\n' "${first[@]}" | median)
m_cached=$(printf '%s\n' "${cached[@]}" | median)
m_one=$(printf '%s\n' "${one[@]}" | median)
bad=$("${joylark[@]}" 2>/dev/null | wc -l)
echo "| Step ($sets sets on disk, $bad bad, median of $rounds) | Wall |"
echo "|---|---:|"
echo "| mame -verifyroms of the same sets | ${m_verify} s |"
echo "| joylark --list --filter audit:bad, no audit cache | ${m_first} s |"
echo "| the same, from the audit cache | ${m_cached} s |"
echo "| the same, one set's zip changed | ${m_one} s |"
if [ -n "${JOYLARK_DISPLAY:-}" ]; then
  echo "| window's first frame, audit cache whole | $(printf '%s\n' "${frame_same[@]}" | median) ms |"
  echo "| window's first frame, one set's zip changed | $(printf '%s\n' "${frame_one[@]}" | median) ms |"
fi
awk -v f="$m_first" -v c="$m_cached" -v v="$m_verify" -v o="$m_one" 'BEGIN {
  printf "| whole audit (no cache less from the cache) against mame -verifyroms | %.2f x |\n", (f - c) / v
  printf "| one set changed: added to the start from the cache | %.2f s |\n", o - c }'
