# shellcheck shell=bash
# Sourced by the package tests of the Windows artifacts.
#
#   check_crlf FILE...   adds to the array problems a line for each FILE
#                        with a line not ended by CRLF
check_crlf() {
    local text bare
    for text in "$@"; do
        bare=$(grep -c -v $'\r$' "$text") || true
        [ "$bare" -eq 0 ] || problems+=("$(basename "$text") has $bare lines not ended by CRLF")
    done
}
