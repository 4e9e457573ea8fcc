#!/usr/bin/env bash
# Status windows under a window manager show their text while their step
# runs: at the first start, the listing of a stand-in emulator that takes
# its time writes the gamelist under "Please wait while creating game list
# file"; the same from the menu, over the main window.
set -u
binary="$1" screen_tool="$2"
. "$(dirname "$0")/xserver.sh"
command -v xdotool >/dev/null || { echo "needs xdotool"; exit 77; }
start_x_server

make_test_work status pacman
# The listing waits until the test has looked (or for 10 s at most).
cat > "$mame/xMAME.SDL" <<'SCRIPT'
#!/bin/sh
dir=$(dirname "$0")
if [ "$1" = -lf ]; then
  for i in $(seq 100); do [ -e "$dir/seen" ] && break; sleep 0.1; done
  rm -f "$dir/seen"
  printf 'pacman "Pac-Man"\n'
fi
SCRIPT
chmod +x "$mame/xMAME.SDL"

text="Please wait while creating game list file"

"$binary" --mame-dir "$mame" &
program=$!
X_SCREEN_SAVE="$work/start.png" "$screen_tool" status "$text" 8000
found=$?
touch "$mame/seen"
[ "$found" = 0 ] || fail "the status window of the first start's listing was not painted"

window=$(main_window)
[ -n "$window" ] || fail "no main window after the listing"
grep -q pacman "$mame/gamelist" || fail "no gamelist written"
xdotool windowactivate --sync "$window"
sleep 0.2
xdotool key ctrl+g
X_SCREEN_SAVE="$work/menu.png" "$screen_tool" status "$text" 8000
found=$?
touch "$mame/seen"
[ "$found" = 0 ] || fail "the status window of Create game list file was not painted"

# The notice that follows the listing comes up too; then the end.
wait_for_window '^Joylark v' || fail "no notice after Create game list file"
kill -TERM $program
echo ok
