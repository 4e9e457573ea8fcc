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
  [ -e "$dir/stubborn" ] && trap '' TERM
  echo $$ > "$dir/listing.pid"
  printf 'pacman "Pac-Man"\n'
  for i in $(seq 300); do [ -e "$dir/go" ] && break; sleep 0.1; done
  printf 'galaga "Galaga"\n'
fi
SCRIPT
chmod +x "$mame/xMAME.SDL"

touch "$mame/go"
printf 'pacman "Pac-Man"\ngalaga "Galaga"\n' > "$mame/gamelist"
for signal in TERM INT HUP; do
  printf 'Preferred:\ngalaga\nHidden:\n' > "$mame/romlists"
  open_program
  kill -s "$signal" $program
  ends || fail "SIG$signal did not end the program"
  wait $program
  status=$?
  [ "$status" = 0 ] || fail "SIG$signal: exit code $status"
  # Written anew by the program: the sections it always writes are there.
  grep -qx 'Working:' "$mame/romlists" || fail "SIG$signal: the categories were not written"
  grep -qx 'galaga' "$mame/romlists" || fail "SIG$signal: the preferred game was lost"
done

# Started and waiting for its listing, which is put there for it.
start_listing() {
  rm -f "$mame/go" "$mame/gamelist" "$mame/romlists" "$mame/listing.pid"
  "$binary" --mame-dir "$mame" &
  program=$!
  for i in $(seq 100); do [ -s "$mame/listing.pid" ] && break; sleep 0.1; done
  [ -s "$mame/listing.pid" ] || fail "the listing did not start"
  sleep 0.2
}
no_temporary_gamelist() {
  ls -A "$mame" | grep -q '^\.gamelist\.' && fail "$1: a temporary gamelist was left"
  return 0
}

# One signal during a first start that waits for its listing: the listing
# stops, the program ends with 0 at once, leaving no temporary file and
# writing no categories (none were read to be written).
start_listing
kill -s TERM $program
ends || fail "a signal during the listing did not end the program"
wait $program
status=$?
[ "$status" = 0 ] || fail "a signal during the listing: exit code $status"
ends "$(cat "$mame/listing.pid")" || fail "the listing was left running"
no_temporary_gamelist "a signal during the listing"
[ -e "$mame/romlists" ] && fail "the categories were written after a start that was stopped"

# A listing that shrugs off SIGTERM, and a second signal while the program
# waits for it to go: the program ends by that signal, and takes the
# listing with it.
touch "$mame/stubborn"
start_listing
kill -s TERM $program
sleep 0.3
kill -0 $program 2>/dev/null || fail "one signal ended the program before its listing had gone"
kill -s TERM $program
ends || fail "a second signal did not end the program"
wait $program
status=$?
[ "$status" = $((128 + 15)) ] || fail "second signal: exit code $status, not by SIGTERM"
ends "$(cat "$mame/listing.pid")" || fail "the second signal left the listing running"
[ -e "$mame/romlists" ] && fail "the categories were written after a second signal"
rm -f "$mame/stubborn"
touch "$mame/go"

# A signal while a requester waits for its answer: the requester goes, and
# the program ends as on Quit, the categories written.
printf 'pacman "Pac-Man"\ngalaga "Galaga"\n' > "$mame/gamelist"
printf 'Preferred:\ngalaga\nHidden:\n' > "$mame/romlists"
protect_prefs
open_program
keys_to_window ctrl+s
wait_for_window '^Joylark v' || fail "no requester for the protected xmamerc"
kill -s TERM $program
ends || fail "a signal while a requester was open did not end the program"
wait $program
status=$?
[ "$status" = 0 ] || fail "a signal while a requester was open: exit code $status"
grep -qx 'Working:' "$mame/romlists" || fail "the categories were not written with a requester open"
echo ok
