#!/usr/bin/env bash
# Runs a Windows program under Wine and returns its exit code:
#
#   wine-run.sh PROGRAM.exe [ARGS...]
#
# The prefix is ${VANTREL_WINEPREFIX:-<build dir>/wineprefix}, the build dir
# being the nearest parent of the program that holds CMakeCache.txt; it is
# made on first use. Output comes without Wine's CRs.
#
# Console programs run without an X display, but a window cannot be created
# without one, so when DISPLAY is unset the runs of a prefix share an Xvfb of
# their own. Runs of one prefix share its wineserver; the last run to leave a
# prefix this script made shuts the wineserver down, so none outlives the
# tests. VANTREL_WINE_TIMEOUT (seconds, default 240) bounds the program.
set -uo pipefail

. "$(dirname "$0")/wine-prefix.sh"

if [ $# -lt 1 ]; then
    echo "usage: wine-run.sh PROGRAM.exe [ARGS...]" >&2
    exit 2
fi
program=$1
shift
if [ ! -f "$program" ]; then
    echo "wine-run.sh: no such program: $program" >&2
    exit 2
fi
if [ ! -x "$WINE" ] || [ ! -x "$WINESERVER" ]; then
    echo "wine-run.sh: $WINE not found (scripts/install-deps.sh windows)" >&2
    exit 2
fi

build_dir() {
    local dir
    dir=$(cd "$(dirname "$program")" && pwd)
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ "$dir" = / ] && dir=$(cd "$(dirname "$program")" && pwd)
    echo "$dir"
}

prefix=${VANTREL_WINEPREFIX:-$(build_dir)/wineprefix}
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")
export WINEPREFIX=$prefix WINEDEBUG=-all
made_here=$prefix/.made-by-wine-run
xvfb_pid_file=$prefix.xvfb-pid
xvfb_display_file=$prefix.xvfb-display

# Lock 8 guards setting up and taking down the shared wineserver and Xvfb;
# every run holds lock 9 shared while it runs, so the run that can take it
# exclusively is the last one.
# Nothing started from here may inherit them, or a lock would outlive its run.
exec 8>"$prefix.setup-lock" 9>"$prefix.users-lock"
leave() {
    flock 8
    if flock -n -x 9; then
        if [ -e "$made_here" ]; then
            "$WINESERVER" -k 2>/dev/null
            "$WINESERVER" -w 2>/dev/null
        fi
        if [ -s "$xvfb_pid_file" ]; then
            kill "$(cat "$xvfb_pid_file")" 2>/dev/null
            rm -f "$xvfb_pid_file" "$xvfb_display_file"
        fi
    fi
    flock -u 8
}
trap leave EXIT
trap 'exit 143' TERM INT HUP
flock 8

if [ -z "${DISPLAY:-}" ]; then
    if [ -s "$xvfb_pid_file" ] && kill -0 "$(cat "$xvfb_pid_file")" 2>/dev/null; then
        DISPLAY=:$(cat "$xvfb_display_file")
    else
        display_fifo=$(mktemp -u)
        mkfifo "$display_fifo"
        Xvfb -displayfd 7 -nolisten tcp -screen 0 1280x1024x24 7>"$display_fifo" >/dev/null 2>&1 8>&- 9>&- &
        echo $! >"$xvfb_pid_file"
        number=$(timeout 10 head -n1 "$display_fifo")
        rm -f "$display_fifo"
        if [ -z "$number" ]; then
            echo "wine-run.sh: Xvfb did not start" >&2
            kill "$(cat "$xvfb_pid_file")" 2>/dev/null
            rm -f "$xvfb_pid_file"
            exit 2
        fi
        echo "$number" >"$xvfb_display_file"
        DISPLAY=:$number
    fi
    export DISPLAY
fi

# The registry files appear only when the wineserver first saves them, so
# a prefix made here is known by its mark.
if [ ! -f "$prefix/system.reg" ] && [ ! -e "$made_here" ]; then
    # About 10 s and 0.7 GB, once per prefix. No Mono or Gecko: nothing asks
    # to download them.
    if ! WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE" wineboot.exe -i >/dev/null 2>&1 8>&- 9>&- ||
        [ ! -d "$prefix/drive_c" ]; then
        echo "wine-run.sh: could not make the prefix $prefix" >&2
        exit 2
    fi
    # The Xvfb here has no window manager: windows Wine left to one would
    # wait for an answer that never comes each time they are hidden.
    if ! "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 8>&- 9>&-; then
        echo "wine-run.sh: could not set up the prefix $prefix" >&2
        exit 2
    fi
    touch "$made_here"
fi

flock -s 9
flock -u 8


# Wine writes CRLF; both streams lose the CRs.
exec 6> >(exec tr -d '\r' >&2 8>&- 9>&-)
stderr_filter=$!
timeout -k 5 "${VANTREL_WINE_TIMEOUT:-240}" "$WINE" "$program" "$@" 2>&6 6>&- 8>&- 9>&- | tr -d '\r'
status=${PIPESTATUS[0]}
exec 6>&-
wait "$stderr_filter" 2>/dev/null
if [ "$status" -eq 124 ]; then
    echo "wine-run.sh: $program did not end within ${VANTREL_WINE_TIMEOUT:-240} s" >&2
fi
exit "$status"
