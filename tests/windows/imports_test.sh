#!/usr/bin/env bash
# A Windows program imports Windows' own DLLs only, so that it runs wherever
# it is copied, with nothing beside it: no compiler runtime, no SQLite DLL.
# Each program's imported DLLs are read from its import table and printed.
#
#   imports_test.sh OBJDUMP CASE...
#
# CASE is PROGRAM, which must import Windows' own DLLs only, or
# PROGRAM=DLL, a program known to import DLL, which is not Windows' own: the
# check must name it, which shows that it sees such a DLL.
set -euo pipefail
usage="usage: imports_test.sh OBJDUMP CASE..."
objdump=${1:?$usage}
shift
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }

# Windows' own DLLs, in lower case. A DLL that is Windows' own and missing
# here goes into this list; any other is linked statically instead.
system_dlls=(
    advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll dwmapi.dll gdi32.dll imm32.dll
    iphlpapi.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleacc.dll oleaut32.dll
    shcore.dll shell32.dll shlwapi.dll user32.dll uxtheme.dll version.dll winmm.dll ws2_32.dll
)

# The DLLs PROGRAM imports, in lower case, one a line.
imports() {
    "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort -u
}

status=0
for case in "$@"; do
    program=${case%%=*}
    expected=
    [[ "$case" == *=* ]] && expected=$(tr '[:upper:]' '[:lower:]' <<<"${case#*=}")
    name=$(basename "$program")
    dlls=$(imports "$program") || { echo "FAIL: $objdump could not read $program" >&2; status=1; continue; }
    # Every program imports at least kernel32.dll: an empty list means that
    # the table was not read, not that the program is clean.
    if [ -z "$dlls" ]; then
        echo "FAIL: no import table read from $program" >&2
        status=1
        continue
    fi
    foreign=$(LC_ALL=C comm -23 <(echo "$dlls") <(printf '%s\n' "${system_dlls[@]}" | LC_ALL=C sort))
    if [ -z "$expected" ] && [ -z "$foreign" ]; then
        echo "PASS: $name imports Windows' own DLLs only: $(echo $dlls)"
    elif [ -z "$expected" ]; then
        echo "FAIL: $name imports $(echo $foreign), not Windows' own (all: $(echo $dlls))" >&2
        status=1
    elif grep -qxF "$expected" <<<"$foreign"; then
        echo "PASS: the check names $(echo $foreign) in $name, which imports $expected (all: $(echo $dlls))"
    else
        echo "FAIL: the check named '$(echo $foreign)' in $name, which imports $expected" >&2
        status=1
    fi
done
exit "$status"
