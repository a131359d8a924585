#!/usr/bin/env bash
# Wall time of `vidoria-cli export-video` writing 300 frames to FFV1 in Matroska, against
# `ffmpeg -i frames.avi -c:v ffv1 out.mkv` on the same 300 pictures as MJPEG (the frames of the
# lossless export, encoded at quality 2). Prints both medians of RUNS runs and their ratio.
# usage: bench/video/video_vs_ffmpeg.sh [BUILD] [RUNS]
set -euo pipefail
build="${1:-build}"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/bin/vidoria-mktrack" "$work/pal.trk" --preset pal --pictures 300 --cameras 4 >/dev/null
"$build/bin/vidoria-cli" export-video "$work/pal.trk" --pair-fields -o "$work/frames.mkv" >/dev/null
size="$(ffprobe -v error -select_streams v -show_entries stream=width,height -of csv=s=x:p=0 \
    "$work/frames.mkv")"
ffmpeg -v error -i "$work/frames.mkv" -vsync passthrough -f rawvideo -pix_fmt bgr24 - |
    ffmpeg -v error -f rawvideo -pix_fmt bgr24 -s "$size" -r 25 -i - -c:v mjpeg -q:v 2 \
        "$work/frames.avi"

median() { sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
seconds() {
    local start end
    start="$(date +%s.%N)"
    "$@" >/dev/null
    end="$(date +%s.%N)"
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f\n", b - a }'
}
ours="$(for _ in $(seq "$runs"); do
    seconds "$build/bin/vidoria-cli" export-video "$work/pal.trk" --pair-fields -o "$work/ours.mkv"
done | median)"
theirs="$(for _ in $(seq "$runs"); do
    seconds ffmpeg -v error -y -i "$work/frames.avi" -c:v ffv1 "$work/theirs.mkv"
done | median)"
echo "vidoria-cli export-video: ${ours} s; ffmpeg -c:v ffv1: ${theirs} s (300 frames of $size)"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio (vidoria / ffmpeg): %.2f\n", a / b }'
