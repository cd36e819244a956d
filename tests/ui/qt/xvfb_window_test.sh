#!/usr/bin/env bash
# The real program in a real X server: its window appears with its caption
# and client size, keeps running through its timer ticks, and clicking
# "Close" ends it with exit code 0. On a small screen scaled by 1.5 and 2,
# where the form's place and size scaled would reach past the screen, the
# window opens inside it, moved, and made smaller only where it must.
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb.sh"

program=${1:?usage: xvfb_window_test.sh path/to/vantrel}
title=$vantrel_title
screen_width=1280
screen_height=640

require_tools "test" Xvfb xdotool xwininfo

make_work_dir

start_xvfb "$work" "${screen_width}x${screen_height}x24" || fail "no X server"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
# Without a session bus, libdbus would try to autolaunch one on this private
# X server (and leaks while doing so); tell it plainly there is none.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$work/no-session-bus}

# Starts the program at a scale and sets window and shown (its place and
# size on the screen, "x,y wxh"; without a window manager the window's
# geometry is its client area).
open_window() {
    QT_SCALE_FACTOR=$1 "$program" >"$work/vantrel.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
        fail "no window named '$title' appeared at scale $1"
    [ -n "$window" ] || fail "no window named '$title' appeared at scale $1"
    local geometry
    geometry=$(xwininfo -id "$window")
    shown=$(awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                 /^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print x "," y " " w "x" h }' <<<"$geometry")
}

# Scale, and where the window opens: at 1 the form's own place and size;
# at 1.5 moved up to fit; at 2 moved left and up, and only as high as the
# screen (its minimum, 216 scaled, would be 432).
while read -r scale expected; do
    open_window "$scale"
    read -r x y width height <<<"${shown//[,x]/ }"
    if ((x < 0 || y < 0 || x + width > screen_width || y + height > screen_height)); then
        fail "at scale $scale the window is at $shown, not inside the ${screen_width}x${screen_height} screen"
    fi
    [ "$shown" = "$expected" ] || fail "at scale $scale the window is at $shown, expected $expected"
    echo "scale $scale: window at $shown, inside the ${screen_width}x${screen_height} screen"
    [ "$scale" = 1 ] && break
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
done <<'CASES'
2 136,0 1144x640
1.5 288,108 858x531
1 192,114 572x354
CASES

# A few timer ticks go by; the program must still be there.
sleep 2.5
kill -0 "$app_pid" 2>/dev/null || fail "vantrel ended on its own"

click_close "$window"
status=0
if ! timeout 10 tail --pid="$app_pid" -f /dev/null; then
    fail "vantrel did not end after Close was clicked"
fi
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "vantrel ended with exit code $status"
echo "PASS: window $shown '$title', closed with exit code 0"
