#!/usr/bin/env bash
# MAME's facts on a first start against MAME's own listing: in each round,
# in turn, `mame -listxml` alone and `joylark --list --facts` with no facts
# cache (the data steps, then the facts from MAME as the window gets them),
# and `joylark --list --facts` again from the cache; with a second build,
# its two runs follow in the same round. The median of the rounds, and of
# each round's ratio: the machine's load moves MAME's own time by a third
# from one minute to the next, so only figures of one round compare. Run
# it on a home whose rompath holds the sets (bench/run.sh does not make
# one: the sets must be names MAME knows).
#
#   bench/facts.sh HOME [ROUNDS]    HOME: a home directory whose mame.ini
#                                   (or ~/mame/roms) names the sets
#   JOYLARK_BUILD_DIR               the build with bin/joylark (build)
#   JOYLARK_BEFORE_DIR              another build to measure beside it
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${JOYLARK_BUILD_DIR:-$here/build}
before=${JOYLARK_BEFORE_DIR:-}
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
# The facts a first start adds (no cache less from the cache), seconds.
facts() {
  local first cached
  rm -rf "$home/.cache/joylark/facts"
  first=$(seconds "${env[@]}" "$1/bin/joylark" --list --facts)
  cached=$(seconds "${env[@]}" "$1/bin/joylark" --list --facts)
  echo "$first - $cached" | bc
}
"${env[@]}" "$build/bin/joylark" --list >/dev/null # the gamelist, made once
listxml=() added=() ratio=() added0=() ratio0=()
for _ in $(seq "$rounds"); do
  l=$(seconds bash -c "cd '$home' && HOME='$home' '$mame' -listxml")
  a=$(facts "$build")
  listxml+=("$l") added+=("$a") ratio+=("$(echo "$a / $l" | bc -l)")
  if [ -n "$before" ]; then
    a=$(facts "$before")
    added0+=("$a") ratio0+=("$(echo "$a / $l" | bc -l)")
  fi
done
sets=$("${env[@]}" "$build/bin/joylark" --list | wc -l)
m() { printf '%s\n' "$@" | median; }
echo "| Step ($sets sets on disk, median of $rounds rounds) | Wall | Against mame -listxml, per round |"
echo "|---|---:|---:|"
printf '| mame -listxml alone | %.2f s | |\n' "$(m "${listxml[@]}")"
printf '| facts on a first start (no cache less from the cache) | %.2f s | %.3f x |\n' \
  "$(m "${added[@]}")" "$(m "${ratio[@]}")"
if [ -n "$before" ]; then
  printf '| the same, %s | %.2f s | %.3f x |\n' "$before" "$(m "${added0[@]}")" "$(m "${ratio0[@]}")"
fi
echo "per-round ratios: ${ratio[*]}" | sed 's/\([0-9]\.[0-9][0-9][0-9]\)[0-9]*/\1/g'
[ -n "$before" ] && echo "per-round ratios, before: ${ratio0[*]}" | sed 's/\([0-9]\.[0-9][0-9][0-9]\)[0-9]*/\1/g'
exit 0
