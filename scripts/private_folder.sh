#!/usr/bin/env bash
# Prints the path of a folder that only the calling user can enter: ${TMPDIR:-/tmp}/NAME-UID,
# made with mode 0700, or kept from an earlier run when it is a real folder (no symbolic link)
# owned by the user (its mode set to 0700 again). When that name is taken by anything else,
# such as another user's folder or link, it says so on standard error and makes a new private
# folder instead: nothing another user placed there is followed or written to.
# usage: private_folder.sh NAME
set -euo pipefail
name="$1"
uid="$(id -u)"
parent="${TMPDIR:-/tmp}"
folder="$parent/$name-$uid"
if ! mkdir -m 700 "$folder" 2>/dev/null; then
    if [ -d "$folder" ] && [ ! -L "$folder" ] && [ "$(stat -c %u "$folder")" = "$uid" ]; then
        chmod 700 "$folder"
    else
        echo "$folder is not a folder of yours; using a new private folder instead" >&2
        folder="$(mktemp -d "$parent/$name.XXXXXX")"
    fi
fi
realpath "$folder"
