#!/usr/bin/env bash
# The real program on Wayland, under weston's headless backend with no
# XWayland and no DISPLAY: it connects as a Wayland client and makes an
# xdg toplevel with the title (its own protocol log, WAYLAND_DEBUG), and a
# screenshot of the compositor's output shows the list filled with lines.
# Then where the Wayland platform plugin is missing: with an X server too, it
# falls back to it and opens its window there; with Wayland alone it exits
# with a message that names the missing plugin.
#
#   wayland_test.sh path/to/vantrel path/to/libqxcb.so
#
# VANTREL_WAYLAND_EVIDENCE=dir keeps the protocol log and the screenshot.
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb.sh"

program=${1:?usage: wayland_test.sh path/to/vantrel path/to/libqxcb.so}
xcb_plugin=${2:?usage: wayland_test.sh path/to/vantrel path/to/libqxcb.so}
title=$vantrel_title
socket=vantrel-test

require_tools "test a11y" weston weston-screenshooter Xvfb xdotool python3

make_work_dir
fail_logs=(weston.log vantrel.log)

stop_program() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
}

unset DISPLAY QT_QPA_PLATFORM QT_QPA_PLATFORM_PLUGIN_PATH QT_PLUGIN_PATH
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No session bus: libdbus would try to autolaunch one.
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus

# Headless, with the pixman renderer so that screenshots can be taken
# (--debug lets weston-screenshooter ask for them; under kiosk-shell they
# came out black, so the desktop shell); no --xwayland, and no
# configuration file that could load it.
weston --backend=headless-backend.so --use-pixman \
    --no-config --socket="$socket" --width=800 --height=600 --idle-time=0 --debug \
    --log="$work/weston.log" 2>/dev/null &
weston_pid=$!
server_pids+=("$weston_pid")
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || fail "weston did not start"
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston made no socket"
export WAYLAND_DISPLAY=$socket

# 1. A native Wayland client: Qt picks its Wayland platform by itself.
WAYLAND_DEBUG=client "$program" >"$work/vantrel.log" 2>"$work/protocol.log" &
app_pid=$!
# An object as the protocol log names it: libwayland 1.21 writes
# "xdg_toplevel@15", 1.23 "xdg_toplevel#15".
object() {
    echo "$1[@#][0-9]*"
}
# The title as the toplevel's, then the first frame committed after it.
toplevel_line="$(object xdg_toplevel)"'\.set_title("'"$title"'")'
for _ in $(seq 200); do
    grep -q "$toplevel_line" "$work/protocol.log" && break
    kill -0 "$app_pid" 2>/dev/null || { cp "$work/protocol.log" "$work/vantrel.log"; fail "vantrel ended on Wayland"; }
    sleep 0.1
done
grep -q "$toplevel_line" "$work/protocol.log" || fail "no xdg toplevel titled '$title' in the protocol log"
grep -q " -> $(object wl_display)\\.get_registry" "$work/protocol.log" || fail "no Wayland registry asked for"
grep -q " -> $(object xdg_wm_base)\\.get_xdg_surface" "$work/protocol.log" || fail "no xdg surface made"
# The client holds a socket connected to weston's: no X connection at all.
# Its first frame comes when it comes: on a loaded machine well after the
# title.
for _ in $(seq 200); do
    grep -q "$(object wl_surface)\\.attach" "$work/protocol.log" && break
    kill -0 "$app_pid" 2>/dev/null || fail "vantrel ended on Wayland"
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null || fail "vantrel ended on Wayland"
grep -q "$(object wl_surface)\\.attach" "$work/protocol.log" || fail "the window attached no buffer"

# The list is drawn a little after the first frame: screenshots until it
# shows, for a while.
for _ in $(seq 20); do
    rm -f "$work"/wayland-screenshot-*.png
    (cd "$work" && timeout 10 weston-screenshooter) >/dev/null 2>&1 || fail "weston took no screenshot"
    shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
    [ -n "$shot" ] || fail "weston wrote no screenshot"
    bands=$(python3 "$(dirname "$0")/text_bands.py" "$shot") || fail "the screenshot could not be read"
    [ "$bands" -ge 7 ] && break
    sleep 0.5
done
if [ -n "${VANTREL_WAYLAND_EVIDENCE:-}" ]; then
    mkdir -p "$VANTREL_WAYLAND_EVIDENCE"
    cp "$work/protocol.log" "$shot" "$VANTREL_WAYLAND_EVIDENCE/"
fi
# The "All" list: 6 lines per interface and 5 more; some are empty, so at
# least 7 bands of text below the tabs for one interface.
[ "$bands" -ge 7 ] || fail "the screenshot shows $bands lines of text in the list, not a filled list"
stop_program
echo "PASS (Wayland): a Wayland client with an xdg toplevel titled '$title'; $bands lines of text in the list on the screenshot"

# 2. The Wayland platform plugin missing: the program alone, with a Qt
# configuration whose plugins hold the X11 platform only.
mkdir -p "$work/bin" "$work/plugins/platforms"
cp "$program" "$work/bin/vantrel"
ln -s "$xcb_plugin" "$work/plugins/platforms/"
printf '[Paths]\nPlugins = %s\n' "$work/plugins" >"$work/bin/qt.conf"

# 2a. With an X server as well: Qt falls back to it.
start_xvfb "$work" || fail "no X server"
"$work/bin/vantrel" >"$work/vantrel.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
    fail "without the Wayland plugin no window appeared on the X server"
[ -n "$window" ] || fail "without the Wayland plugin no window appeared on the X server"
stop_program
echo "PASS (no Wayland plugin, X server there): the window opened on X11"

# 2b. Wayland alone: a plain failure that names the missing plugin.
status=0
output=$(env -u DISPLAY timeout 20 "$work/bin/vantrel" 2>&1) || status=$?
if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
    fail "without the Wayland plugin or an X server: exit code $status, expected a plain failure"
fi
grep -q 'qt6-wayland' <<<"$output" || fail "the message does not name the missing plugin: $output"
echo "PASS (no Wayland plugin, no X server): exit code $status: $(tail -n 1 <<<"$output")"
