#!/usr/bin/env bash
# The error requester over the open main window shows its message painted
# under a window manager: Save Prefs on a protected xmamerc, then the
# notice after Create game list file. Return closes each. A failed
# start-up step's requester stands alone, no status window behind it.
set -u
binary="$1" screen_tool="$2"
. "$(dirname "$0")/xserver.sh"
command -v xdotool >/dev/null || { echo "needs xdotool"; exit 77; }
start_x_server

make_test_work requester pacman
cat > "$mame/xMAME.SDL" <<'SCRIPT'
#!/bin/sh
[ "$1" = -lf ] && printf 'pacman "Pac-Man"\n'
exit 0
SCRIPT
chmod +x "$mame/xMAME.SDL"
printf 'pacman "Pac-Man"\n' > "$mame/gamelist"
protect_prefs
open_program

# Each requester is looked for painted, then closed with Return.
requester() {
  local keys="$1" text="$2"
  keys_to_window "$keys"
  X_SCREEN_SAVE="$work/$keys.png" "$screen_tool" requester "$text" 8000 ||
    fail "\"$text\" was not painted over the main window (after $keys)"
  xdotool key Return
  for _ in $(seq 50); do
    "$screen_tool" requester "$text" 0 2>/dev/null || return 0
    sleep 0.1
  done
  fail "Return did not close \"$text\""
}
requester ctrl+s "Error: Could not write prefs file"
requester ctrl+g "To see the changes, please restart Joylark"

xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key ctrl+q
ends || fail "the program did not end on Ctrl+Q"

# A start-up step that fails: its requester, with the details below the
# message, is the program's one window on the screen; the step's status
# window does not peek out from behind it.
rm -rf "$mame/roms"
mkdir "$mame/roms"
"$binary" --mame-dir "$mame" &
program=$!
X_SCREEN_SAVE="$work/noroms.png" "$screen_tool" requester "Error: No ROMs found in MAME:roms" 8000 ||
  fail "the requester of an empty MAME:roms was not painted"
shown=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l)
[ "$shown" = 1 ] || fail "$shown windows of the program are shown with the requester, not 1"
xdotool key Return
ends || fail "the program did not end after the requester"
echo ok
