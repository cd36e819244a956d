#!/usr/bin/env bash
# Takes the README's picture of the window: the real program under Xvfb, in
# a network namespace of its own that holds the loopback, a veth pair with
# traffic going both ways and a bridge without ports, so that the picture
# shows neither this machine's interfaces nor its traffic.
#
#   scripts/window-screenshot.sh [OUT.png] [PROGRAM]
#
# OUT.png defaults to docs/vantrel-window.png, PROGRAM to build/app/vantrel
# (make build). Needs root, or unprivileged user namespaces.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(realpath -m "${1:-$here/../docs/vantrel-window.png}")
program=$(realpath -m "${2:-$here/../build/app/vantrel}")
[ -x "$program" ] || { echo "no program at $program (make build)" >&2; exit 1; }

if [ -z "${VANTREL_SCREENSHOT_NETNS:-}" ]; then
    as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(--user --map-root-user)
    VANTREL_SCREENSHOT_NETNS=1 exec unshare "${as_root[@]}" --net "$0" "$out" "$program"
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
click_close "$window"
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "vantrel did not end after Close was clicked"
app_pid=
echo "wrote $out"
