#!/usr/bin/env bash
# The real program in a real X server: its window appears with its caption
# and client size, keeps running through its timer ticks, and clicking
# "Close" ends it with exit code 0.
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb.sh"

program=${1:?usage: xvfb_window_test.sh path/to/vantrel}
title=$vantrel_title
width=572
height=354

require_tools "test" Xvfb xdotool xwininfo

make_work_dir

start_xvfb "$work" || fail "no X server"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# Without a session bus, libdbus would try to autolaunch one on this private
# X server (and leaks while doing so); tell it plainly there is none.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=$work/no-session-bus}

"$program" >"$work/vantrel.log" 2>&1 &
app_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
    fail "no window named '$title' appeared"
[ -n "$window" ] || fail "no window named '$title' appeared"

# Without a window manager the window's geometry is its client area.
geometry=$(xwininfo -id "$window")
shown_width=$(awk '/^ *Width:/ { print $2 }' <<<"$geometry")
shown_height=$(awk '/^ *Height:/ { print $2 }' <<<"$geometry")
[ "$shown_width" = "$width" ] && [ "$shown_height" = "$height" ] ||
    fail "window is ${shown_width}x${shown_height}, expected ${width}x${height}"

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
echo "PASS: window ${shown_width}x${shown_height} '$title', closed with exit code 0"
