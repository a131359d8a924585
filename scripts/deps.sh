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

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
