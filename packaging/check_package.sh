#!/usr/bin/env bash
# Builds the Debian package in the build folder $1 (default build) and checks it: its control
# fields, the files it unpacks, stripped programs, the changelog's version, lintian (no error,
# no warning, no hardening tag, information included), and that apt resolves its dependencies
# on a system with nothing installed.
set -euo pipefail
build="${1:-build}"
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rm -f "$build"/vidoria_*.deb
(cd "$build" && cpack -G DEB) >"$work/cpack.log" 2>&1 || fail "cpack: $(cat "$work/cpack.log")"
deb="$(realpath "$build"/vidoria_*.deb)"
echo "$deb"
dpkg-deb -f "$deb" Package Version Depends Recommends

depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libjpeg62-turbo libavformat59 libavcodec59 \
    libavutil57 libswscale6 libstdc++6 fonts-liberation; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg -x "$deb" "$work/root"
for file in usr/bin/vidoria usr/bin/vidoria-cli \
    usr/share/applications/vidoria.desktop usr/share/mime/packages/vidoria-track.xml \
    usr/share/icons/hicolor/48x48/apps/vidoria.png usr/share/man/man1/vidoria.1.gz \
    usr/share/man/man1/vidoria-cli.1.gz usr/share/doc/vidoria/copyright \
    usr/share/doc/vidoria/changelog.gz; do
    [ -f "$work/root/$file" ] || fail "the package lacks /$file"
done
for program in "$work"/root/usr/bin/*; do
    [[ "$(readelf -S "$program")" != *.debug_info* ]] || fail "$program is not stripped"
done

version="$(dpkg-deb -f "$deb" Version)"
changelog_version="$(zcat "$work/root/usr/share/doc/vidoria/changelog.gz" | head -n 1 |
    sed -n 's/^vidoria (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's latest version is '$changelog_version', the package's $version"

# Lintian as Debian's archive runs it, its information tags shown as well.
command -v lintian >/dev/null || fail "lintian is missing (bash scripts/deps.sh)"
lintian --fail-on none --display-info "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian did not run: $(tail -n 5 "$work/lintian.log")"
if grep -E '^[EW]: |hardening-' "$work/lintian.log"; then
    fail "lintian reports the tags above"
fi
grep -E '^[IPX]: ' "$work/lintian.log" || true
echo "lintian: no error, warning or hardening tag"

# An empty package status stands for a fresh system: every dependency must come from the
# archive. This needs the package lists of apt-get update.
if compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
    : >"$work/status"
    apt-get -s -o Dir::State::status="$work/status" install "$deb" >"$work/apt.log" 2>&1 ||
        fail "apt cannot resolve the dependencies: $(tail -n 5 "$work/apt.log")"
    echo "apt resolves $(grep -c '^Inst' "$work/apt.log") packages for a fresh system"
else
    echo "no apt package lists: dependency resolution not checked (run apt-get update)"
fi
echo "package checked"
