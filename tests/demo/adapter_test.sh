#!/usr/bin/env bash
# The demo's xMAME.SDL adapter: which MAME options each of Joylark's launch
# options becomes, what is dropped, and that every argument arrives whole.
# A recording stand-in takes MAME's place and writes its arguments one a
# line.
#   adapter_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

tmp="$(mktemp -d "${TMPDIR:-/tmp}/joylark-adapter.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

# A MAME directory whose path has a blank, as a user's may.
mame_dir="$tmp/MAME dir"
mkdir -p "$mame_dir/roms"
cp "$source_dir/tools/demo/xMAME.SDL" "$mame_dir/"
roms="$mame_dir/roms"

cat >"$tmp/recorder" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$tmp/args"
exit \${RECORDER_STATUS:-0}
EOF
chmod +x "$tmp/recorder"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# check NAME ENV-ASSIGNMENT INPUT... ::: EXPECTED...
# ENV-ASSIGNMENT is "-" or NAME=VALUE for the adapter's environment.
check() {
    local name=$1 env_assignment=$2
    shift 2
    local input=() expected=()
    while [ "$1" != ":::" ]; do
        input+=("$1")
        shift
    done
    shift
    expected=("$@")

    rm -f "$tmp/args"
    local env_args=(JOYLARK_DEMO_MAME="$tmp/recorder")
    [ "$env_assignment" = - ] || env_args+=("$env_assignment")
    if ! env -u JOYLARK_DEMO_HEADLESS "${env_args[@]}" "$mame_dir/xMAME.SDL" "${input[@]}"; then
        fail "$name: the adapter failed"
        return
    fi
    local actual=()
    mapfile -t actual <"$tmp/args"
    if [ "${actual[*]@Q}" != "${expected[*]@Q}" ]; then
        fail "$name: expected ${expected[*]@Q}, got ${actual[*]@Q}"
    fi
}

# The command Joylark composes from its start values.
check "start values" - \
    pacman -noafs -fs 0 -fullscreen -sf 44100 -ws 1 -hs 1 -ef 0 -noart ::: \
    pacman -rompath "$roms" -skip_gameinfo \
    -noautoframeskip -frameskip 0 -nowindow -samplerate 44100
# Every other value of each option; artwork and its kinds have no MAME option.
check "other values, artwork on" - \
    galaga -afs -fs 3 -nofullscreen -sf 22050 -ws 1.19999999 -hs 0.5 -ef 7 \
    -art -backdrop -nooverlay -bezel ::: \
    galaga -rompath "$roms" -skip_gameinfo \
    -autoframeskip -frameskip 3 -window -samplerate 22050
check "artwork kinds off" - \
    dkong -art -nobackdrop -overlay -nobezel ::: \
    dkong -rompath "$roms" -skip_gameinfo
# Arguments are never re-split or expanded on the way.
check "set name with blanks" - \
    "two  words" -sf 8000 ::: \
    "two  words" -rompath "$roms" -skip_gameinfo -samplerate 8000
# shellcheck disable=SC2016 # the $( ) is meant to stay unexpanded
check "shell characters stay text" - \
    'a;b $(false) *' -fs '1 2' ::: \
    'a;b $(false) *' -rompath "$roms" -skip_gameinfo -frameskip '1 2'
# Unknown options are dropped, and words after them as their values.
check "unknown option and its value" - \
    pong -foo bar -afs -ws 2 ::: \
    pong -rompath "$roms" -skip_gameinfo -autoframeskip
check "option missing its value at the end" - \
    pong -noafs -fs ::: \
    pong -rompath "$roms" -skip_gameinfo -noautoframeskip
check "headless" JOYLARK_DEMO_HEADLESS=1 \
    pong -nofullscreen ::: \
    pong -rompath "$roms" -skip_gameinfo -window -video none -sound none -seconds_to_run 1
check "listing" - \
    -lf ::: \
    -listfull

# The emulator's exit status is the adapter's.
status=0
RECORDER_STATUS=3 JOYLARK_DEMO_MAME="$tmp/recorder" "$mame_dir/xMAME.SDL" pong || status=$?
[ "$status" -eq 3 ] || fail "exit status: expected 3, got $status"

# Without a set there is nothing to play: an error, and no emulator run.
rm -f "$tmp/args"
status=0
JOYLARK_DEMO_MAME="$tmp/recorder" "$mame_dir/xMAME.SDL" -noafs -fs 0 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "no set: expected exit status 2, got $status"
[ ! -e "$tmp/args" ] || fail "no set: the emulator was run"

[ "$failures" -eq 0 ] || exit 1
echo "adapter: all cases pass"
