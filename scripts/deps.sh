#!/usr/bin/env bash
# Installs the Debian packages that building and testing Vidoria need, when any is missing.
# Idempotent, and silent when everything is there. Needs root (or sudo) only to install.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config tzdata
    libjpeg62-turbo-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev clang-format
    # The viewer: Qt 6 Widgets, its translations and fonts, and an X server without a screen
    # with the tools that drive and photograph it.
    qt6-base-dev qt6-translations-l10n fonts-liberation xvfb xauth xdotool imagemagick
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
