#!/usr/bin/env bash
# Builds Vidoria and runs it on a built-in demo track.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
demo="${TMPDIR:-/tmp}/vidoria-demo.trk"
build/bin/vidoria-cli mktrack "$demo"
build/bin/vidoria-cli info "$demo"
