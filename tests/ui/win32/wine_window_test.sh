#!/usr/bin/env bash
# The real vantrel.exe under Wine on an X server of its own: its window
# appears with its caption and the "All" list filled (read from outside by
# window_probe.exe), and a mouse click on "Close" ends it with exit code 0.
# Then without a display: a message and exit code 1.
#
#   wine_window_test.sh vantrel.exe window_probe.exe PREFIX_DIR
#
# PREFIX_DIR is this test's own Wine prefix, made on first use. Set
# VANTREL_SCREENSHOT=file.png to keep a picture of the screen (python3).
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb.sh"

program=${1:?usage: wine_window_test.sh vantrel.exe window_probe.exe PREFIX_DIR}
probe=${2:?usage: wine_window_test.sh vantrel.exe window_probe.exe PREFIX_DIR}
prefix=${3:?usage: wine_window_test.sh vantrel.exe window_probe.exe PREFIX_DIR}
title=$vantrel_title
. "$(dirname "$0")/../../support/windows/wine-prefix.sh"

require_tools "windows test" Xvfb xdotool "$WINE" "$WINESERVER"

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    # Only this prefix's wineserver, which this test started.
    WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    echo "--- vantrel's output:" >&2
    tr -d '\r' <"$work/vantrel.log" >&2 || true
    exit 1
}

start_xvfb "$work" || fail "no X server"
export WINEPREFIX=$prefix WINEDEBUG=-all
make_wine_prefix .vantrel-window-test || fail "no Wine prefix"

"$WINE" "$program" >"$work/vantrel.log" 2>&1 &
app_pid=$!

window=$(timeout 40 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
    fail "no window named '$title' appeared"
[ -n "$window" ] || fail "no window named '$title' appeared"

"$WINE" "$probe" lines "$title" 2>"$work/probe.log" | tr -d '\r' >"$work/lines" ||
    { cat "$work/probe.log" >&2; fail "the probe could not read the window's list"; }
count=$(wc -l <"$work/lines")
# Six lines per interface, then five for the maxima over all of them.
[ "$count" -ge 11 ] && [ $(((count - 5) % 6)) -eq 0 ] ||
    { cat "$work/lines" >&2; fail "the \"All\" list holds $count lines, not 6 per interface and 5 more"; }
head -n 1 "$work/lines" | grep -q '^Descr = .' || fail "the list does not start with an interface: $(head -n 1 "$work/lines")"
[ "$(tail -n 5 "$work/lines" | head -n 1)" = "Descr = Maximum data of all net interfaces" ] ||
    { cat "$work/lines" >&2; fail "the list does not close with the maxima"; }
grep -q '^InOctetsPerSec = [0-9][0-9]*$' "$work/lines" || fail "no figure on the list"

# A few timer ticks go by; the program must still be there.
sleep 2.5
kill -0 "$app_pid" 2>/dev/null || fail "vantrel ended on its own"

if [ -n "${VANTREL_SCREENSHOT:-}" ]; then
    python3 "$(dirname "$0")/../../../scripts/x11-screenshot.py" "$VANTREL_SCREENSHOT" ||
        echo "note: no screenshot taken" >&2
fi

# A real click in the middle of "Close", where the window shows it.
point=$("$WINE" "$probe" button "$title" Close 2>"$work/probe.log" | tr -d '\r') ||
    { cat "$work/probe.log" >&2; fail "the probe found no Close button"; }
# shellcheck disable=SC2086
xdotool mousemove $point click 1
if ! timeout 15 tail --pid="$app_pid" -f /dev/null; then
    fail "vantrel did not end after Close was clicked"
fi
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "vantrel ended with exit code $status"

# Without a display it says so and ends with exit code 1, opening nothing.
"$WINESERVER" -k 2>/dev/null || true
"$WINESERVER" -w 2>/dev/null || true
status=0
env -u DISPLAY timeout 60 "$WINE" "$program" >"$work/vantrel.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "without a display vantrel ended with exit code $status, not 1"
grep -q '^vantrel: .*no display' "$work/vantrel.log" || fail "without a display vantrel did not say why"

echo "PASS: window '$title' with $count lines on \"All\", closed by a click with exit code 0; exit code 1 without a display"
