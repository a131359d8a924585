#!/usr/bin/env bash
# Proves the README's two commands on a fresh machine. A minimal Debian 12 root (debootstrap's
# minbase variant with bookworm, bookworm-updates and bookworm-security, as a Debian 12 image
# has them, and git) gets a clone of the checkout's HEAD and runs `bash scripts/demo.sh`
# (which installs the packages), then `bash scripts/test.sh` without network. Exits non-zero
# with the failing step's last lines.
#
# Needs root; skips when not root or when no Debian mirror answers. The mirror is the one in
# the machine's apt sources. The base root is kept as a tarball in
# ${XDG_CACHE_HOME:-~/.cache}/vidoria (rebuilt after 14 days, or with --refresh), beside the
# package files the last run downloaded, so a rerun downloads nothing that has not changed;
# every run still unpacks a fresh root and installs into it.
#
# usage: fresh_machine_check.sh [--refresh]
# Environment: FRESH_ROOT_PARENT, the folder in which the root is unpacked (default /var/tmp;
# it needs about 6 GB); FRESH_STEP_MINUTES, the time each step may take (default 60).
set -euo pipefail
# The braces make bash read the whole script before it runs any of it, so that a checkout that
# changes during a run cannot change the run.
{
repo="$(cd "$(dirname "$0")/.." && pwd)"
refresh=false
[ "${1:-}" = "--refresh" ] && refresh=true

skip() {
    echo "SKIP: fresh-machine check: $*"
    exit 0
}
fail() {
    echo "FAIL: fresh-machine check: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || skip "it needs root (debootstrap, chroot and mounts); run it as root"
for tool in debootstrap chroot unshare wget tar git; do
    command -v "$tool" >/dev/null || fail "$tool is missing (bash scripts/deps.sh installs it)"
done

# --- The mirror, as the machine's apt sources name it ---------------------------------------

# Prints "URI SUITE" for every enabled deb source, one-line and deb822 forms alike.
apt_sources() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" | awk '$1 == "deb" && NF >= 3 { print $2, $3 }'
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk '
            function flush(  i, j, u, s, nu, ns) {
                if (types ~ /(^| )deb( |$)/ && enabled != "no") {
                    nu = split(uris, u, " "); ns = split(suites, s, " ")
                    for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print u[i], s[j]
                }
                types = uris = suites = ""; enabled = "yes"
            }
            BEGIN { enabled = "yes" }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            tolower($1) == "types:"   { $1 = ""; types = $0 }
            tolower($1) == "uris:"    { $1 = ""; uris = $0 }
            tolower($1) == "suites:"  { $1 = ""; suites = $0 }
            tolower($1) == "enabled:" { enabled = tolower($2) }
            END { flush() }
        ' "$file"
    done
}

sources="$(apt_sources)"
# The archive: the source of bookworm itself, else of any other Debian suite.
mirror="$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")"
[ -n "$mirror" ] || mirror="$(awk '$1 ~ /\/debian\/?$/ && $2 !~ /-security$/ { print $1; exit }' <<<"$sources")"
[ -n "$mirror" ] || skip "the machine's apt sources name no Debian mirror"
mirror="${mirror%/}"
security="$(awk '$2 == "bookworm-security" { print $1; exit }' <<<"$sources")"
[ -n "$security" ] || security="$(awk '$2 ~ /-security$/ && $1 ~ /debian-security\/?$/ { print $1; exit }' <<<"$sources")"
[ -n "$security" ] || security="${mirror%/debian}/debian-security"
security="${security%/}"

answers() { wget -q -T 15 -t 2 -O /dev/null "$1"; }
answers "$mirror/dists/bookworm/Release" || skip "no Debian mirror answers ($mirror)"
answers "$security/dists/bookworm-security/Release" || skip "no Debian security mirror answers ($security)"
echo "fresh-machine check: mirror $mirror, security $security"

# --- The cached base ------------------------------------------------------------------------

cache="${XDG_CACHE_HOME:-$HOME/.cache}/vidoria"
mkdir -p "$cache"
include=git
[[ "$mirror$security" == https:* ]] && include+=",ca-certificates"
key="$(printf '%s\n' bookworm minbase "$include" "$mirror" "$security" | sha256sum | cut -c1-12)"
base="$cache/fresh-bookworm-$key.tar"
debs="$cache/fresh-bookworm-debs"

# The root's work folder, removed on every exit path; the steps' logs and the demo's
# screenshot stay in a folder of their own, named at the end.
parent="${FRESH_ROOT_PARENT:-/var/tmp}"
mkdir -p "$parent"
work="$(realpath "$(mktemp -d "$parent/vidoria-fresh.XXXXXX")")"
root="$work/root"
logs="$(mktemp -d "${TMPDIR:-/tmp}/vidoria-fresh-logs.XXXXXX")"

# The pids of the processes whose root is the fresh root: only this check starts them.
root_processes() {
    local dir
    for dir in /proc/[0-9]*; do
        if [ "$(readlink "$dir/root" 2>/dev/null)" = "$root" ]; then
            echo "${dir#/proc/}"
        fi
    done
}

