#!/usr/bin/env bash
# The viewer started without any display says so in one line and exits 2, in place of the
# toolkit's abort; its --help needs no display at all.
#   no_display_test.sh VIEWER
set -uo pipefail
viewer="$1"
fail() {
    echo "FAIL: $*"
    exit 1
}
quiet=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

err="$("${quiet[@]}" "$viewer" /nonexistent/track.trk 2>&1 >/dev/null)"
status=$?
[ "$status" -eq 2 ] || fail "exit status $status, not 2: $err"
[ "$(wc -l <<<"$err")" -eq 1 ] || fail "more than one line: $err"
[[ "$err" == *X11*Wayland*xvfb-run* ]] || fail "the line names neither X11, Wayland nor xvfb-run: $err"
german="$(LC_ALL=de_DE.UTF-8 "${quiet[@]}" "$viewer" 2>&1)"
[[ "$german" == *"grafische Sitzung"* ]] || fail "not in German: $german"

"${quiet[@]}" "$viewer" --help >/dev/null || fail "--help needs a display"
echo "no display: one line, exit 2"
