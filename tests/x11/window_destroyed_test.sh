#!/usr/bin/env bash
# Another X client destroys the main window (xdotool windowclose, an
# XDestroyWindow of it): the program ends the way Quit does, exit code 0,
# nothing on standard error, the categories and the window's state written,
# under a window manager (the window reparented into its frame) and
# without one.
set -u
binary="$1"
. "$(dirname "$0")/xserver.sh"
command -v xdotool >/dev/null || { echo "needs xdotool"; exit 77; }

make_test_work destroyed pacman galaga
printf '#!/bin/sh\n' > "$mame/xMAME.SDL"
chmod +x "$mame/xMAME.SDL"
printf 'pacman "Pac-Man"\ngalaga "Galaga"\n' > "$mame/gamelist"

for wm in --wm --no-wm; do
  if [ "$wm" = --wm ]; then start_x_server; else stop_x_server; start_x_server --no-wm; fi
  rm -rf "$XDG_STATE_HOME"
  printf 'Preferred:\ngalaga\nHidden:\n' > "$mame/romlists"
  "$binary" --mame-dir "$mame" 2> "$work/stderr" &
  program=$!
  window=$(main_window)
  [ -n "$window" ] || fail "$wm: no main window"
  xdotool windowclose "$window" || fail "$wm: xdotool could not destroy the window"
  ends || fail "$wm: the program ran on without its window"
  wait $program
  status=$?
  [ "$status" = 0 ] || fail "$wm: exit code $status"
  [ -s "$work/stderr" ] && fail "$wm: standard error: $(cat "$work/stderr")"
  grep -qx 'Working:' "$mame/romlists" || fail "$wm: the categories were not written"
  grep -qx 'galaga' "$mame/romlists" || fail "$wm: the preferred game was lost"
  [ -s "$XDG_STATE_HOME/joylark/state" ] || fail "$wm: the window's state was not written"
  program=
done
echo ok
