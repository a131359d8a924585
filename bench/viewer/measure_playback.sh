#!/usr/bin/env bash
# The viewer's CPU time per shown picture while it plays at delay 0: runs the real vidoria on a
# virtual X server of its own with a demo track of PICTURES frames (two fields each, so twice
# as many positions), plays it from the first picture to the last (Shift+Right, as the panel's
# play button), and divides the CPU time the process spent meanwhile (all its threads, from
# /proc/PID/task/*/schedstat) by the pictures shown. The track plays to its end and stops
# there: in the field view (the viewer's default, VIEW=fields) every position is a shown
# picture, one field line-doubled, so the steps are the positions minus one; in the frame view
# (VIEW=frames, the F key before playing) every step decodes a field pair and shows the frame,
# so the steps are the frames minus one. Both counts come from the track itself (vidoria-cli
# list). Also prints the CPU per thread, the idle viewer's CPU over the same time and, with
# PERF=1, records a profile of the viewer while it plays (OUT_DIR/perf.data).
#   [VIEW=fields|frames] measure_playback.sh BIN_DIR [PICTURES [OUT_DIR]]
# Pin it for steadier figures: taskset -c 12,13 bench/viewer/measure_playback.sh build/bin
# (the figures measured so, per thread, are in src/engine/README.md).
set -euo pipefail
bin="$1"
pictures="${2:-200}"
out="${3:-${TMPDIR:-/tmp}/vidoria_playback}"
view="${VIEW:-fields}"
case "$view" in
fields | frames) ;;
*) echo "VIEW is fields or frames, not $view"; exit 1 ;;
esac

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh)"; exit 1; }
done
mkdir -p "$out/config" "$out/runtime"
chmod 700 "$out/runtime"
rm -rf "$out/config/"*
xvfb_pid=""
viewer_pid=""
perf_pid=""
cleanup() {
    [ -n "$perf_pid" ] && kill -INT "$perf_pid" 2>/dev/null || true
    [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# The track is written once per size and kept in OUT_DIR.
track="$out/demo_$pictures.trk"
if [ ! -s "$track" ]; then
    "$bin/vidoria-mktrack" "$track" --preset demo --pictures "$pictures" >/dev/null
fi
# The steps from the first picture to the last: one per position in the field view; in the
# frame view a position whose time is the previous one's plus 1 ms is the second field of a
# frame, passed over with its first.
shown=$("$bin/vidoria-cli" list "$track" | awk -v view="$view" '
    {
        for (f = 1; f < NF && $f !~ /^[0-9][0-9]\.[0-9][0-9]\.[0-9]+$/; ++f) {}
        split($f, d, "."); split($(f + 1), t, /[:.]/)
        day = (d[3] * 12 + d[2]) * 31 + d[1]
        ms = ((day * 24 + t[1]) * 3600 + t[2] * 60 + t[3]) * 1000 + t[4]
        if (!(view == "frames" && NR > 1 && ms == previous + 1)) shown++
        previous = ms
    }
    END { print shown - 1 }')

exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$out/xvfb.log" & echo "pid $!")
display_number=""
for _ in 1 2; do
    read -r -t 10 line <&3 || { echo "Xvfb did not start (see $out/xvfb.log)"; exit 1; }
    case "$line" in
    pid\ *) xvfb_pid="${line#pid }" ;;
    *) display_number="$line" ;;
    esac
done
export DISPLAY=":$display_number"

XDG_CONFIG_HOME="$out/config" XDG_RUNTIME_DIR="$out/runtime" QT_QPA_PLATFORM=xcb \
    "$bin/vidoria" "$track" >"$out/viewer.log" 2>&1 &
viewer_pid=$!

# CPU time in nanoseconds from the scheduler's own account (/proc/.../schedstat), not in
# clock ticks of 10 ms: a thread's, and the process's as the sum over its threads (all of them
# live as long as the viewer plays: the thread count is checked at the end). A thread that ends
# meanwhile counts 0 rather than stopping the script.
thread_ns() { awk '{print $1}' "$1/schedstat" 2>/dev/null || echo 0; }
cpu_ns() { cat /proc/"$viewer_pid"/task/*/schedstat 2>/dev/null | awk '{sum += $1} END {print sum + 0}'; }
thread_count() { ls /proc/"$viewer_pid"/task | wc -l; }
now_ms() { date +%s%3N; }

video=""
for _ in $(seq 150); do
    for window in $(xdotool search --onlyvisible --pid "$viewer_pid" 2>/dev/null || true); do
        width=$(xdotool getwindowgeometry "$window" | awk '/Geometry/{split($2, s, "x"); print s[1]}')
        # The panel is 624 pixels wide; the video window is the other one.
        [ "$width" != 624 ] && video="$window"
    done
    [ -n "$video" ] && break
    sleep 0.1
done
[ -n "$video" ] || { echo "the viewer's video window did not appear (see $out/viewer.log)"; exit 1; }
sleep 2 # the first picture, the panel and the track's hash settle

# The idle viewer over two seconds, the floor under what playing costs.
idle_start=$(cpu_ns)
sleep 2
idle_ns=$(($(cpu_ns) - idle_start))

if [ "${PERF:-0}" = 1 ]; then
    # shellcheck disable=SC2086
    perf record ${PERF_ARGS:--F 1000 --call-graph dwarf} -p "$viewer_pid" -o "$out/perf.data" >"$out/perf.log" 2>&1 &
    perf_pid=$!
    sleep 0.5
fi
xdotool windowfocus --sync "$video" 2>/dev/null || true
if [ "$view" = frames ]; then
    xdotool key f # the field view button's key: frames from here on
    sleep 1
fi
declare -A thread_start
for task in /proc/"$viewer_pid"/task/*; do
    thread_start[${task##*/}]=$(thread_ns "$task")