stop_root_processes() {
    local pids signal
    for signal in TERM KILL; do
        mapfile -t pids < <(root_processes)
        [ ${#pids[@]} -gt 0 ] || return 0
        kill "-$signal" "${pids[@]}" 2>/dev/null || true
        sleep 2
    done
}

# Every mount point at or below the root, deepest first (debootstrap mounts some of its own).
root_mounts() {
    awk -v r="$root" '$2 == r || index($2, r "/") == 1 { print $2 }' /proc/self/mounts | sort -r
}

unmount_root() {
    local mounts point
    mapfile -t mounts < <(root_mounts)
    for point in "${mounts[@]}"; do
        umount "$point" 2>/dev/null || umount -l "$point"
    done
}

# Keeps the package files the root downloaded for the next run, in place of the older ones.
keep_package_files() {
    local archives="$root/var/cache/apt/archives" file
    compgen -G "$archives/*.deb" >/dev/null || return 0
    mkdir -p "$debs"
    for file in "$debs"/*.deb; do
        [ -e "$archives/${file##*/}" ] || rm -f "$file"
    done
    cp -n "$archives"/*.deb "$debs/"
}

# Every step of the cleanup runs, whatever fails before it.
cleanup() {
    local status=$?
    trap - EXIT INT TERM HUP
    set +e
    if [ -n "${step_pid:-}" ]; then
        kill "$step_pid" 2>/dev/null || true
        wait "$step_pid" 2>/dev/null || true
    fi
    stop_root_processes
    unmount_root
    if [ -z "$(root_mounts)" ]; then
        keep_package_files || true
        rm -rf --one-file-system "$work"
    else
        echo "fresh-machine check: $root is still mounted and is left in place" >&2
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Last lines of a step's log after a failure.
fail_with_log() {
    local step="$1" log="$2"
    {
        echo "---- last lines of $step ($log)"
        tail -n 40 "$log"
        echo "----"
    } >&2
    fail "$step failed"
}

if $refresh || [ -z "$(find "$base" -maxdepth 0 -mtime -14 2>/dev/null)" ]; then
    echo "== making the base root (debootstrap --variant=minbase bookworm)"
    start=$SECONDS
    mkdir "$root"
    debootstrap --variant=minbase --include="$include" bookworm "$root" "$mirror" \
        >"$logs/debootstrap.log" 2>&1 || fail_with_log debootstrap "$logs/debootstrap.log"
    unmount_root
    # The sources of a Debian 12 image; no package lists or files, as an image comes.
    rm -f "$root/etc/apt/sources.list"
    cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    find "$root/var/lib/apt/lists" "$root/var/cache/apt" -type f -delete
    tar --numeric-owner --xattrs -C "$root" -cf "$base.partial" .
    mv "$base.partial" "$base"
    rm -rf --one-file-system "$root"
    echo "-- base root cached in $base ($((SECONDS - start)) s)"
fi

# --- A fresh root from the base -------------------------------------------------------------

mkdir "$root"
tar --numeric-owner --xattrs -C "$root" -xf "$base"
# Linked where the cache shares the root's file system: apt only reads and removes them.
if compgen -G "$debs/*.deb" >/dev/null; then
    cp -l "$debs"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null ||
        cp "$debs"/*.deb "$root/var/cache/apt/archives/"
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/proc" "$root/dev/pts" "$root/dev/shm"
mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
mount -t tmpfs -o nosuid,nodev,mode=1777 tmpfs "$root/dev/shm"

if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
    echo "fresh-machine check: uncommitted changes are not part of the check"
fi
git -C "$repo" bundle create "$root/tmp/vidoria.bundle" HEAD >/dev/null 2>&1
echo "fresh-machine check: commit $(git -C "$repo" rev-parse --short HEAD)"

# Runs a shell command in the root as a fresh login would, with nothing of this environment.
# With "offline" it runs in a network namespace of its own, with only the loopback up.
in_root() {
    local network="$1" command="$2"
    local -a enter=(chroot "$root" env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash
        TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
        bash -c "$command")
    if [ "$network" = offline ]; then
        unshare -n -- sh -c 'ip link set lo up 2>/dev/null || true; exec "$@"' sh "${enter[@]}"
    else
        "${enter[@]}"
    fi
}

export root
export -f in_root
minutes="${FRESH_STEP_MINUTES:-60}"
step_pid=""
# Runs a step in the root with its output in its log. It runs in the background, so that a
# signal to this script ends the wait at once and the cleanup stops the step.
run_step() {
    local step="$1" network="$2" command="$3"
    local log="$logs/$step.log" start=$SECONDS
    echo "== fresh machine ($network): $command"
    timeout --kill-after=30 "${minutes}m" bash -c 'in_root "$@"' _ "$network" "$command" \
        >"$log" 2>&1 &
    step_pid=$!
    local status=0
    wait "$step_pid" || status=$?
    step_pid=""
    stop_root_processes
    [ "$status" -eq 0 ] || fail_with_log "$step (exit status $status)" "$log"
    echo "-- $step passed in $((SECONDS - start)) s"
}

run_step clone online "git clone -q /tmp/vidoria.bundle /root/vidoria && rm /tmp/vidoria.bundle"
run_step demo online "cd /root/vidoria && bash scripts/demo.sh"
# The demo's last line names the screenshot; it must be a PNG in the root.
shot="$(tail -n 1 "$logs/demo.log" | grep -o '/[^ ]*\.png$' || true)"
[ -n "$shot" ] || fail_with_log "demo (its last line names no screenshot)" "$logs/demo.log"
[ "$(head -c 8 "$root$shot" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail_with_log "demo (no PNG at $shot)" "$logs/demo.log"
cp "$root$shot" "$logs/"
echo "-- the demo's screenshot: $logs/${shot##*/}"
run_step test offline "cd /root/vidoria && bash scripts/test.sh"
tail -n 3 "$logs/test.log"
echo "fresh-machine check passed (logs in $logs)"
}
