#!/usr/bin/env bash
# Takes the README's pictures of the window and of its traffic graph: the
# real program under Xvfb, in a network namespace of its own that holds the
# loopback, a veth pair with traffic going both ways and a bridge without
# ports, so that the pictures show neither this machine's interfaces nor its
# traffic. The graph is opened as a user does, from the list's menu, and
# shows an end of the veth pair.
#
#   scripts/window-screenshot.sh [OUT.png] [PROGRAM] [GRAPH.png]
#
# OUT.png defaults to docs/vantrel-window.png, PROGRAM to build/app/vantrel
# (make build), GRAPH.png to docs/vantrel-graph.png. Needs root, or
# unprivileged user namespaces.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "${1:-$here/../docs/vantrel-window.png}")
program=$(realpath -m "${2:-$here/../build/app/vantrel}")
graph_out=$(realpath -m "${3:-$here/../docs/vantrel-graph.png}")
[ -x "$program" ] || { echo "no program at $program (make build)" >&2; exit 1; }

if [ -z "${VANTREL_SCREENSHOT_NETNS:-}" ]; then
    as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(--user --map-root-user)
    VANTREL_SCREENSHOT_NETNS=1 exec unshare "${as_root[@]}" --net "$0" "$out" "$program" "$graph_out"
fi

. "$here/../tests/support/xvfb.sh"
require_tools "test" Xvfb xdotool ip python3
make_work_dir

ip link set lo up
ip link add veth0 type veth peer name veth1
ip link add br0 type bridge
for link in veth0 veth1 br0; do ip link set "$link" up; done

# Frames of a made-up EtherType sent from each end of the pair, at rates
# that change from second to second so that the peaks differ from the
# figures of the moment.
python3 - veth0 60000 veth1 9000 <<'EOF' &
import socket, sys, time
pairs = list(zip(sys.argv[1::2], map(int, sys.argv[2::2])))
senders = []
for name, rate in pairs:
    s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW)
    s.bind((name, 0))
    senders.append((s, rate))
frame = b"\xff" * 6 + b"\x02\x00\x00\x00\x00\x01" + b"\x88\xb5" + bytes(986)
tick = 0
while True:
    for s, rate in senders:
        # 1, 3 or 2 times the rate, a tenth of a second at a time
        for _ in range((rate * (1 + tick // 10 % 3)) // 10 // len(frame)):
            s.send(frame)
    tick += 1
    time.sleep(0.1)
EOF
server_pids+=($!)

start_xvfb "$work" || fail "no X server"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-session-bus
"$program" >"$work/vantrel.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${vantrel_title}\$" | head -n 1) ||
    fail "no window appeared"

# Long enough for peaks from the busier seconds and for the bridge's state.
sleep 25
python3 "$here/x11-screenshot.py" "$out.part" "$window"
mv "$out.part" "$out"

# The "All" list's menu, its last entry, and in the graph the second
# interface (an end of the veth pair), each by the keys a user would press.
xdotool mousemove --window "$window" 100 150 click 3
sleep 0.5
xdotool key Up Return
graph=$(timeout 10 xdotool search --sync --onlyvisible --name '^Vantrel Traffic Graph$' | head -n 1) ||
    fail "no graph window appeared"
xdotool windowfocus --sync "$graph" key Down
# Long enough for the line to show its changes of rate.
sleep 30
python3 "$here/x11-screenshot.py" "$graph_out.part" "$graph"
mv "$graph_out.part" "$graph_out"
# Escape closes the graph, which lies over the main window's "Close".
xdotool windowfocus --sync "$graph" key Escape
timeout 5 bash -c "while xdotool search --onlyvisible --name '^Vantrel Traffic Graph\$' >/dev/null; do sleep 0.1; done" ||
    fail "Escape did not close the graph"
click_close "$window"
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "vantrel did not end after Close was clicked"
app_pid=
echo "wrote $out and $graph_out"
