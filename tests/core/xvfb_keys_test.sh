#!/usr/bin/env bash
# The built program on a real X display, driven by key presses: Ctrl+M
# starts the selected game once through a recording stand-in emulator, the
# window comes back, Ctrl+Q ends the program and writes the categories.
set -u
binary="$1"
. "$(dirname "$0")/../x11/xserver.sh"
command -v xdotool >/dev/null || { echo "needs xdotool"; exit 77; }
# A server of its own, with its key repeat put far off (the repeats of a
# key released late would look like new presses; marked repeats are a
# widget test), and no window manager.
start_x_server --no-wm
make_test_work xvfb pacman
# The stand-in runs for a moment, as an emulator does, so that the window
# is still away when the keys come up and the X server repeats the key.
cat > "$mame/xMAME.SDL" <<'SCRIPT'
#!/bin/sh
dir=$(dirname "$0")
for a in "$@"; do printf '%s\n' "$a" >> "$dir/args.txt"; done
sleep 0.5
SCRIPT
chmod +x "$mame/xMAME.SDL"
printf 'pacman "Pac-Man"\n' > "$mame/gamelist"

open_program
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
# Typed as a keyboard would (XTEST, to the focused window): with --window
# the release goes by XSendEvent to a window that the launch has closed by
# then, fails, and leaves the key held in the X server, whose auto-repeat
# then presses Ctrl+M again into the window that comes back.
xdotool key ctrl+m
for i in $(seq 50); do [ -s "$mame/args.txt" ] && break; sleep 0.1; done
[ "$(head -n 1 "$mame/args.txt" 2>/dev/null)" = pacman ] || fail "the emulator was not started with pacman"
window=$(main_window)
[ -n "$window" ] || fail "the window did not come back"
# One key press, one run: a key that repeats must not start the game again
# once the window is back.
sleep 1
runs=$(grep -cx pacman "$mame/args.txt")
[ "$runs" = 1 ] || fail "the emulator ran $runs times for one Ctrl+M"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+q
ends || fail "the program did not end on Ctrl+Q"
wait $program || fail "exit code $?"
grep -qx 'Hidden:' "$mame/romlists" || fail "no romlists written"
echo "ok"
