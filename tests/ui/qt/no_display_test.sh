#!/usr/bin/env bash
# Without a display the program says so and exits non-zero, whether no
# display is named at all or the named one cannot be reached.
set -uo pipefail

program=${1:?usage: no_display_test.sh path/to/vantrel}
failures=0

check() {
    local what=$1
    shift
    local output status
    output=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY "$@" timeout 20 "$program" 2>&1)
    status=$?
    if [ "$status" -eq 0 ] || [ "$status" -ge 124 ]; then
        echo "FAIL ($what): exit code $status, expected a plain failure" >&2
        failures=$((failures + 1))
    elif ! grep -qi "display" <<<"$output"; then
        echo "FAIL ($what): no word about the display in: $output" >&2
        failures=$((failures + 1))
    else
        echo "PASS ($what): exit code $status: $(tail -n 1 <<<"$output")"
    fi
}

check "no DISPLAY or WAYLAND_DISPLAY"
# A display number nobody serves.
check "unreachable DISPLAY" DISPLAY=:4077
exit "$failures"
