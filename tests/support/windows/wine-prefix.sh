# Sourced by the tests that run Windows programs in a Wine prefix of their
# own: sets WINE and WINESERVER (Debian's 64-bit Wine); the caller sets
# WINEPREFIX.
#
#   make_wine_prefix MARK [REG_ARGS...]   makes the prefix once (about 10 s)
#                                         unless MARK exists in it; each
#                                         further argument list, separated
#                                         by ';', is a `reg add` to run
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64

make_wine_prefix() {
    local mark=$1
    shift
    [ -e "$WINEPREFIX/$mark" ] && return 0
    # No Mono or Gecko: nothing here needs them.
    if ! WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE" wineboot.exe -i >/dev/null 2>&1; then
        echo "could not make the Wine prefix $WINEPREFIX" >&2
        return 1
    fi
    # No window manager runs on the tests' X servers: windows must not
    # wait for one to answer each time they are hidden.
    local -a settings=('HKCU\Software\Wine\X11 Driver' /v Managed /d N /f ';' "$@")
    local -a one=()
    local word
    for word in "${settings[@]}" ';'; do
        if [ "$word" = ';' ]; then
            if [ ${#one[@]} -gt 0 ] && ! "$WINE" reg add "${one[@]}" >/dev/null 2>&1; then
                echo "could not configure the Wine prefix $WINEPREFIX" >&2
                return 1
            fi
            one=()
        else
            one+=("$word")
        fi
    done
    touch "$WINEPREFIX/$mark"
}
