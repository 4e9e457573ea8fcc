#!/usr/bin/env bash
# The installation: "cmake --install" into a temporary prefix puts the
# program, its images, the desktop launcher, the icon and the manual page
# where a desktop finds them, and the installed program lists the demo
# MAME directory. The Debian package holds the same files under /usr, and
# lintian finds no fault with it (where lintian is installed).
# Exits 77 (skipped) when the demo directory is missing (no mame).
#   install_test.sh BUILD_DIR DEMO_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
demo_source=$2

if [ ! -d "$demo_source/roms" ]; then
    echo "No demo MAME directory at $demo_source (is Debian's mame installed?): skipped"
    exit 77
fi
# The installed program runs "mame" from PATH; Debian puts it in /usr/games,
# which root's PATH lacks.
if ! command -v mame >/dev/null 2>&1 && [ -x /usr/games/mame ]; then
    export PATH="$PATH:/usr/games"
fi

tmp="$(mktemp -d "${TMPDIR:-/tmp}/joylark-install.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_STATE_HOME="$tmp/home/.local/state" \
    XDG_CACHE_HOME="$tmp/home/.cache" XDG_DATA_HOME="$tmp/home/.local/share"
mkdir -p "$HOME"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || {
    cat "$tmp/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
}

[ -x "$prefix/bin/joylark" ] || fail "bin/joylark is missing"
for image in broken delete hide prefer working prefer_small working_small broken_small \
    prefs_small; do
    [ -s "$prefix/share/joylark/images/$image.iff" ] || fail "images/$image.iff is missing"
done
[ -s "$prefix/share/joylark/images/xmame.png" ] || fail "images/xmame.png is missing"

desktop="$prefix/share/applications/joylark.desktop"
grep -qx 'Exec=joylark --desktop' "$desktop" || fail "the launcher does not start joylark --desktop"
grep -qx 'Icon=joylark' "$desktop" || fail "the launcher names no icon joylark"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "the launcher does not validate"
fi
icons=("$prefix"/share/icons/hicolor/*/apps/joylark.png)
if [ ! -s "${icons[0]}" ]; then
    fail "no icon under share/icons/hicolor"
else
    # The directory's size is the picture's: IHDR width and height.
    size="${icons[0]%/apps/joylark.png}"
    size="${size##*/}"
    read -r width height < <(head -c 24 "${icons[0]}" | tail -c 8 | od -An -tu1 |
        awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
    [ "${width}x${height}" = "$size" ] || fail "icon of ${width}x${height} in $size"
fi

manual="$prefix/share/man/man1/joylark.1.gz"
if [ ! -s "$manual" ]; then
    fail "share/man/man1/joylark.1.gz is missing"
else
    ! zcat "$manual" | grep -q '@[A-Z_]*@' || fail "the manual has an unreplaced @VARIABLE@"
    zcat "$manual" | grep -qF "$prefix/share/joylark/images/" ||
        fail "the manual does not name the images under the prefix installed to"
    if command -v groff >/dev/null 2>&1; then
        warnings="$(zcat "$manual" | groff -man -ww -z 2>&1)"
        [ -z "$warnings" ] || fail "the manual does not format cleanly: $warnings"
    fi
fi
for doc in copyright changelog.gz; do
    [ -s "$prefix/share/doc/joylark/$doc" ] || fail "share/doc/joylark/$doc is missing"
done

# The installed program on a copy of the demo, whose gamelist it makes
# itself through the installed "mame -listfull".
cp -a "$demo_source" "$tmp/demo"
rm -f "$tmp/demo/gamelist"
pictures=("$tmp"/demo/*.png)
preferred="$(basename "${pictures[0]}" .png)"
printf 'HiddenRoms:\nPreferred:\n%s\nHiddenPreferred:\nWorking:\nHiddenWorking:\nNonWorking:\nHiddenNonWorking:\nHidden:\n' \
    "$preferred" >"$tmp/demo/romlists"
if ! QT_QPA_PLATFORM=offscreen "$prefix/bin/joylark" --list --mame-dir "$tmp/demo" \
    >"$tmp/available" 2>"$tmp/list.err"; then
    cat "$tmp/list.err" >&2
    fail "joylark --list failed"
fi
[ -s "$tmp/demo/gamelist" ] || fail "joylark did not make the gamelist"
for set in "${pictures[@]}"; do
    set="$(basename "$set" .png)"
    grep -q "^$set"$'\t'"." "$tmp/available" || fail "--list does not list $set"
done
grep -q $'^pacman\tPac-Man' "$tmp/available" || fail "--list does not name the stand-in pacman"
listed="$(QT_QPA_PLATFORM=offscreen "$prefix/bin/joylark" --list preferred --mame-dir "$tmp/demo" |
    cut -f1)" || fail "joylark --list preferred failed"
[ "$listed" = "$preferred" ] || fail "--list preferred gives '$listed', romlists '$preferred'"

# The package, when the tools to make one are here.
if command -v cpack >/dev/null 2>&1 && command -v dpkg-shlibdeps >/dev/null 2>&1 &&
    [ -f "$build/CPackConfig.cmake" ]; then
    if (cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package") \
        >"$tmp/cpack.log" 2>&1; then
        deb=("$tmp"/package/joylark_*.deb)
        contents="$(dpkg-deb -c "${deb[0]}")"
        for file in usr/bin/joylark usr/share/joylark/images/hide.iff \
            usr/share/applications/joylark.desktop usr/share/man/man1/joylark.1.gz \
            apps/joylark.png usr/share/doc/joylark/copyright; do
            grep -q "\./$file\$\|/$file\$" <<<"$contents" || fail "the package has no $file"
        done
        grep -q ' \./usr/local/' <<<"$contents" && fail "the package installs under /usr/local"
        dpkg-deb -f "${deb[0]}" Depends | grep -q libqt6widgets6 ||
            fail "the package does not depend on Qt 6 Widgets"
        # Debian's own checks: no error, no warning. lintian's scratch
        # files (mldbm-elf-*) stay behind in its TMPDIR, so it is given ours.
        if command -v lintian >/dev/null 2>&1; then
            if ! TMPDIR="$tmp" lintian --fail-on error,warning "${deb[0]}" >"$tmp/lintian.log" 2>&1; then
                cat "$tmp/lintian.log" >&2
                fail "lintian finds fault with the package"
            fi
        else
            echo "lintian is not installed: the package is not checked by it"
        fi
    else
        cat "$tmp/cpack.log" >&2
        fail "cpack -G DEB failed"
    fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "installation: complete; the installed joylark lists the demo"
