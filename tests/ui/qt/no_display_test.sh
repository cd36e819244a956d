#!/usr/bin/env bash
# When the window cannot open, the program exits non-zero and its whole
# stderr is one line, "vantrel: ...", that says what is wrong: no display
# named, a display nobody serves, a platform Qt does not have, a platform
# that cannot reach its display. Qt's and libwayland's own reports of each
# platform they tried, which blame the wrong thing, never reach the user.
set -uo pipefail
. "$(dirname "$0")/../../support/xvfb.sh"

program=${1:?usage: no_display_test.sh path/to/vantrel}
require_tools "test" Xvfb
make_work_dir
failures=0

# A display number nobody serves.
free_display=4077
while [ -e "/tmp/.X11-unix/X$free_display" ]; do
    free_display=$((free_display + 1))
done
mkdir -m 700 "$work/runtime"

# check WHAT PATTERN [VAR=value...]: the program started with only the
# display variables given must fail with one line matching PATTERN.
check() {
    local what=$1 pattern=$2
    shift 2
    local output status lines
    output=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY -u XDG_SESSION_TYPE -u XDG_RUNTIME_DIR \
        "$@" timeout 20 "$program" 2>&1 >/dev/null)
    status=$?
    lines=$(printf '%s\n' "$output" | wc -l)
    if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
        echo "FAIL ($what): exit code $status, expected a plain failure; stderr: $output" >&2
        failures=$((failures + 1))
    elif [ "$lines" -ne 1 ] || [[ "$output" != "vantrel: "* ]]; then
        echo "FAIL ($what): stderr is not one line 'vantrel: ...' but $lines: $output" >&2
        failures=$((failures + 1))
    elif ! grep -qE -- "$pattern" <<<"$output"; then
        echo "FAIL ($what): the line does not say /$pattern/: $output" >&2
        failures=$((failures + 1))
    else
        echo "PASS ($what): exit code $status: $output"
    fi
}

start_xvfb "$work" || { echo "FAIL: no X server" >&2; exit 1; }
x_display=$DISPLAY
unset DISPLAY

check "no DISPLAY or WAYLAND_DISPLAY" "No display .*neither DISPLAY nor WAYLAND_DISPLAY is set"
check "DISPLAY to nothing" "nothing answers at DISPLAY=\":$free_display\" \(X11\)\. Start" \
    DISPLAY=":$free_display"
check "WAYLAND_DISPLAY to nothing, no DISPLAY" \
    "nothing answers at WAYLAND_DISPLAY=\"vantrel-nobody\" \(Wayland\); DISPLAY is not set" \
    WAYLAND_DISPLAY=vantrel-nobody
check "WAYLAND_DISPLAY to nothing, with a runtime dir" "nothing answers at WAYLAND_DISPLAY=\"vantrel-nobody\"" \
    WAYLAND_DISPLAY=vantrel-nobody XDG_RUNTIME_DIR="$work/runtime"
check "bogus platform with a display" \
    "^vantrel: Qt has no platform plugin \"bogus\" .*installed ones are .*xcb.*unset QT_QPA_PLATFORM" \
    QT_QPA_PLATFORM=bogus DISPLAY="$x_display"
check "Wayland asked for, only an X display" \
    "WAYLAND_DISPLAY is not set \(Wayland\)\. QT_QPA_PLATFORM=\"wayland\" chose what to try" \
    QT_QPA_PLATFORM=wayland DISPLAY="$x_display" XDG_RUNTIME_DIR="$work/runtime"
exit "$failures"
