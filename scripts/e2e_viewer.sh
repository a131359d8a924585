#!/usr/bin/env bash
# End-to-end test of the real viewer on a virtual X server: starts vidoria on a synthetic
# track with its own settings folder, clicks the panel's buttons at their places, presses
# shortcuts, and checks the screen against vidoria-cli's export of the same positions, the
# display's date and time, the dialogs and the menu, and that closing saves the placements.
# With WM "openbox" a window manager runs on the server as well, and the test also checks
# that the panel stays visible and clickable over the maximised and the full-screen video
# window, that minimising hides both windows, and that a dragged panel comes back where it was
# after a restart.
#   e2e_viewer.sh BIN_DIR OUT_DIR [LOCALE [WM]]
# Exits 77 (skipped) only when Xvfb is not installed. Screenshots stay in OUT_DIR.
set -euo pipefail
bin="$1"
out="$2"
locale="${3:-en_US.UTF-8}"
wm="${4:-none}"

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed (scripts/deps.sh installs it)"
    exit 77
fi
tools=(xdotool xwininfo xprop import compare convert)
case "$wm" in
none) ;;
openbox) tools+=(openbox wmctrl) ;;
*) echo "FAIL: unknown window manager $wm"; exit 1 ;;
esac
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps.sh)"; exit 1; }
done

rm -rf "$out"
mkdir -p "$out/config" "$out/runtime"
chmod 700 "$out/runtime"
xvfb_pid=""
wm_pid=""
viewer_pid=""
cleanup() {
    [ -n "$viewer_pid" ] && kill "$viewer_pid" 2>/dev/null || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    import -display "$DISPLAY" -window root "$out/failure.png" 2>/dev/null || true
    echo "screen at the failure: $out/failure.png"
    exit 1
}

# Polls a command every 0.1 s for up to $1 seconds.
wait_for() {
    local seconds="$1"
    shift
    local tries=$((seconds * 10))
    while ((tries-- > 0)); do
        if "$@"; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# A free display of our own: Xvfb names it on the descriptor.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$out/xvfb.log" & echo "pid $!")
display_number=""
for _ in 1 2; do
    read -r -t 10 line <&3 || fail "Xvfb did not start (see $out/xvfb.log)"
    case "$line" in
    pid\ *) xvfb_pid="${line#pid }" ;;
    *) display_number="$line" ;;
    esac
done
export DISPLAY=":$display_number"
echo "Xvfb on $DISPLAY"
if [ "$wm" = openbox ]; then
    # Its own configuration and cache folders: the system's defaults, nothing of the user's.
    XDG_CONFIG_HOME="$out/config" XDG_CACHE_HOME="$out/cache" openbox --sm-disable \
        >"$out/openbox.log" 2>&1 &
    wm_pid=$!
    wait_for 10 wmctrl -m >/dev/null 2>&1 || fail "openbox did not start (see $out/openbox.log)"
    echo "openbox manages the windows"
fi

track="$out/track.trk"
"$bin/vidoria-mktrack" "$track" --preset demo --pictures 12 >/dev/null
# The pictures compared are brought to 64 x 48, which leaves out the stretch's interpolation.
small() { convert "$1" "${@:3}" -resize '64x48!' "$2"; }
for position in 0 1 2 3; do
    "$bin/vidoria-cli" export "$track" --position "$position" -o "$out/expected_$position.bmp"
    small "$out/expected_$position.bmp" "$out/expected_$position.png"
done

start_viewer() {
    XDG_CONFIG_HOME="$out/config" XDG_RUNTIME_DIR="$out/runtime" LC_ALL="$locale" LANGUAGE= \
        QT_QPA_PLATFORM=xcb "$bin/vidoria" "$track" >>"$out/viewer.log" 2>&1 &
    viewer_pid=$!
}
start_viewer

# The program's windows: the panel is the one of the skin's size.
windows() { xdotool search --onlyvisible --pid "$viewer_pid" 2>/dev/null || true; }
geometry() { # window -> "X Y W H" of its client area on the screen, inside any frame
    xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$NF} /Absolute upper-left Y:/{y=$NF}
        /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}
find_windows() {
    panel=""
    video=""
    for window in $(windows); do
        read -r x y w h <<<"$(geometry "$window")"
        if [ "$w" = 624 ] && [ "$h" = 184 ]; then
            panel="$window"
            read -r px py _ _ <<<"$x $y $w $h"
        elif [ "$w" -gt 300 ]; then
            video="$window"
            read -r vx vy vw vh <<<"$x $y $w $h"
        fi
    done
    [ -n "$panel" ] && [ -n "$video" ]
}
wait_for 15 find_windows || fail "the viewer's two windows did not appear"
echo "video window $vw x $vh at $vx,$vy; panel at $px,$py"
# The panel docks centred directly below the video window's frame, the window manager's
# decorations included (left, right, top, bottom; none on the bare server).
read -r left right _ bottom <<<"$(xprop -id "$video" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *//p' | tr -d ',')"
left="${left:-0}" right="${right:-0}" bottom="${bottom:-0}"
docked_at="$((vx - left + (vw + left + right - 624) / 2)) $((vy + vh + bottom))"
[ "$px $py" = "$docked_at" ] || fail "the panel is at $px $py, not docked at $docked_at"

