#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP end the program the way Quit does: the window
# closes, the categories are written (a change made in the window is kept)
# and the exit code is 0. A second signal while the program is on its way
# out (here: during a start-up that waits for a slow listing) ends it at
# once, by that signal, writing nothing.
set -u
binary="$1"
. "$(dirname "$0")/xserver.sh"
command -v xdotool >/dev/null || { echo "needs xdotool"; exit 77; }
start_x_server
# Job control, so that a program started in the background keeps SIGINT.
set -m

make_test_work signals pacman galaga
cat > "$mame/xMAME.SDL" <<'SCRIPT'
#!/bin/sh
dir=$(dirname "$0")
if [ "$1" = -lf ]; then
  for i in $(seq 100); do [ -e "$dir/go" ] && break; sleep 0.1; done
  printf 'pacman "Pac-Man"\ngalaga "Galaga"\n'
fi
SCRIPT
chmod +x "$mame/xMAME.SDL"

touch "$mame/go"
printf 'pacman "Pac-Man"\ngalaga "Galaga"\n' > "$mame/gamelist"
for signal in TERM INT HUP; do
  printf 'Preferred:\ngalaga\nHidden:\n' > "$mame/romlists"
  "$binary" --mame-dir "$mame" &
  program=$!
  window=$(main_window)
  [ -n "$window" ] || fail "no main window"
  kill -s "$signal" $program
  for i in $(seq 50); do kill -0 $program 2>/dev/null || break; sleep 0.1; done
  kill -0 $program 2>/dev/null && fail "SIG$signal did not end the program"
  wait $program
  status=$?
  [ "$status" = 0 ] || fail "SIG$signal: exit code $status"
  # Written anew by the program: the sections it always writes are there.
  grep -qx 'Working:' "$mame/romlists" || fail "SIG$signal: the categories were not written"
  grep -qx 'galaga' "$mame/romlists" || fail "SIG$signal: the preferred game was lost"
done

# Two signals during a first start that waits for its listing.
rm -f "$mame/go" "$mame/gamelist" "$mame/romlists"
"$binary" --mame-dir "$mame" &
program=$!
sleep 1
kill -s TERM $program
sleep 0.3
kill -0 $program 2>/dev/null || fail "one signal during start-up ended the program at once"
kill -s TERM $program
for i in $(seq 20); do kill -0 $program 2>/dev/null || break; sleep 0.1; done
kill -0 $program 2>/dev/null && fail "a second signal did not end the program"
wait $program
status=$?
[ "$status" = $((128 + 15)) ] || fail "second signal: exit code $status, not by SIGTERM"
[ -e "$mame/romlists" ] && fail "the categories were written after a second signal"
touch "$mame/go"
echo ok
