#!/usr/bin/env bash
# The built program on a real X display, driven by key presses: Ctrl+M
# starts the selected game once through a recording stand-in emulator, the
# window comes back, Ctrl+Q ends the program and writes the categories.
set -u
binary="$1"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "needs Xvfb and xdotool"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/joylark-xvfb-XXXXXX")
trap 'kill $xvfb $program 2>/dev/null; rm -rf "$work"' EXIT
mame="$work/mame"
# What the program remembers between runs stays in the scratch directory.
export XDG_STATE_HOME="$work/state"
mkdir -p "$mame/roms/pacman"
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

for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] && continue
  # The server's own key repeat is put far off: on a loaded machine the
  # release of a key sent by xdotool can reach the server after the repeat
  # delay, and the repeats (not marked as such without XKB's detectable
  # repeat) would look like new presses. Marked repeats are a widget test.
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -ardelay 30000 >/dev/null 2>&1 &
  xvfb=$!
  sleep 0.5
  if kill -0 $xvfb 2>/dev/null; then export DISPLAY=":$n"; break; fi
done
[ -n "${DISPLAY:-}" ] || { echo "no X display could be started"; exit 1; }

# main_window: the program's main window, not a status window of the same
# X name.
. "$(dirname "$0")/../x11/xserver.sh"
"$binary" --mame-dir "$mame" &
program=$!

fail() { echo "FAIL: $*"; exit 1; }
window=$(main_window)
[ -n "$window" ] || fail "no main window"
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
for i in $(seq 50); do kill -0 $program 2>/dev/null || break; sleep 0.1; done
kill -0 $program 2>/dev/null && fail "the program did not end on Ctrl+Q"
wait $program || fail "exit code $?"
grep -qx 'Hidden:' "$mame/romlists" || fail "no romlists written"
echo "ok"
