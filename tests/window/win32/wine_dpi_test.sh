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

tests=${1:?usage: wine_dpi_test.sh vantrel_window_tests.exe PREFIX_DIR}
prefix=${2:?usage: wine_dpi_test.sh vantrel_window_tests.exe PREFIX_DIR}
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64

for tool in Xvfb "$WINE" "$WINESERVER"; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh windows)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    WINEPREFIX=$prefix "$WINESERVER" -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not report a display" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")" WINEPREFIX=$prefix WINEDEBUG=-all

if [ ! -e "$prefix/.vantrel-dpi-test" ]; then
    WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE" wineboot.exe -i >/dev/null 2>&1 ||
        { echo "could not make the Wine prefix $prefix" >&2; exit 1; }
    # No window manager here: do not wait for one when a window is hidden.
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 &&
        "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
        { echo "could not configure the Wine prefix" >&2; exit 1; }
    # The settings take effect for programs started after this server.
    "$WINESERVER" -w
    touch "$prefix/.vantrel-dpi-test"
fi

status=0
"$WINE" "$tests" 2>&1 | tr -d '\r' || status=$?
[ "${PIPESTATUS[0]}" -eq 0 ] || status=${PIPESTATUS[0]}
exit "$status"
