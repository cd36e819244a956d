#!/usr/bin/env bash
# The window tests again on a screen of 144 dpi (150 %): the class layer
# goes on in pixels at 96 dpi while the native windows, fonts and rows are
# scaled.
#
#   wine_dpi_test.sh vantrel_window_tests.exe PREFIX_DIR
#
# PREFIX_DIR is this test's own Wine prefix (the DPI is a setting of the
# prefix), made on first use.
set -euo pipefail
. "$(dirname "$0")/../../support/xvfb.sh"

tests=${1:?usage: wine_dpi_test.sh vantrel_window_tests.exe PREFIX_DIR}
prefix=${2:?usage: wine_dpi_test.sh vantrel_window_tests.exe PREFIX_DIR}
. "$(dirname "$0")/../../support/windows/wine-prefix.sh"

require_tools "windows" Xvfb "$WINE" "$WINESERVER"

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1600x1200x24 || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all
if [ ! -e "$prefix/.vantrel-dpi-test" ]; then
    make_wine_prefix .vantrel-dpi-test \
        'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f || exit 1
    # The settings take effect for programs started after this server.
    "$WINESERVER" -w
fi

status=0
"$WINE" "$tests" 2>&1 | tr -d '\r' || status=$?
[ "${PIPESTATUS[0]}" -eq 0 ] || status=${PIPESTATUS[0]}
exit "$status"
