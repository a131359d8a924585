#!/usr/bin/env bash
# Installs the Debian packages that building and testing Vidoria need, when any is missing.
# Idempotent, and silent when everything is there. Needs root (or sudo) only to install.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config tzdata
    libjpeg62-turbo-dev
    # SHA-256 of tracks and exports, JSON records and reports.
    libssl-dev nlohmann-json3-dev
    # Video export, and ffprobe as a second opinion in its tests.
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev ffmpeg
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev clang-format
    # The viewer: Qt 6 Widgets, its translations and fonts, and an X server without a screen
    # with the tools that drive and photograph it.
    qt6-base-dev qt6-svg-dev qt6-translations-l10n fonts-liberation xvfb xauth xdotool imagemagick
    # The end-to-end test under a window manager, and the window inspection (xwininfo, xprop) of
    # both its runs.
    openbox wmctrl x11-utils
    # Renders the printed PDF page in its test.
    poppler-utils
    # Packaging and its checks: the Debian package's library dependencies, the desktop entry,
    # the file type and the man pages.
    dpkg-dev desktop-file-utils libxml2-utils shared-mime-info libglib2.0-bin man-db lintian
    # The fresh-machine check: a minimal Debian root.
    debootstrap
)
if [ "${1:-}" = "--tools" ]; then
    # The resource generators in tools/ also need FreeType and the Liberation fonts.
    packages+=(libfreetype-dev fonts-liberation)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Missing packages and no sudo: as root, run  bash $(realpath "$0")${*:+ $*}" >&2
        exit 1
    fi
    sudo="sudo"
fi
echo "Installing ${#missing[@]} packages and what they need: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
echo "Updating the package lists"
$sudo apt-get update -qq
# apt's own progress bars need a terminal; a line at every tenth of the packages downloaded,
# unpacked and set up shows the progress in a log as well.
$sudo apt-get install -y -q -o Dpkg::Use-Pty=0 "${missing[@]}" | awk '
    function report(what, done, total,  tenth) {
        if (total == 0) return
        tenth = int(done * 10 / total)
        if (tenth > shown[what]) {
            shown[what] = tenth
            printf "  %s %d of %d packages\n", what, done, total
            fflush()
        }
    }
    / newly installed, / { total = $1 + $3 }
    /^Need to get / { print "  " $0; fflush() }
    /^Get:/ { report("downloaded", ++got, total) }
    /^Unpacking / { report("unpacked", ++unpacked, total) }
    /^Setting up / { report("set up", ++setup, total) }
    /^(E|W): / { print; fflush() }
'
