#!/usr/bin/env bash
# While a game runs, the output console stays out of its way: the game's
# window (the stand-in emulator's xmessage) keeps the keyboard focus and
# stays above the console while the emulator writes, and the console is
# painted even while no output comes. A game that ends with an error brings
# the window back with the console above it; one that ends well leaves the
# console behind the main window. The emulator leaves a process behind that
# holds its output open: the window comes back all the same.
set -u
binary="$1" screen_tool="$2"
. "$(dirname "$0")/xserver.sh"
command -v xdotool >/dev/null && command -v xmessage >/dev/null ||
  { echo "needs xdotool and xmessage (x11-utils)"; exit 77; }
start_x_server

make_test_work game pacman
# On the way out the stand-in, its game and its helper go too: on a failure
# they would still be running.
on_exit 'for p in standin game helper; do
           [ -s "$mame/$p.pid" ] && kill $(cat "$mame/$p.pid") 2>/dev/null
         done'
# The game: a window of its own that it activates, as a game does; then
# one line, silence until the test has looked, a stream of lines, and an
# end with an error once the test says so, leaving a helper behind.
cat > "$mame/xMAME.SDL" <<'SCRIPT'
#!/bin/sh
dir=$(dirname "$0")
echo $$ > "$dir/standin.pid"
xmessage -title JoylarkGame -geometry 500x400+400+250 "the game" &
echo $! > "$dir/game.pid"
# xdotool walks the whole window tree and gives up with an X error when a
# window goes away under it, as openbox's frame of the main window does
# just now: it is asked again until it names the game's window.
for i in $(seq 200); do
  game=$(xdotool search --onlyvisible --name '^JoylarkGame$' 2>/dev/null | head -n 1)
  [ -n "$game" ] && break
  sleep 0.05
done
xdotool windowactivate --sync "$game" 2>/dev/null
echo "$game" > "$dir/game.found"
mv "$dir/game.found" "$dir/game.window"
echo "game starting"
for i in $(seq 100); do [ -e "$dir/talk" ] && break; sleep 0.1; done
for i in $(seq 20); do echo "frame $i"; echo "warning $i" >&2; sleep 0.05; done
touch "$dir/talked"
for i in $(seq 100); do [ -e "$dir/end" ] && break; sleep 0.1; done
kill $(cat "$dir/game.pid")
sleep 30 &
echo $! > "$dir/helper.pid"
[ -e "$dir/good" ] && exit 0
exit 3
SCRIPT
chmod +x "$mame/xMAME.SDL"
printf 'pacman "Pac-Man"\n' > "$mame/gamelist"

wait_for() { for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.1; done; return 1; }
# Window ids of the clients, bottom to top, in decimal.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g' |
    xargs -n1 printf '%d\n' 2>/dev/null
}
# Whether window $1 stands below window $2.
below() {
  local order
  order=$(stacking)
  local a b
  a=$(echo "$order" | grep -nx "$1" | cut -d: -f1)
  b=$(echo "$order" | grep -nx "$2" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}
focused() { xdotool getwindowfocus 2>/dev/null; }

open_program
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key ctrl+m

wait_for "$mame/game.window" || fail "the game's window did not appear"
game=$(head -n 1 "$mame/game.window")
[ -n "$game" ] || fail "the game did not find its window"
console=$(window_named '^xMAME$')
[ -n "$console" ] || fail "no console for the game's output"
sleep 0.5
[ "$(focused)" = "$game" ] || fail "the game lost the focus when the console appeared (focus: $(focused))"
below "$console" "$game" || fail "the console is not beneath the game"

# Silence: the console is painted all the same (its page is light), in the
# part the game leaves free.
eval "$(xdotool getwindowgeometry --shell "$console")"
X_SCREEN_SAVE="$work/silent.png" "$screen_tool" light $((X + 10)) $((Y + 10)) 200 150 3000 ||
  fail "the console is not painted while the game is silent"

touch "$mame/talk"
wait_for "$mame/talked" || fail "the game did not write"
[ "$(focused)" = "$game" ] || fail "the game lost the focus while it wrote (focus: $(focused))"
below "$console" "$game" || fail "the console came above the game while it wrote"

touch "$mame/end"
window=$(window_named '^Joylark$') || fail "the window did not come back while a helper holds the output"
kill -0 "$(cat "$mame/helper.pid")" 2>/dev/null || fail "the helper was not left running"
sleep 0.5
below "$window" "$console" ||
  fail "after the error the console is not above the main window (bottom to top: $(stacking | tr '\n' ' '))"
xprop -id "$console" _NET_WM_STATE | grep -q BELOW && fail "the console is still kept beneath"

# A game that ends well leaves the console behind the main window.
kill "$(cat "$mame/helper.pid")" 2>/dev/null
rm -f "$mame/game.window" "$mame/talked" "$mame/end"
touch "$mame/good"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key ctrl+m
wait_for "$mame/game.window" || fail "the second game's window did not appear"
wait_for "$mame/talked" || fail "the second game did not write"
touch "$mame/end"
window=$(window_named '^Joylark$') || fail "the window did not come back after the second game"
sleep 0.5
below "$console" "$window" ||
  fail "after a game that ended well the console is above the main window (bottom to top: $(stacking | tr '\n' ' '))"
xprop -id "$console" _NET_WM_STATE | grep -q BELOW && fail "the console is kept beneath for good"

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key ctrl+q
for _ in $(seq 50); do kill -0 $program 2>/dev/null || break; sleep 0.1; done
kill -0 $program 2>/dev/null && fail "the program did not end on Ctrl+Q"
echo ok
