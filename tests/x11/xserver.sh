#!/usr/bin/env bash
# An X display with a window manager for one test, sourced by the test:
#
#   . tests/x11/xserver.sh
#   start_x_server [--no-wm]   # exports DISPLAY; exits 77 (skip) without Xvfb/openbox
#   ...                        # the server and openbox go when the test's shell exits
#
# What has to go when the test's shell exits, however it exits, is named
# with on_exit, which keeps one EXIT trap for all: a test that set its own
# trap would take away the one that stops the server or removes $work.
#
# The server takes a free display of its choosing. openbox runs with
# its stock configuration and is waited for until it owns the screen (its
# _NET_SUPPORTING_WM_CHECK window is set on the root), so that a window the
# test maps next is managed, framed and mapped as on a desktop.

x_server_pids=()
x_exit_steps=()

# Adds a command to run when the shell exits; the last added runs first.
on_exit() {
  x_exit_steps=("$1" "${x_exit_steps[@]}")
  trap 'for x_step in "${x_exit_steps[@]}"; do eval "$x_step"; done' EXIT
}

stop_x_server() {
  local pid
  for pid in "${x_server_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${x_server_pids[@]}"; do wait "$pid" 2>/dev/null; done
  x_server_pids=()
}

start_x_server() {
  local wm=1
  [ "${1:-}" = --no-wm ] && wm=0
  command -v Xvfb >/dev/null || { echo "needs Xvfb"; exit 77; }
  command -v xprop >/dev/null || { echo "needs xprop (x11-utils)"; exit 77; }
  if [ "$wm" = 1 ]; then command -v openbox >/dev/null || { echo "needs openbox"; exit 77; }; fi
  [ -n "${x_server_stopped_on_exit:-}" ] || { on_exit stop_x_server; x_server_stopped_on_exit=1; }
  local pid number
  unset DISPLAY
  # The server picks a free display itself and writes its number (two
  # tests that looked for a free one at once could take the same).
  number=$(mktemp "${TMPDIR:-/tmp}/joylark-display-XXXXXX")
  # The server's own key repeat is put far off: on a loaded machine the
  # release of a key sent by xdotool can come after the repeat delay.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ardelay 30000 3>"$number" \
    >/dev/null 2>&1 &
  pid=$!
  # A loaded machine can take seconds to start either.
  for _ in $(seq 200); do
    if [ -s "$number" ] && xprop -display ":$(head -n 1 "$number")" -root >/dev/null 2>&1; then
      x_server_pids+=("$pid")
      export DISPLAY=":$(head -n 1 "$number")"
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$number"
  [ -n "${DISPLAY:-}" ] || kill "$pid" 2>/dev/null
  [ -n "${DISPLAY:-}" ] || { echo "no X display could be started"; exit 1; }
  [ "$wm" = 1 ] || return 0
  # A configuration directory of its own, so that the user's openbox
  # settings do not change what the test sees; its log goes there too.
  local config
  config=$(mktemp -d "${TMPDIR:-/tmp}/joylark-openbox-XXXXXX")
  XDG_CONFIG_HOME="$config" XDG_CACHE_HOME="$config" openbox --sm-disable >/dev/null 2>&1 &
  x_server_pids=("$!" "${x_server_pids[@]}")
  for _ in $(seq 400); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && { rm -rf "$config"; return 0; }
    sleep 0.05
  done
  rm -rf "$config"
  echo "openbox did not start"
  exit 1
}

# A scratch directory for one test ($work) holding a MAME directory with
# the given sets as directories ($mame/roms/SET), and the program's state
# and runtime directories, so that nothing of the user's is read or
# written. On the way out the program ($program, once started) is ended
# and the directory removed (kept with JOYLARK_TEST_KEEP set).
make_test_work() {
  local name="$1" set
  shift
  work=$(mktemp -d "${TMPDIR:-/tmp}/joylark-$name-XXXXXX")
  program=
  on_exit '[ -n "${JOYLARK_TEST_KEEP:-}" ] || rm -rf "$work"'
  on_exit stop_program
  mame="$work/mame"
  for set in "$@"; do mkdir -p "$mame/roms/$set"; done
  # What the program and the libraries under it keep goes there too.
  export XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

fail() { echo "FAIL: $*"; exit 1; }

# Ends the program ($program) if it still runs, by SIGTERM and after 5 s by
# SIGKILL, and waits for it: the quit path writes the program's state,
# which must not come into $work after it has been removed.
stop_program() {
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  return 0
}

# Starts the program ($binary) on the MAME directory, with any further
# arguments, in the background ($program), and waits for its main window
# ($window); fails when none comes.
open_program() {
  "$binary" --mame-dir "$mame" "$@" &
  program=$!
  window=$(main_window)
  [ -n "$window" ] || fail "no main window"
}

# Waits up to 10 s for a process (the program when none is named) to end;
# false while it runs on.
ends() {
  local pid="${1:-$program}"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

# An xmamerc that Save Prefs cannot write, with no write permission at
# all, so that it is protected for root too.
protect_prefs() {
  printf 'frameskip 2\n' > "$mame/xmamerc"
  chmod 444 "$mame/xmamerc"
}

# Keys typed into the main window ($window), activated first.
keys_to_window() {
  xdotool windowactivate --sync "$window"
  sleep 0.2
  xdotool key "$@"
}

# Prints the id of the program's main window once it is on the screen and
# stays there (20 s at most; nothing when it does not come). Status windows
# carry the program's name as their X name too, so the size tells them
# apart.
main_window() {
  local w width
  for _ in $(seq 200); do
    for w in $(xdotool search --onlyvisible --name '^Joylark$' 2>/dev/null); do
      width=$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
      [ "${width:-0}" -ge 400 ] || continue
      sleep 0.1
      xwininfo -id "$w" 2>/dev/null | grep -q IsViewable && { echo "$w"; return 0; }
    done
    sleep 0.05
  done
  return 1
}

# Prints the id of a window on the screen whose X name matches the
# pattern, once there is one (20 s at most; nothing when none comes).
# xdotool walks the whole window tree and gives up with an X error when a
# window goes away under it, as openbox's frames do while windows come and
# go: one empty answer is no proof, so it is asked again.
window_named() {
  local w
  for _ in $(seq 400); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.05
  done
  return 1
}

# Waits until a window whose X name matches the pattern is on the screen
# (20 s at most); false when none comes.
wait_for_window() { window_named "$1" >/dev/null; }
