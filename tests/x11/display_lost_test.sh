#!/usr/bin/env bash
# The X server goes away under the program: during the first start's
# listing (the listing ends as the server goes, so start-up's worker runs
# on while the program ends), with the window open, and with a requester
# over it. Each time the program ends at once with exit code 1 and one
# line on standard error, runs nothing more (no sanitizer report of a
# worker using what the way out destroyed) and leaves its files as they
# were.
set -u
binary="$1" screen_tool="$2"
. "$(dirname "$0")/xserver.sh"
command -v xdotool >/dev/null || { echo "needs xdotool"; exit 77; }
start_x_server

make_test_work lost pacman galaga
cat > "$mame/xMAME.SDL" <<'SCRIPT'
#!/bin/sh
dir=$(dirname "$0")
if [ "$1" = -lf ]; then
  touch "$dir/listing"
  for i in $(seq 200); do [ -e "$dir/go" ] && break; sleep 0.05; done
  printf 'pacman "Pac-Man"\ngalaga "Galaga"\n'
fi
SCRIPT
chmod +x "$mame/xMAME.SDL"
romlists=$'Preferred:\ngalaga\nHidden:\n'
line="joylark: lost the connection to the display"

run() {
  "$binary" --mame-dir "$mame" 2> "$work/stderr" &
  program=$!
}

# Kills the X server (openbox goes with it) and looks at how the program
# ended; then starts the next server.
lose_display() {
  local what="$1" status
  kill -KILL "${x_server_pids[-1]}"
  ends || fail "$what: the program did not end"
  wait $program
  status=$?
  [ "$status" = 1 ] || fail "$what: exit code $status"
  [ "$(tail -n 1 "$work/stderr")" = "$line" ] && [ "$(grep -c . "$work/stderr")" = 1 ] ||
    fail "$what: standard error was not \"$line\" alone: $(cat "$work/stderr")"
  stop_x_server
  start_x_server
}

# The listing: its status window is up, and it ends as the server goes.
run
for _ in $(seq 200); do [ -e "$mame/listing" ] && break; sleep 0.05; done
wait_for_window '^Joylark' || fail "no status window for the listing"
sleep 0.3
touch "$mame/go"
lose_display "during the listing"

# The window open, after a start with a change to remember.
printf '%s' "$romlists" > "$mame/romlists"
run
window=$(main_window)
[ -n "$window" ] || fail "no main window"
lose_display "with the window open"
[ "$(cat "$mame/romlists")" = "${romlists%$'\n'}" ] || fail "the categories were written"
[ -e "$XDG_STATE_HOME/joylark/state" ] && fail "the window's state was written"

# A requester over the window: Save Prefs on a protected xmamerc.
protect_prefs
run
window=$(main_window)
[ -n "$window" ] || fail "no main window"
keys_to_window ctrl+s
"$screen_tool" requester "Error: Could not write prefs file" 8000 || fail "no requester"
lose_display "with a requester open"
[ "$(cat "$mame/romlists")" = "${romlists%$'\n'}" ] || fail "the categories were written"
echo ok