shot() { import -display "$DISPLAY" -window root "$out/$1.png"; }
# The video window's client area from a screenshot, and the panel's display area.
crop_video() { small "$out/$1.png" "$out/$1_video.png" -crop "${vw}x${vh}+${vx}+${vy}" +repage; }
crop_display() {
    convert "$out/$1.png" -crop "576x46+$((px + 24))+$((py + 30))" +repage "$out/$1_display.png"
}
# Two pictures differ in any pixel.
differ() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ]; }
# RMSE (0 ... 1) between two pictures of the same size.
distance() {
    compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true
}
# The screen shows the exported picture of the position, closer to it than to any other.
shows_position() {
    local name="$1" position="$2"
    shot "$name" && crop_video "$name"
    local own
    own=$(distance "$out/${name}_video.png" "$out/expected_$position.png")
    awk -v d="$own" 'BEGIN{exit !(d < 0.08)}' || return 1
    for other in 0 1 2 3; do
        [ "$other" = "$position" ] && continue
        local d
        d=$(distance "$out/${name}_video.png" "$out/expected_$other.png")
        awk -v own="$own" -v d="$d" 'BEGIN{exit !(own < d)}' || return 1
    done
}
click_button() { # panel button id's left edge from the layout
    xdotool mousemove "$((px + $1 + 14))" "$((py + 148))" click 1
}
press() {
    if [ "$wm" = none ]; then
        xdotool windowfocus --sync "$video" 2>/dev/null || true
    else
        xdotool windowactivate --sync "$video" 2>/dev/null || true
    fi
    xdotool key "$@"
}
colours() { convert "$1" -format %k info:; }

wait_for 10 shows_position start 0 || fail "the first picture is not shown"
# The panel draws its display from the engine's posted data, a moment after the picture.
display_drawn() { shot start && crop_display start && [ "$(colours "$out/start_display.png")" -gt 2 ]; }
wait_for 10 display_drawn || fail "the display is blank"

click_button 172 # step forward
wait_for 10 shows_position step 1 || fail "step forward does not show picture 1"
crop_display step
differ "$out/start_display.png" "$out/step_display.png" ||
    fail "the display did not change with the picture"

press Right
wait_for 10 shows_position right 2 || fail "Right does not show picture 2"
press Left
wait_for 10 shows_position left 1 || fail "Left does not show picture 1"
press Home
wait_for 10 shows_position home 0 || fail "Home does not show the first picture"

# Play, then stop with Space: the picture moves on.
click_button 200
moved() { shot playing && crop_video playing &&
    awk -v d="$(distance "$out/playing_video.png" "$out/expected_0.png")" 'BEGIN{exit !(d > 0.02)}'; }
wait_for 10 moved || fail "play does not move the picture"
press space
press Home
wait_for 10 shows_position home2 0 || fail "Home after play does not show the first picture"

# A dialog of the program: a new visible window of its own.
count_windows() { windows | wc -l; }
new_window() { [ "$(count_windows)" -gt 2 ]; }
only_two() { [ "$(count_windows)" -eq 2 ]; }

click_button 344 # camera filter
wait_for 10 new_window || fail "the camera filter dialog did not open"
shot camera_filter
xdotool key Escape
wait_for 10 only_two || fail "Escape did not close the camera filter dialog"

press F1
wait_for 10 new_window || fail "F1 did not open the keyboard shortcuts"
shot shortcuts
xdotool key Escape
wait_for 10 only_two || fail "Escape did not close the keyboard shortcuts"

# The context menu: a popup over the panel's surface.
shot before_menu
xdotool mousemove "$((px + 10))" "$((py + 120))" click 3
menu_shown() { shot menu && differ "$out/before_menu.png" "$out/menu.png"; }
wait_for 10 menu_shown || fail "right click on the panel shows no menu"
xdotool key Escape

# Processing: the panel changes its controls; Escape goes back.
crop_panel() { small "$out/$1.png" "$out/$1_panel.png" -crop "624x184+${px}+${py}" +repage; }
shot playback && crop_panel playback
click_button 450
processing_shown() { shot processing && crop_panel processing &&
    awk -v d="$(distance "$out/playback_panel.png" "$out/processing_panel.png")" 'BEGIN{exit !(d > 0.02)}'; }
wait_for 10 processing_shown || fail "the processing button does not change the panel"
press Escape
back_in_playback() { shot back && crop_panel back &&
    awk -v d="$(distance "$out/playback_panel.png" "$out/back_panel.png")" 'BEGIN{exit !(d < 0.02)}'; }
wait_for 10 back_in_playback || fail "Escape does not leave processing"

