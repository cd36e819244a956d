#!/usr/bin/env bash
# The window tests again at another DPI: the class layer goes on in pixels
# at 96 dpi while the native windows, fonts and rows are scaled.
#
#   wine_dpi_test.sh vantrel_window_tests.exe PREFIX_DIR [DPI [SCREEN [TEST_ARGS...]]]
#
# DPI defaults to 144 (150 %), SCREEN (Xvfb's WIDTHxHEIGHTxDEPTH) to
# 1600x1200x24; TEST_ARGS go to the tests (--gtest_filter=...). PREFIX_DIR
# is this test's own Wine prefix, made on first use; the DPI is a setting
# of the prefix, set again when it differs.
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb.sh"

usage="usage: wine_dpi_test.sh vantrel_window_tests.exe PREFIX_DIR [DPI [SCREEN [TEST_ARGS...]]]"
tests=${1:?$usage}
prefix=${2:?$usage}
dpi=${3:-144}
screen=${4:-1600x1200x24}
shift $(($# < 4 ? $# : 4))
. "$(dirname "$0")/../../support/windows/wine-prefix.sh"

require_tools "windows" Xvfb "$WINE" "$WINESERVER"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    # Gone before the next test of this prefix starts one again.
    WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null || true
    WINEPREFIX=$prefix "$WINESERVER" -w 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" "$screen" || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all
make_wine_prefix .vantrel-dpi-test || exit 1
if [ "$(cat "$prefix/.vantrel-dpi" 2>/dev/null)" != "$dpi" ]; then
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
        { echo "could not set $dpi dpi in the Wine prefix $prefix" >&2; exit 1; }
    # The setting takes effect for programs started after this server.
    "$WINESERVER" -w
    echo "$dpi" >"$prefix/.vantrel-dpi"
fi

# Into a file, not a pipe: the Wine services the tests start inherit their
# output and keep it open until the server ends, so a reader of a pipe
# would wait for them; the cleanup ends the server.
status=0
"$WINE" "$tests" "$@" >"$work/tests.log" 2>&1 || status=$?
tr -d '\r' <"$work/tests.log"
exit "$status"
