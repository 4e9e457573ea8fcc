#!/usr/bin/env bash
# The first run: installs what Joylark and its demo need (Debian's mame
# among them), builds Joylark, prepares a demo MAME directory in build/demo
# and starts Joylark on it with the installed mame.
# Without a display it stops after the preparation and says how to start
# Joylark from a desktop session.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

# JOYLARK_BUILD_DIR, as for scripts/test.sh, puts the build elsewhere.
build="${JOYLARK_BUILD_DIR:-build}"
demo="$build/demo"

if ! scripts/install-deps.sh mame; then
    echo "Could not install what Joylark needs (see above)." >&2
    exit 1
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The target list is taken whole before it is searched: under pipefail an
# early-exiting grep would fail the pipe.
targets="$(cmake --build "$build" --target help)"
built=0
if grep -q '^joylark:' <<<"$targets"; then
    to_build=(joylark)
    if grep -q '^joylark_images:' <<<"$targets"; then to_build+=(joylark_images); fi
    if ! cmake --build "$build" --target "${to_build[@]}"; then
        echo "Joylark did not build (see the errors above)." >&2
        exit 1
    fi
    built=1
else
    echo "Joylark is not built yet: this source tree has no joylark target."
fi

scripts/prepare-demo.sh "$demo"

# Joylark runs "mame" from PATH. Debian installs it in /usr/games, which is
# on a user's PATH but not on root's: there it is named.
start_args=(--mame-dir "$demo")
if ! command -v mame >/dev/null 2>&1 && [ -x /usr/games/mame ]; then
    start_args+=(--mame /usr/games/mame)
fi
start_command="$build/bin/joylark ${start_args[*]}"

if [ "$built" -ne 1 ]; then
    echo "The demo is prepared in $demo, but there is no Joylark to start yet." >&2
    exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: the demo is prepared in $demo; start Joylark from a desktop" \
         "session with: cd $here && $start_command"
    exit 0
fi

echo "Starting: $start_command"
exec "$build/bin/joylark" "${start_args[@]}"
