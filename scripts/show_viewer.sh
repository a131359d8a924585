#!/usr/bin/env bash
# Starts the viewer on TRACK on the X display in $DISPLAY and presses Space in its window, so
# the track plays. With SHOT it writes a screenshot of the whole screen to SHOT after SECONDS
# (default 1) and closes the viewer; without it, it waits until the viewer is closed.
# Without an X display (a Wayland session) it only starts the viewer.
# usage: show_viewer.sh VIEWER TRACK [SHOT [SECONDS]]
set -euo pipefail
viewer="$1"
track="$2"
shot="${3:-}"
seconds="${4:-1}"

if [ -z "${DISPLAY:-}" ] || ! command -v xdotool >/dev/null; then
    echo "Space plays and stops."
    exec "$viewer" "$track"
fi

"$viewer" "$track" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
if ! window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)" ||
    [ -z "$window" ]; then
    echo "The viewer showed no window." >&2
    exit 1
fi
sleep 1 # the first picture
# A desktop activates the window; a bare X server has no window manager and only focuses it.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key space

if [ -z "$shot" ]; then
    echo "Space plays and stops; close the window to end."
    trap - EXIT
    wait "$pid"
    exit
fi
sleep "$seconds"
import -window root "$shot"