done
start_threads=$(thread_count)
start_ns=$(cpu_ns)
start_ms=$(now_ms)
xdotool key shift+Right

# Playing ends at the last picture: the CPU time stops growing faster than when idle.
last=$start_ns
last_ms=$start_ms
while :; do
    sleep 0.5
    ns=$(cpu_ns)
    ms=$(now_ms)
    # Idle over half a second costs idle_ns / 4; a playing viewer tens of milliseconds more.
    if ((ns - last <= idle_ns / 4 + 10000000)); then
        break
    fi
    last=$ns
    last_ms=$ms
    if ((ms - start_ms > 600000)); then
        echo "still playing after ten minutes"
        exit 1
    fi
done
end_ns=$ns
end_ms=$last_ms
if (($(thread_count) < start_threads)); then
    echo "warning: a thread of the viewer ended while it played; its CPU time is not counted"
fi
if [ -n "$perf_pid" ]; then
    kill -INT "$perf_pid"
    wait "$perf_pid" || true
    perf_pid=""
fi

awk -v ns=$((end_ns - start_ns)) -v shown="$shown" -v wall=$((end_ms - start_ms)) \
    -v idle="$idle_ns" -v view="$view" 'BEGIN {
    cpu = ns / 1e6
    printf "%s shown: %d in %.0f ms (%.1f per second)\n", view, shown, wall, shown / wall * 1000
    printf "CPU: %.0f ms, %.2f ms per shown picture\n", cpu, cpu / shown
    printf "idle viewer: %.2f ms of CPU per second\n", idle / 1e6 / 2
}'
echo "CPU per thread (ms, and per shown picture):"
for task in /proc/"$viewer_pid"/task/*; do
    id=${task##*/}
    spent=$(($(thread_ns "$task") - ${thread_start[$id]:-0}))
    name=$(cat "$task/comm")
    # The engine's worker and the field codec's helper run at nice 19, the debug log at 1.
    # The fields after the name, which may hold spaces: nice is the 17th of them.
    nice=$(sed 's/.*) //' "$task/stat" | awk '{print $17}')
    if [ "$id" = "$viewer_pid" ]; then
        name="$name (user interface)"
    elif [ "$nice" != 0 ]; then
        name="$name (nice $nice)"
    fi
    ((spent >= 1000000)) && awk -v name="$name" -v ns="$spent" -v shown="$shown" \
        'BEGIN { printf "  %-28s %6.0f  %.3f\n", name, ns / 1e6, ns / 1e6 / shown }'
done
true
