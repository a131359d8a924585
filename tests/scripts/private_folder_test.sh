#!/usr/bin/env bash
# scripts/private_folder.sh, which holds the demo's track and screenshot: the user's own
# folder, kept between runs; anything else under its name (a link, a file, another user's
# folder) is neither followed nor used.
#   private_folder_test.sh SCRIPT
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}
uid="$(id -u)"
folder_of() { TMPDIR="$work" bash "$script" "$1" 2>"$work/err"; }

# A new folder, mode 0700; the same one the next time, its mode made private again.
first="$(folder_of demo)"
[ "$first" = "$work/demo-$uid" ] || fail "made $first"
[ "$(stat -c '%a %u' "$first")" = "700 $uid" ] || fail "mode and owner $(stat -c '%a %u' "$first")"
chmod 755 "$first"
[ "$(folder_of demo)" = "$first" ] || fail "not kept between runs"
[ "$(stat -c %a "$first")" = 700 ] || fail "the kept folder stays open to others"

# Names taken by something else: a new private folder beside them, the link not followed.
mkdir "$work/elsewhere"
ln -s "$work/elsewhere" "$work/link-$uid"
: >"$work/file-$uid"
takers=(link file)
if [ "$uid" -eq 0 ]; then
    mkdir "$work/foreign-$uid"
    chown 65534 "$work/foreign-$uid"
    takers+=(foreign)
else
    echo "not root: another user's folder is not tried"
fi
for name in "${takers[@]}"; do
    chosen="$(folder_of "$name")"
    [[ "$chosen" == "$work/$name."* ]] || fail "$name: used $chosen"
    [ "$(stat -c '%a %u' "$chosen")" = "700 $uid" ] || fail "$name: $(stat -c '%a %u' "$chosen")"
    grep -q "is not a folder of yours" "$work/err" || fail "$name: nothing said"
done
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the link's target was written to"
{ [ -f "$work/file-$uid" ] && [ ! -s "$work/file-$uid" ]; } || fail "the file was touched"
echo "private folder: made, kept, and never another's"
