#!/usr/bin/env bash
# Installs the build folder $1 into a temporary prefix and checks the installed tree: the
# programs (free of test libraries, answering --help and --version without a display), the
# desktop entry, the icons, the man pages, and the track file type as a desktop finds it.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/usr"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/vidoria bin/vidoria-cli share/applications/vidoria.desktop \
    share/mime/packages/vidoria-track.xml share/man/man1/vidoria.1.gz \
    share/man/man1/vidoria-cli.1.gz; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vidoria.png"
    [ -f "$icon" ] || fail "no ${size} pixel icon"
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done

for program in "$prefix"/bin/*; do
    if readelf -d "$program" | grep -Ei 'NEEDED.*(gtest|gmock|benchmark)'; then
        fail "$program links a test library"
    fi
done

desktop-file-validate "$prefix/share/applications/vidoria.desktop" || fail "desktop entry"
xmllint --noout "$prefix/share/mime/packages/vidoria-track.xml" || fail "type XML"
for page in "$prefix"/share/man/man1/*.gz; do
    warnings="$(zcat "$page" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$page: $warnings"
done

# Both answers come before the toolkit starts, so they need no display; help follows the
# language and reaches the terminal as UTF-8.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
version="$("${no_display[@]}" "$prefix/bin/vidoria" --version)"
[[ "$version" =~ ^vidoria\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
help_of() { "${no_display[@]}" LC_ALL="$1" "$prefix/bin/vidoria" --help; }
[[ "$(help_of de_DE.UTF-8)" == *"ohne Anführungszeichen"* ]] || fail "German help"
[[ "$(help_of fr_FR.UTF-8)" == *"enregistreur vidéo"* ]] || fail "French help"
[[ "$(help_of C)" == *"--version  Shows the version"* ]] || fail "English help"

# The file type as a desktop's file manager sees it, once the caches are built as the
# system's package triggers build them: a track by its header alone, and any file by the
# extension; a file with neither is no track. Opening a track starts the viewer.
update-mime-database "$prefix/share/mime" 2>/dev/null
update-desktop-database "$prefix/share/applications"
mkdir -p "$work/home"
desktop=(env PATH="$prefix/bin:$PATH" XDG_DATA_HOME="$work/home"
    XDG_DATA_DIRS="$prefix/share:/usr/share")
"$build/bin/vidoria-mktrack" "$work/demo.trk" --preset demo >/dev/null 2>&1
cp "$work/demo.trk" "$work/track-without-extension"
head -c 4096 /dev/zero >"$work/zeros"
cp "$work/zeros" "$work/zeros.trk"
type_of() {
    "${desktop[@]}" gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'
}
for file in demo.trk track-without-extension zeros.trk; do
    [ "$(type_of "$work/$file")" = application/x-orlo-track ] || fail "$file: $(type_of "$work/$file")"
done
[ "$(type_of "$work/zeros")" != application/x-orlo-track ] || fail "zeros taken for a track"
[[ "$("${desktop[@]}" gio mime application/x-orlo-track)" == "Default application"*vidoria.desktop* ]] ||
    fail "tracks do not open with the viewer"
echo "install tree complete"