if [ "$wm" != none ]; then
    # The panel is on top of the video window wherever the two overlap, and answers a click.
    stacked_above() {
        local stacking
        stacking="$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,//g')"
        local order="" id
        for id in $stacking; do
            case "$((id))" in
            "$video") order+="v" ;;
            "$panel") order+="p" ;;
            esac
        done
        [ "$order" = vp ]
    }
    panel_on_top() { # name: the screen's panel area shows the panel as in playback
        xdotool mousemove 0 0 # no tool tip over the panel
        find_windows && stacked_above && shot "$1" && crop_panel "$1" &&
            awk -v d="$(distance "$out/playback_panel.png" "$out/$1_panel.png")" \
                'BEGIN{exit !(d < 0.03)}'
    }
    clickable() { # name: the step buttons move the display's picture number
        shot "$1_before" && crop_display "$1_before" && click_button 172 &&
            wait_for 5 display_changed "$1" && click_button 116
    }
    display_changed() {
        shot "$1_after" && crop_display "$1_after" &&
            differ "$out/$1_before_display.png" "$out/$1_after_display.png"
    }
    net_state() { xprop -id "$video" _NET_WM_STATE; }
    wait_for 5 panel_on_top normal || fail "the panel is not above the video window"

    wmctrl -i -r "$video" -b add,maximized_vert,maximized_horz
    maximised() { net_state | grep -q _NET_WM_STATE_MAXIMIZED_VERT && find_windows &&
        [ "$vh" -gt 900 ]; }
    wait_for 10 maximised || fail "wmctrl did not maximise the video window"
    wait_for 10 panel_on_top maximised || fail "the panel is hidden by the maximised window"
    clickable maximised || fail "the panel does not answer clicks over the maximised window"
    wmctrl -i -r "$video" -b remove,maximized_vert,maximized_horz
    wait_for 10 eval '! maximised' || fail "wmctrl did not restore the video window"

    press F11
    full_screen() { net_state | grep -q _NET_WM_STATE_FULLSCREEN && find_windows &&
        [ "$vw" = 1280 ] && [ "$vh" = 1024 ]; }
    wait_for 10 full_screen || fail "F11 did not make the video window full screen"
    wait_for 10 panel_on_top full_screen || fail "the panel is hidden in full screen"
    clickable full_screen || fail "the panel does not answer clicks in full screen"
    press F11
    wait_for 10 eval '! full_screen' || fail "F11 did not leave full screen"
    wait_for 10 panel_on_top restored || fail "the panel is not back below the video window"

    # Minimising the video window takes the panel along, restoring brings both back.
    xdotool windowminimize "$video"
    none_shown() { [ "$(count_windows)" -eq 0 ]; }
    wait_for 10 none_shown || fail "minimising the video window leaves a window on screen"
    wmctrl -i -a "$video"
    wait_for 10 only_two || fail "the two windows did not come back from the minimised state"
    wait_for 10 panel_on_top unminimised || fail "the panel is not above after minimising"

    # Drag the panel by its surface, away from its docked place.
    docked_x="$px"
    docked_y="$py"
    xdotool mousemove "$((px + 10))" "$((py + 120))" mousedown 1
    for _ in 1 2 3 4 5; do
        xdotool mousemove_relative -- -30 -20
        sleep 0.05
    done
    xdotool mouseup 1
    dragged() { find_windows && [ "$px" -lt "$docked_x" ] && [ "$py" -lt "$docked_y" ]; }
    wait_for 5 dragged || fail "dragging the panel's surface does not move it"
    sleep 0.2
    find_windows
    placed="$vx $vy $vw $vh / $px $py"
    echo "placed: video window and panel at $placed"
fi

# Ctrl+Q closes like the window's close button, which saves the placements.
close_viewer() {
    press ctrl+q
    exited() { ! kill -0 "$viewer_pid" 2>/dev/null; }
    wait_for 10 exited || fail "Ctrl+Q did not close the program"
    wait "$viewer_pid" || fail "the viewer exited with status $?"
    viewer_pid=""
}
close_viewer
settings="$out/config/Veltrano/PVidoria.conf"
[ -f "$settings" ] || fail "no settings file $settings"
for key in ViewXPos ViewYPos ViewCXPos ViewCYPos PanelXPos PanelYPos PanelCXPos PanelCYPos; do
    grep -Eq "^$key=-?[0-9]+$" "$settings" || fail "$key is not saved in $settings"
done
grep -q "^\[RecentTracks\]" "$settings" || fail "the recent tracks are not saved"

if [ "$wm" != none ]; then
    # Both windows come back to the pixel, the panel where it was dragged.
    start_viewer
    wait_for 15 find_windows || fail "the viewer's two windows did not appear after a restart"
    wait_for 5 panel_on_top restarted || fail "the panel is not above after a restart"
    [ "$vx $vy $vw $vh / $px $py" = "$placed" ] ||
        fail "after a restart at $vx $vy $vw $vh / $px $py, not at $placed"
    close_viewer
fi
echo "PASS: screenshots in $out"
