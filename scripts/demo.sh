#!/usr/bin/env bash
# Builds the viewer and plays a built-in demo track in it. Without a display it runs the
# viewer on a virtual X server for a few seconds and writes a screenshot instead; its last
# line names the screenshot.
#
# The track and the screenshot live in a folder of the user's own, ${TMPDIR:-/tmp}/vidoria-demo-UID
# (mode 0700; scripts/private_folder.sh), so nothing another user placed there is followed or
# overwritten.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the demo runs; `bash scripts/test.sh` builds the rest.
echo "Building the viewer, vidoria-cli and vidoria-mktrack (bash scripts/test.sh builds the rest)"
bash scripts/build.sh vidoria vidoria-cli vidoria-mktrack

out="$(bash scripts/private_folder.sh vidoria-demo)"
track="$out/demo.trk"
# 120 frames play for about two seconds at full speed; written once, kept for the next run.
if [ ! "$track" -nt build/bin/vidoria-mktrack ]; then
    rm -f "$track"
    build/bin/vidoria-mktrack "$track" --preset demo --pictures 120
fi
build/bin/vidoria-cli info "$track"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    bash scripts/show_viewer.sh build/bin/vidoria "$track"
    exit
fi
echo "No display: playing the demo track on a virtual screen for a few seconds."
shot="$out/vidoria-demo.png"
rm -f "$shot"
# Its own settings folder, so the virtual screen's window places stay out of the user's.
mkdir -p -m 700 "$out/runtime"
XDG_CONFIG_HOME="$out/config" XDG_RUNTIME_DIR="$out/runtime" xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash scripts/show_viewer.sh build/bin/vidoria "$track" "$shot" 1
echo "The screenshot of the playing viewer is in $shot"
