#!/usr/bin/env bash
# Regenerates the committed pixel fonts and bitmaps under resources/. Needs FreeType and the
# Liberation fonts (bash scripts/deps.sh --tools installs them); the normal build needs neither.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-tools}"
bash "$root/scripts/deps.sh" --tools
cmake -S "$root" -B "$build" -G Ninja -DVIDORIA_TOOLS=ON -DVIDORIA_TESTS=OFF -DVIDORIA_BENCH=OFF >/dev/null
cmake --build "$build" --target vidoria-make-fonts vidoria-make-bitmaps
"$build/bin/vidoria-make-fonts" "$root/resources/fonts"
"$build/bin/vidoria-make-bitmaps" "$root/resources/bitmaps"
echo "Resources written; review them with: $build/bin/vidoria-snapshot info info.png --scale 2"
