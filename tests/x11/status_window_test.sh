#!/usr/bin/env bash
# Status windows under a window manager show their text while their step
# runs: at the first start, the listing of a stand-in emulator that takes
# its time writes the gamelist under "Please wait while creating game list
# file"; the same from the menu, over the main window. A listing that
# hangs (the installed MAME's -listfull) gets a Cancel button after 0.7 s,
# which stops it, its whole process group, and leaves the old gamelist.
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
keys_to_window ctrl+g
X_SCREEN_SAVE="$work/menu.png" "$screen_tool" status "$text" 8000
found=$?
touch "$mame/seen"
[ "$found" = 0 ] || fail "the status window of Create game list file was not painted"

# The notice that follows the listing comes up too; then the end.
wait_for_window '^Joylark v' || fail "no notice after Create game list file"
stop_program

# The installed MAME, whose gamelist is made again at start-up since no
# listing by this program is recorded; the listing leaves a child of its
# own in its process group, and hangs.
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME" "$XDG_DATA_HOME/joylark"
cat > "$work/mame-program" <<SCRIPT
#!/bin/sh
case "\$1" in
  -showconfig) printf 'rompath %s\n' "$mame/roms" ;;
  -listfull) echo \$\$ > "$work/listing.pid"; sleep 300 ;;
esac
SCRIPT
chmod +x "$work/mame-program"
gamelist=$'Name:             Description:\npacman            "Pac-Man (Midway)"'
printf '%s\n' "$gamelist" > "$XDG_DATA_HOME/joylark/gamelist"
# The pointer away from the button, which it would show lit.
xdotool mousemove 0 0
started=$(date +%s%N)
"$binary" --mame "$work/mame-program" &
program=$!
at=$(X_SCREEN_SAVE="$work/cancel.png" "$screen_tool" cancel "$text" 8000) ||
  fail "the hanging listing's status window showed no Cancel"
shown_ms=$((($(date +%s%N) - started) / 1000000))
[ "$shown_ms" -ge 700 ] || fail "Cancel was shown $shown_ms ms after the start, before 0.7 s"
for _ in $(seq 100); do [ -s "$work/listing.pid" ] && break; sleep 0.05; done
group=$(cat "$work/listing.pid")
kill -0 -- "-$group" 2>/dev/null || fail "the listing is not running in a process group of its own"
xdotool mousemove $at click 1
for _ in $(seq 100); do kill -0 -- "-$group" 2>/dev/null || break; sleep 0.05; done
kill -0 -- "-$group" 2>/dev/null && fail "Cancel left the listing's process group running"
window=$(main_window)
[ -n "$window" ] || fail "no main window after the listing was cancelled"
[ "$(cat "$XDG_DATA_HOME/joylark/gamelist")" = "$gamelist" ] || fail "the old gamelist was not kept"
ls -A "$XDG_DATA_HOME/joylark" | grep -q '^\.gamelist\.' && fail "a temporary gamelist was left"
echo ok
