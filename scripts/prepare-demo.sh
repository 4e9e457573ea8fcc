#!/usr/bin/env bash
# Makes a demo MAME directory for Joylark at DIR, played by Debian's mame
# as it is installed (no executable of Joylark's own in DIR, so Joylark
# runs the installed MAME, with DIR's roms first in its rompath):
#   roms/            the machines that need no ROM files (TTL games), and a
#                    few well-known sets as empty stand-ins that will not run
#   NAME.png         a screenshot of each playable set, taken by the emulator
#   romlists         Joylark's categories: one preferred, one working game
# The gamelist is left to Joylark, which makes it at its first start by
# running "mame -listfull"; one left from an earlier run is kept. MAME's
# settings stay MAME's own (~/.mame/mame.ini).
#
# Safe to run again: files that exist (categories, screenshots) are kept,
# since Joylark itself rewrites them.
set -euo pipefail

usage() { echo "usage: $0 DIR" >&2; exit 2; }
[ "$#" -eq 1 ] || usage
dir=$1
[ -n "$dir" ] || usage

mame=""
if command -v mame >/dev/null 2>&1; then
    mame="$(command -v mame)"
elif [ -x /usr/games/mame ]; then
    mame=/usr/games/mame
else
    echo "The demo needs Debian's mame package: apt-get install mame" >&2
    echo "(scripts/install-deps.sh mame installs it when the package registry is reachable)" >&2
    exit 1
fi

# Machines built from TTL chips are emulated from their circuit alone.
# Each counts only when this emulator verifies it without a ROM file.
romless_candidates=(pong breakout rebound pongd)
# The stand-ins' full names sort after "Breakout", so that the list opens on
# a game that plays (a set like 1942 would come first).
standins=(pacman galaga dkong sf2 mslug)

mkdir -p "$dir/roms"
dir="$(cd "$dir" && pwd)"

# A demo made by an earlier version had an adapter here, which would make
# Joylark take the directory for one with an emulator of its own.
if [ -e "$dir/xMAME.SDL" ]; then
    rm -f "$dir/xMAME.SDL"
    echo "Removed the old adapter $dir/xMAME.SDL: Joylark runs the installed mame itself"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/joylark-demo.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/roms" "$work/cfg" "$work/nvram" "$work/snap"

# Output directories of the emulator go to the scratch directory, so that
# preparing the demo leaves nothing in ~/.mame.
emulator_dirs=(-cfg_directory "$work/cfg" -nvram_directory "$work/nvram"
               -snapshot_directory "$work/snap" -rompath "$work/roms")

playable=()
for set in "${romless_candidates[@]}"; do
    if "$mame" -verifyroms "$set" "${emulator_dirs[@]}" >"$work/verify.log" 2>&1; then
        playable+=("$set")
        mkdir -p "$dir/roms/$set"
    else
        echo "Skipping $set: this mame cannot run it without ROM files"
    fi
done
if [ "${#playable[@]}" -eq 0 ]; then
    echo "This mame runs none of ${romless_candidates[*]} without ROM files;" \
         "the demo needs at least one." >&2
    exit 1
fi
for set in "${standins[@]}"; do
    mkdir -p "$dir/roms/$set"
done

# A complete PNG: the signature at the start and the IEND chunk at the end.
is_png() {
    [ -s "$1" ] &&
        [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] &&
        [ "$(tail -c 12 "$1" | od -An -tx1 | tr -d ' \n')" = 0000000049454e44ae426082 ]
}

# The emulator takes the screenshot itself: a Lua script saves a snapshot
# when the machine stops after three emulated seconds. This works with
# "-video none", so no display is needed. mame 0.251 sometimes crashes on
# the way out after a Lua script has run, after the snapshot is written,
# so the picture is judged by its file, not by the exit code. Without a
# display it does not always stop on SIGTERM: the time limit ends with a KILL.
cat >"$work/snapshot.lua" <<'EOF'
emu.register_stop(function() manager.machine.video:snapshot() end)
EOF
take_screenshot() {
    timeout -k 10 120 "$mame" "$1" "${emulator_dirs[@]}" \
        -video none -sound none -nothrottle -skip_gameinfo \
        -seconds_to_run 3 -snapname %g -snapsize 640x480 \
        -autoboot_script "$work/snapshot.lua" || true
}
# The sets run side by side: together they take as long as the slowest.
wanted=()
for set in "${playable[@]}"; do
    if ! is_png "$dir/$set.png"; then
        wanted+=("$set")
        # The redirection covers the job's own shell too, which would
        # otherwise report the crash described above on the terminal.
        take_screenshot "$set" >"$work/$set.log" 2>&1 &
    fi
done
[ "${#wanted[@]}" -eq 0 ] || echo "Taking screenshots of ${wanted[*]}"
wait
for set in "${wanted[@]}"; do
    if ! is_png "$work/snap/$set.png"; then
        echo "No screenshot of $set; the emulator said:" >&2
        tail -n 20 "$work/$set.log" >&2
        exit 1
    fi
    cp "$work/snap/$set.png" "$dir/$set.png.tmp"
    mv "$dir/$set.png.tmp" "$dir/$set.png"
done

if [ ! -e "$dir/romlists" ]; then
    {
        printf 'HiddenRoms:\nPreferred:\n%s\nHiddenPreferred:\n' "${playable[0]}"
        printf 'Working:\n%s\n' "${playable[1]:-${playable[0]}}"
        printf 'HiddenWorking:\nNonWorking:\nHiddenNonWorking:\nHidden:\n'
    } >"$dir/romlists"
fi

echo "Demo MAME directory ready: $dir (${#playable[@]} playable sets: ${playable[*]})"
