# Sourced by the tests that need a real X server of their own.
#
#   require_tools GROUPS TOOL...   exits with a message naming the first tool
#                                  missing and the install-deps.sh GROUPS
#                                  that bring it
#   start_xvfb WORK_DIR [SCREEN]   starts Xvfb on a free display, exports
#                                  DISPLAY and sets xvfb_pid; the caller's
#                                  cleanup kills it
#   click_close WINDOW             clicks "Close" in the program's window
#                                  (on a server without a window manager)
#   stop_started                   ends the program (app_pid), the servers in
#                                  server_pids (the last started first) and
#                                  the Xvfb (xvfb_pid) the test started
#   make_work_dir                  sets work to a new scratch folder that,
#                                  with what stop_started ends, goes at exit
#   fail MESSAGE                   prints MESSAGE and the end of each log in
#                                  work named in fail_logs, and exits 1
#
# vantrel_title is the caption of the program's window.
vantrel_title='Vantrel -- brought to you by Osgrim'
require_tools() {
    local groups=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh $groups)" >&2; exit 1; }
    done
}

start_xvfb() {
    local work=$1 screen=${2:-1024x768x24}
    # Xvfb picks a free display itself and writes its number once it is ready.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            cat "$work/xvfb.log" >&2
            echo "Xvfb did not start" >&2
            return 1
        fi
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "Xvfb did not report a display" >&2
        return 1
    fi
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

click_close() {
    # "Close" is at 480,50 and 75 x 25 in the window.
    xdotool mousemove --window "$1" 517 62 click 1
}

stop_started() {
    [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
    local i
    # Each waited for, so a server can end what it started itself.
    for ((i = ${#server_pids[@]} - 1; i >= 0; i--)); do
        kill "${server_pids[i]}" 2>/dev/null && wait "${server_pids[i]}" 2>/dev/null || true
    done
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}

make_work_dir() {
    work=$(mktemp -d)
    xvfb_pid=
    app_pid=
    server_pids=()
    fail_logs=(vantrel.log)
    trap 'stop_started; rm -rf "$work"' EXIT
}

fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "${fail_logs[@]}"; do
        [ -s "$work/$log" ] && { echo "--- $log (last lines):" >&2; tail -n 40 "$work/$log" >&2; }
    done
    exit 1
}
