#!/usr/bin/env bash
# One Joylark per MAME directory: a second start on the same directory
# (named another way) asks the first to raise its window and ends with 0;
# --list runs all the same; another directory starts a program of its own.
# Once the first has ended, however it ended, the directory is free again.
set -u
binary="$1"
. "$(dirname "$0")/xserver.sh"
command -v xdotool >/dev/null || { echo "needs xdotool"; exit 77; }
start_x_server

make_test_work second pacman
printf '#!/bin/sh\nexit 0\n' > "$mame/xMAME.SDL"
chmod +x "$mame/xMAME.SDL"
printf 'pacman "Pac-Man"\n' > "$mame/gamelist"
ln -s "$mame" "$work/link"

open_program

timeout 10 "$binary" --mame-dir "$work/link" >"$work/out" 2>&1
status=$?
[ "$status" = 0 ] || fail "second start: exit code $status ($(cat "$work/out"))"
kill -0 $program 2>/dev/null || fail "the first program ended"
timeout 10 "$binary" --mame-dir "$work/link" --list available >"$work/list" 2>&1 ||
  fail "--list was refused while the program runs"
grep -q '^pacman' "$work/list" || fail "--list listed nothing"

# Killed without a word: the directory is free for the next start.
kill -KILL $program
wait $program 2>/dev/null
"$binary" --mame-dir "$mame" &
program=$!
window=$(main_window)
[ -n "$window" ] || fail "no main window after the first was killed"
kill -TERM $program
wait $program
echo ok
