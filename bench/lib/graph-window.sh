# Sourced by bench/process/side-by-side.sh and bench/wine/long-run.sh: opens the
# traffic graph of a running Vantrel (the Qt program or vantrel.exe under
# Wine) the way a user does, on an X server without a window manager.
#
#   open_graph PID [X Y GRAPH_X GRAPH_Y]
#       right-clicks the "All" page's list in the main window that process
#       PID shows, chooses "Traffic Graph..." by keyboard and waits for the
#       window "Vantrel Traffic Graph"; sets graph_window. With X Y, the main
#       window is moved there first, and the graph window to GRAPH_X GRAPH_Y
#       once open: where they hide no other measured window (a hidden part
#       is not drawn) and none hides them. Says why and returns 1 when the
#       window does not appear.
#   close_graph PID
#       Escape in that window, as a user closes it.
#
# Several Vantrel windows may lie on top of each other, so each is found by
# its process (_NET_WM_PID, which Wine sets too) and raised first. Uses
# vantrel_title of tests/support/xvfb.sh.
graph_title='Vantrel Traffic Graph'

open_graph() {
    local pid=$1 main attempt WIDTH HEIGHT
    graph_window=
    main=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$pid" --name "^$vantrel_title\$" |
        head -n 1) || true
    if [ -z "$main" ]; then
        echo "open_graph: process $pid shows no window \"$vantrel_title\"; its windows:" >&2
        windows_of "$pid" >&2
        return 1
    fi
    [ $# -ge 3 ] && xdotool windowmove --sync "$main" "$2" "$3"
    eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(WIDTH|HEIGHT)=')"
    for attempt in 1 2 3; do
        xdotool windowraise "$main"
        # The "All" page's list fills the page control on the left, under its
        # tabs; its middle is well inside at any DPI.
        xdotool mousemove --window "$main" $((WIDTH * 35 / 100)) $((HEIGHT / 2)) click 3
        sleep 1
        # With no item chosen, Up chooses the menu's last: "Traffic Graph...".
        xdotool key Up Return
        graph_window=$(timeout 15 xdotool search --sync --all --onlyvisible --pid "$pid" \
            --name "^$graph_title\$" | head -n 1) || true
        if [ -n "$graph_window" ]; then
            [ $# -ge 5 ] && xdotool windowmove --sync "$graph_window" "$4" "$5"
            # Off every window, so that none draws a hovered item meanwhile.
            xdotool mousemove 0 0
            return 0
        fi
        echo "open_graph: no \"$graph_title\" window from process $pid after attempt $attempt" >&2
        xdotool key Escape
    done
    echo "open_graph: \"Traffic Graph...\" of the list's menu opened no \"$graph_title\" window; the" \
        "windows of process $pid:" >&2
    windows_of "$pid" >&2
    return 1
}

# Escape in the graph window of process PID, as a user closes it; returns 1
# when it stays.
close_graph() {
    local window
    window=$(xdotool search --all --onlyvisible --pid "$1" --name "^$graph_title\$" | head -n 1) || true
    [ -n "$window" ] || return 0
    # No window manager moves the focus: it is given by hand, to the graph
    # for the key (sent to a window by name, its release would go to one
    # already gone), then back to the main window, which the next
    # open_graph's keys reach.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key Escape
    for _ in $(seq 50); do
        if ! xdotool search --all --onlyvisible --pid "$1" --name "^$graph_title\$" >/dev/null; then
            window=$(xdotool search --all --onlyvisible --pid "$1" --name "^$vantrel_title\$" | head -n 1) || true
            [ -z "$window" ] || xdotool windowfocus --sync "$window" 2>/dev/null || true
            return 0
        fi
        sleep 0.1
    done
    echo "close_graph: Escape left the window \"$graph_title\" of process $1 open" >&2
    return 1
}

windows_of() {
    local window
    for window in $(xdotool search --pid "$1" 2>/dev/null); do
        echo "  $window \"$(xdotool getwindowname "$window" 2>/dev/null)\""
    done
}
