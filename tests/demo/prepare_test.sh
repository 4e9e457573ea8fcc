#!/usr/bin/env bash
# The demo MAME directory as scripts/prepare-demo.sh makes it on a machine
# without a display, with the real emulator behind it: complete at the
# first run, kept as Joylark left it at the next, with no executable of its
# own (Joylark runs the installed mame on it), and its sets known to that
# mame's listing. Exits 77 (skipped) when Debian's mame is not installed.
#   prepare_test.sh SOURCE_DIR DEMO_DIR
# DEMO_DIR is made afresh and left in place for the installation test.
set -euo pipefail
source_dir=$1
demo=$2

if command -v mame >/dev/null 2>&1; then
    mame="$(command -v mame)"
elif [ -x /usr/games/mame ]; then
    mame=/usr/games/mame
else
    echo "Debian's mame is not installed: skipped"
    exit 77
fi

unset DISPLAY WAYLAND_DISPLAY
tmp="$(mktemp -d "${TMPDIR:-/tmp}/joylark-prepare.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
# The emulator runs below keep their configuration, and what the
# libraries under it keep, out of the real home.
export HOME="$tmp/home" XDG_CACHE_HOME="$tmp/home/.cache" XDG_CONFIG_HOME="$tmp/home/.config"
mkdir -p "$HOME"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

hex() { od -An -tx1 | tr -d ' \n'; }
# A PNG file: signature, an IHDR chunk first with a width and a height
# that are not 0, and the IEND chunk last.
is_png() {
    [ -f "$1" ] || return 1
    [ "$(head -c 16 "$1" | hex)" = 89504e470d0a1a0a0000000d49484452 ] || return 1
    [ "$(head -c 24 "$1" | tail -c 8 | hex)" != 0000000000000000 ] || return 1
    [ "$(head -c 20 "$1" | tail -c 4 | hex)" != 00000000 ] || return 1
    [ "$(head -c 24 "$1" | tail -c 4 | hex)" != 00000000 ] || return 1
    [ "$(tail -c 12 "$1" | hex)" = 0000000049454e44ae426082 ]
}

rm -rf "$demo"
"$source_dir/scripts/prepare-demo.sh" "$demo" >"$tmp/first.log" 2>&1 || {
    cat "$tmp/first.log" >&2
    echo "FAIL: prepare-demo.sh failed" >&2
    exit 1
}

# The machines this emulator plays without ROM files, asked independently.
playable=()
for set in pong breakout rebound pongd; do
    if "$mame" -verifyroms "$set" -rompath "$tmp" >/dev/null 2>&1; then playable+=("$set"); fi
done
[ "${#playable[@]}" -gt 0 ] || fail "the emulator verifies none of the ROM-less sets"

for executable in xMAME.SDL xNeoMAME.SDL xCpMAME.SDL; do
    [ ! -e "$demo/$executable" ] || fail "$executable is there: Joylark would not run the installed mame"
done
for set in "${playable[@]}"; do
    [ -d "$demo/roms/$set" ] || fail "roms/$set is missing"
    is_png "$demo/$set.png" || fail "$set.png is not a PNG picture"
done
for set in pacman galaga dkong sf2 mslug; do
    [ -d "$demo/roms/$set" ] || fail "stand-in roms/$set is missing"
done
[ ! -e "$demo/gamelist" ] || fail "a gamelist was prepared; Joylark makes it"

# The category file: the eight headers in order, a preferred and a working
# game, each a set of roms/.
mapfile -t lines <"$demo/romlists"
headers=()
preferred=()
working=()
section=
for line in "${lines[@]}"; do
    case $line in
        *:) headers+=("$line") section=$line ;;
        *)
            [ -d "$demo/roms/$line" ] || fail "romlists names $line, which is not in roms/"
            [ "$section" != Preferred: ] || preferred+=("$line")
            [ "$section" != Working: ] || working+=("$line")
            ;;
    esac
done
expected_headers="HiddenRoms: Preferred: HiddenPreferred: Working: HiddenWorking: NonWorking: HiddenNonWorking: Hidden:"
[ "${headers[*]}" = "$expected_headers" ] || fail "romlists headers: ${headers[*]}"
[ "${#preferred[@]}" -eq 1 ] || fail "romlists has ${#preferred[@]} preferred games"
[ "${#working[@]}" -eq 1 ] || fail "romlists has ${#working[@]} working games"

# The next run keeps what Joylark and the emulator have written since,
# makes again what is missing, and takes no screenshot that exists.
printf 'HiddenRoms:\nPreferred:\nHiddenPreferred:\nWorking:\nHiddenWorking:\nNonWorking:\nHiddenNonWorking:\nHidden:\n' \
    >"$demo/romlists"
printf 'pong  "Pong"\n' >"$demo/gamelist"
printf '#!/bin/sh\n' >"$demo/xMAME.SDL" # the adapter of an older demo
rm "$demo/${playable[0]}.png"
kept_picture="${playable[${#playable[@]} - 1]}.png"
[ "${#playable[@]}" -gt 1 ] && touch -d '2001-01-01' "$demo/$kept_picture"
"$source_dir/scripts/prepare-demo.sh" "$demo" >"$tmp/second.log" 2>&1 || {
    cat "$tmp/second.log" >&2
    fail "the second prepare-demo.sh failed"
}
[ "$(grep -c . "$demo/romlists")" -eq 8 ] || fail "the second run changed romlists"
grep -qx 'pong  "Pong"' "$demo/gamelist" || fail "the second run changed the gamelist"
[ ! -e "$demo/xMAME.SDL" ] || fail "the second run kept the old adapter"
is_png "$demo/${playable[0]}.png" || fail "the second run did not take the missing screenshot"
if [ "${#playable[@]}" -gt 1 ] && [ "$(date -r "$demo/$kept_picture" +%Y)" != 2001 ]; then
    fail "the second run took $kept_picture again"
fi
rm "$demo/gamelist"

# The listing Joylark makes on it, in the catalogue's grammar, names every
# set of the demo.
(cd "$demo" && "$mame" -listfull) >"$tmp/listing" 2>"$tmp/listing.err" || fail "mame -listfull failed"
for set in "${playable[@]}" pacman galaga dkong sf2 mslug; do
    grep -Eq "^${set}[[:blank:]]+\"[^\"]+\"" "$tmp/listing" || fail "the listing has no line of $set"
done

[ "$failures" -eq 0 ] || exit 1
echo "demo directory: complete, kept on a second run, listed by mame (${playable[*]})"
