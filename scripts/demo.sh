#!/usr/bin/env bash
# Builds Vidoria and runs it on a built-in demo track: writes the track, shows what it holds,
# checks every picture and exports the first frame.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
out="${TMPDIR:-/tmp}/vidoria-demo"
mkdir -p "$out"
build/bin/vidoria-mktrack "$out/demo.trk" --preset demo
build/bin/vidoria-cli info "$out/demo.trk"
build/bin/vidoria-cli verify "$out/demo.trk"
build/bin/vidoria-cli export "$out/demo.trk" --position 0 --pair-fields -o "$out/frame0.jpg"
echo "The first frame of the demo track is in $out/frame0.jpg"
