#!/usr/bin/env bash
# MAME's facts on a first start against MAME's own listing: in each round,
# in turn, `mame -listxml` alone and `joylark --list --facts` with no facts
# cache (the data steps, then the facts from MAME as the window gets them),
# and `joylark --list --facts` again from the cache; the median of the
# rounds. Run it on a home whose rompath holds the sets (bench/run.sh does
# not make one: the sets must be names MAME knows).
#
#   bench/facts.sh HOME [ROUNDS]    HOME: a home directory whose mame.ini
#                                   (or ~/mame/roms) names the sets
#   JOYLARK_BUILD_DIR               the build with bin/joylark (build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${JOYLARK_BUILD_DIR:-$here/build}
home=$(cd "$1" && pwd)
rounds=${2:-3}
mame=$(command -v mame || echo /usr/games/mame)
env=(env HOME="$home" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
  XDG_STATE_HOME="$home/.local/state" PATH="$(dirname "$mame"):$PATH")
seconds() { # wall seconds of the command
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
"${env[@]}" "$build/bin/joylark" --list >/dev/null # the gamelist, made once
listxml=() first=() cached=()
for _ in $(seq "$rounds"); do
  listxml+=("$(seconds bash -c "cd '$home' && HOME='$home' '$mame' -listxml")")
  rm -rf "$home/.cache/joylark"
  first+=("$(seconds "${env[@]}" "$build/bin/joylark" --list --facts)")
  cached+=("$(seconds "${env[@]}" "$build/bin/joylark" --list --facts)")
done
m_listxml=$(printf '%s\n' "${listxml[@]}" | median)
m_first=$(printf '%s\n' "${first[@]}" | median)
m_cached=$(printf '%s\n' "${cached[@]}" | median)
sets=$("${env[@]}" "$build/bin/joylark" --list | wc -l)
echo "| Step ($sets sets on disk, median of $rounds) | Wall |"
echo "|---|---:|"
echo "| mame -listxml alone | ${m_listxml} s |"
echo "| joylark --list --facts, no cache | ${m_first} s |"
echo "| joylark --list --facts, from the cache | ${m_cached} s |"
awk -v f="$m_first" -v c="$m_cached" -v l="$m_listxml" \
  'BEGIN { printf "| facts on a first start (no cache less from the cache) against mame -listxml | %.2f x |\n", (f - c) / l }'
