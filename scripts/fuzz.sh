#!/usr/bin/env bash
# Runs one fuzz target for a long time over its seeds and what earlier runs found:
#   scripts/fuzz.sh TARGET MINUTES      (TARGET as in fuzz/, e.g. track_verify)
# Builds the fuzz targets into build-fuzz/ (clang, ASan, UBSan) and the seed writer into
# build/ when needed. The corpus grows in build-fuzz/corpus/TARGET, crashes land in
# build-fuzz/findings/TARGET; the exit status is the fuzzer's (non-zero on a finding).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]] || [ ! -d "fuzz/$1" ]; then
    echo "usage: scripts/fuzz.sh TARGET MINUTES   (targets: $(cd fuzz && ls -d */ | tr -d / | tr '\n' ' '))" >&2
    exit 2
fi
target="$1"
seconds=$(($2 * 60))

if [ ! -x build/bin/vidoria-seeds ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target vidoria-seeds
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVIDORIA_BENCH=OFF -DVIDORIA_FUZZ=ON -DVIDORIA_TESTS=OFF >/dev/null
cmake --build build-fuzz --target "fuzz_$target"

seeds="$(mktemp -d)"
trap 'rm -rf "$seeds"' EXIT
build/bin/vidoria-seeds "$seeds" >/dev/null
corpus="build-fuzz/corpus/$target"
findings="build-fuzz/findings/$target"
mkdir -p "$corpus" "$findings"
# New inputs go to the first folder; the seeds are read from the second.
"build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds/$target"
