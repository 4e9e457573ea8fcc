#!/usr/bin/env bash
# A click that comes right behind a click on Quit is still handled: Quit,
# then the Prefer button at once, and the preferred game is in the
# categories the program writes on its way out. The program is stopped
# while the two clicks are sent, so that both are on their way to it
# before it sees the first.
set -u
binary="$1"
. "$(dirname "$0")/xserver.sh"
command -v xdotool >/dev/null || { echo "needs xdotool"; exit 77; }
start_x_server

make_test_work quitclick pacman galaga
printf '#!/bin/sh\n' > "$mame/xMAME.SDL"
chmod +x "$mame/xMAME.SDL"
printf 'pacman "Pac-Man"\ngalaga "Galaga"\n' > "$mame/gamelist"

# Where the buttons are in the window of the default size (619 x 486).
quit="461 465"
prefer="358 365"

# Runs the program and xdotool with the given arguments once the window is
# up (W stands for the window); then waits for the end.
run() {
  rm -rf "$mame/romlists" "$XDG_STATE_HOME"
  # At the size the places above were measured in.
  open_program WIDTH 500 HEIGHT 400 SCREENSHOTWIDTH 200 SCREENSHOTHEIGHT 100
  sleep 0.3
  xdotool windowactivate --sync "$window" 2>/dev/null
  local arguments=() a
  for a in "$@"; do [ "$a" = W ] && arguments+=("$window") || arguments+=("$a"); done
  [ -n "${stopped:-}" ] && kill -STOP $program
  xdotool "${arguments[@]}"
  [ -n "${stopped:-}" ] && kill -CONT $program
  ends || fail "the program did not end"
  wait $program || fail "exit code $?"
}
preferred() { sed -n '/^Preferred:/,/^HiddenPreferred:/p' "$mame/romlists" | grep -qx galaga; }

# The place of Prefer is right: alone, then Ctrl+Q.
run mousemove --window W $prefer click 1 sleep 0.3 key ctrl+q
preferred || fail "a click on Prefer did not prefer the game (has the layout changed?)"
stopped=1 run mousemove --window W $quit click 1 mousemove_relative -- -103 -100 click 1
preferred || fail "the click behind Quit was lost"
echo ok
