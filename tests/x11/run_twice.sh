#!/usr/bin/env bash
# Runs one X test, and once more when it fails: focus and stacking under a
# window manager depend on the order in which the X server, openbox and the
# programs get the processor, and a loaded machine can reorder them. Both
# runs' output stays in the log, so a second failure shows two reasons and
# a first one is not hidden.
set -u
"$@"
status=$?
[ "$status" = 0 ] || [ "$status" = 77 ] && exit "$status"
echo "== failed with status $status; running it once more"
exec "$@"
