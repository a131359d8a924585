#!/usr/bin/env bash
# Regenerates the committed pixel fonts, bitmaps and icons under resources/ and renders the
# panel previews for review. Needs FreeType and the Liberation fonts (bash scripts/deps.sh
# --tools installs them); the normal build needs neither.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-tools}"
bash "$root/scripts/deps.sh" --tools
cmake -S "$root" -B "$build" -G Ninja -DVIDORIA_TOOLS=ON -DVIDORIA_TESTS=OFF -DVIDORIA_BENCH=OFF >/dev/null
cmake --build "$build" --target vidoria-make-fonts vidoria-make-bitmaps
"$build/bin/vidoria-make-fonts" "$root/resources/fonts"
"$build/bin/vidoria-make-bitmaps" "$root/resources/bitmaps" "$root/resources/icons"
# The snapshot tool embeds what was just written.
cmake --build "$build" --target vidoria-snapshot
preview="$build/preview"
mkdir -p "$preview"
for language in de en fr; do
    for what in panel processing; do
        "$build/bin/vidoria-snapshot" "$what" "$preview/${what}_$language.png" --scale 2 --language "$language"
    done
done
"$build/bin/vidoria-snapshot" buttons "$preview/buttons.png" --scale 3
"$build/bin/vidoria-snapshot" info "$preview/info.png" --scale 2
echo "Resources written; look at the previews in $preview"
