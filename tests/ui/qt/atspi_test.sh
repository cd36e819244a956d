#!/usr/bin/env bash
# The real program read by a screen reader's means: on an X server of its
# own, with a private D-Bus session and the AT-SPI bus, accessibility
# switched on as a screen reader switches it on (org.a11y.Status IsEnabled).
# atspi_probe.py reads the accessible tree and checks it, presses "Update",
# hears the line with the keyboard focus change, and presses "Close", which
# must end the program with exit code 0.
#
#   atspi_test.sh path/to/vantrel path/to/all_page_lines [tabs | toggle | graph path/to/clipboard_text]
#
# With "tabs", in a network namespace of its own with the loopback and three
# veth pairs, the probe reads the page tab list as pairs are deleted one by
# one (root only; skipped with 77 otherwise). With "toggle", in a network
# namespace of its own with the loopback alone (root only, as "tabs"), it
# works "Sort By Index" and the graph window's "bits" with their AT-SPI
# "Toggle" action and checks that their handlers ran. With "graph", it opens the
# list's menu with the keys and the mouse, reads "Copy All" back from the
# clipboard, opens the traffic graph from the menu and reads its controls
# and its two lines of figures.
#
# VANTREL_ATSPI_TREE=file keeps the tree the probe read.
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb.sh"

usage="usage: atspi_test.sh path/to/vantrel path/to/all_page_lines [tabs | toggle | graph path/to/clipboard_text]"
program=${1:?$usage}
lines_program=${2:?$usage}
mode=${3:-check}
clipboard_program=${4:-}
[ "$mode" != graph ] || [ -n "$clipboard_program" ] || { echo "$usage" >&2; exit 2; }
if { [ "$mode" = tabs ] || [ "$mode" = toggle ]; } && [ -z "${VANTREL_PRIVATE_NETNS:-}" ]; then
    [ "$(id -u)" -eq 0 ] || { echo "SKIP: a network namespace of its own needs root"; exit 77; }
    VANTREL_PRIVATE_NETNS=1 exec unshare -n -m --propagation private "$0" "$@"
fi
if [ -n "${VANTREL_PRIVATE_NETNS:-}" ]; then
    # An X server in a network namespace of its own does not see the
    # abstract sockets of the others, so it may take a display number that
    # one ending elsewhere still frees: that one's exit then deletes the
    # socket file this one made in the shared /tmp/.X11-unix. A folder of
    # its own keeps the two apart.
    mkdir -p /tmp/.X11-unix
    mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix ||
        echo "no folder of its own for the X sockets: sharing /tmp/.X11-unix" >&2
fi
title=$vantrel_title
launcher=/usr/libexec/at-spi-bus-launcher
# The system's Python, which Debian's GObject bindings are for.
python=/usr/bin/python3
# Each line as it is printed: when ctest kills a check that hangs, its last
# line says where.
export PYTHONUNBUFFERED=1
probe=$(dirname "$0")/atspi_probe.py
# Each check ends well inside ctest's limit, so that a hung one still
# reports, with the program's log, instead of being killed silently.
run_probe() {
    local status=0
    timeout 150 "$python" "$probe" "$@" || status=$?
    [ "$status" -ne 124 ] || echo "the probe's '$1' did not end within 150 s" >&2
    return "$status"
}

require_tools "test a11y" Xvfb xdotool dbus-daemon "$python" "$launcher"
"$python" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null ||
    { echo "missing the AT-SPI GObject bindings (scripts/install-deps.sh a11y)" >&2; exit 1; }

make_work_dir

start_xvfb "$work" || fail "no X server"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY AT_SPI_BUS_ADDRESS
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A session bus of this test's own.
dbus-daemon --session --nofork --nosyslog --print-address=3 3>"$work/bus" 2>"$work/bus.log" &
server_pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/bus" ] && break
    sleep 0.05
done
[ -s "$work/bus" ] || fail "no session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# The AT-SPI bus launcher, as a desktop session starts it.
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
server_pids+=($!)
for _ in $(seq 100); do
    run_probe enable 2>/dev/null && break
    sleep 0.1
done
run_probe enable || fail "could not switch accessibility on"

links=()
[ "$mode" = toggle ] && ip link set lo up
if [ "$mode" = tabs ]; then
    ip link set lo up
    for pair in 1 2 3; do
        ip link add "vt${pair}a" type veth peer name "vt${pair}b"
        links+=("vt${pair}a")
    done
fi

"$program" >"$work/vantrel.log" 2>&1 &
app_pid=$!

if [ "$mode" = tabs ]; then
    run_probe tabs "$app_pid" "$title" "${links[@]}" ||
        fail "the page tab list is not what a screen reader should get"
elif [ "$mode" = toggle ]; then
    run_probe toggle "$app_pid" "$title" ||
        fail "a check box worked by its AT-SPI Toggle action did not run its handler"
elif [ "$mode" = graph ]; then
    run_probe graph "$app_pid" "$title" "$clipboard_program" ||
        fail "the lists' menu, the clipboard or the graph window is not what a person gets"
else
    run_probe check "$app_pid" "$title" "$lines_program" | tee "$work/tree" ||
        fail "the accessible tree is not what a screen reader should get"
    [ -n "${VANTREL_ATSPI_TREE:-}" ] && cp "$work/tree" "$VANTREL_ATSPI_TREE"
fi

status=0
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "vantrel did not end after Close was pressed"
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "vantrel ended with exit code $status"
if [ "$mode" = graph ]; then
    echo "PASS: the menu opened by the Menu key, Shift+F10 and a right-click; Copy All read back;" \
        "the graph read and closed by Escape"
elif [ "$mode" = toggle ]; then
    echo "PASS: Sort By Index and bits, toggled over AT-SPI, ran their handlers; Close ended it with exit code 0"
elif [ "$mode" = tabs ]; then
    echo "PASS: as interfaces went, every child of the page tab list was there; Close ended it with exit code 0"
else
    echo "PASS: a screen reader reads the frame, tabs, buttons and the All list; Update refreshed, Close ended it with exit code 0"
fi
