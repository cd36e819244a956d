#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix on an X server of its
# own:
#   - `msiexec /i /qn` puts the program, its licence, notices and guide
#     (README.txt) into Program Files\Vantrel, every text file with CRLF
#     line ends, and the shortcut into the Start menu, and the uninstall
#     entry carries the name, publisher (VANTREL_PUBLISHER), version, icon
#     and the folder installed to;
#   - the installed program opens its window, and a real click on "Close"
#     ends it with exit code 0;
#   - an installer of a higher patch version, made here, replaces it and
#     leaves one entry, with the new version; so does a rebuild of that
#     version, and the lower version is refused over it;
#   - `msiexec /x /qn` leaves no file of it behind.
#
#   VANTREL_PUBLISHER=... msi_wine_test.sh vantrel-X.Y.Z-x64.msi make-msi.sh window_probe.exe
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
. "$here/windows-text.sh"

usage="usage: msi_wine_test.sh vantrel-X.Y.Z-x64.msi make-msi.sh window_probe.exe"
msi=${1:?$usage}
make_msi=${2:?$usage}
probe=${3:?$usage}
title=$vantrel_title
. "$here/../support/windows/wine-prefix.sh"
require_tools "windows test package" Xvfb xdotool "$WINE" "$WINESERVER" wixl
publisher=${VANTREL_PUBLISHER:?VANTREL_PUBLISHER must name the publisher}

version=$(basename "$msi" | sed -n 's/^vantrel-\([0-9]*\.[0-9]*\)\.\([0-9]*\)-x64\.msi$/\1 \2/p')
[ -n "$version" ] || { echo "FAIL: $msi is not named vantrel-X.Y.Z-x64.msi" >&2; exit 1; }
read -r major_minor patch <<<"$version"
version=$major_minor.$patch
newer=$major_minor.$((patch + 1))

work=$(mktemp -d "$PWD/msi-test.XXXXXX")
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    # Only this prefix's wineserver, which this test started.
    WINEPREFIX=$work/prefix "$WINESERVER" -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_xvfb "$work" || fail "no X server"
# No menu entries or file associations for the host's desktop.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=winemenubuilder.exe=d
make_wine_prefix .vantrel-msi-test || fail "no Wine prefix"
drive_c=$WINEPREFIX/drive_c
install_dir="$drive_c/Program Files/Vantrel"

# Every file and link; folders are left out, as Windows Installer keeps its
# own (empty) cache folder once it has been used.
files() { (cd "$drive_c" && find . ! -type d | LC_ALL=C sort); }
windows_path() { echo "Z:${1//\//\\}"; }
msiexec() {
    local status=0
    "$WINE" msiexec "$@" /qn >"$work/msiexec.log" 2>&1 || status=$?
    [ "$status" -eq 0 ] || { tr -d '\r' <"$work/msiexec.log" >&2; fail "msiexec $* ended with $status"; }
}
# One line per key under $1 whose $2 is "Vantrel": the values named by the
# further arguments, joined by '|'.
vantrel_keys() {
    local key=$1 name=$2
    shift 2
    "$WINE" reg query "$key" /s 2>/dev/null | tr -d '\r' |
        awk -F '    ' -v name="$name" -v wanted="$*" '
            function flush(  i, line) {
                if (value[name] == "Vantrel") {
                    line = value[fields[1]]
                    for (i = 2; i <= count; i++) line = line "|" value[fields[i]]
                    print line
                }
                delete value
            }
            BEGIN { count = split(wanted, fields, " ") }
            /^HKEY_/ { flush() }
            NF >= 4 { value[$2] = $4 }
            END { flush() }'
}
entries() {
    vantrel_keys 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' DisplayName \
        DisplayVersion Publisher
}
expect_one_entry() {
    local found icon
    found=$(entries)
    [ "$(grep -c . <<<"$found")" -eq 1 ] || fail "uninstall entries for Vantrel: '$found', expected one"
    IFS='|' read -r shown_version shown_publisher <<<"$found"
    [ "$shown_version" = "$1" ] || fail "the uninstall entry shows version '$shown_version', not $1"
    [ "$shown_publisher" = "$publisher" ] || fail "the uninstall entry's publisher is '$shown_publisher'"
    # Apps & features shows the icon the installer registered for the product.
    icon=$(vantrel_keys 'HKLM\Software\Classes\Installer\Products' ProductName ProductIcon)
    [[ "$icon" == [Cc]:\\* ]] || fail "no icon registered for the product: '$icon'"
    icon=${icon:3}
    [ -s "$drive_c/${icon//\\//}" ] || fail "the product's icon $icon is not there"
}

files >"$work/before"

# Install.
msiexec /i "$(windows_path "$msi")"
# Every detail of the install, each one wrong named at once.
problems=()
for file in vantrel.exe LICENSE.txt NOTICES.txt README.txt; do
    [ -s "$install_dir/$file" ] || problems+=("no $file in Program Files\\Vantrel")
done
check_crlf "$install_dir"/*.txt
details=$(vantrel_keys 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' DisplayName \
    Publisher InstallLocation)
IFS='|' read -r shown_publisher location <<<"$details"
[ "$shown_publisher" = "$publisher" ] || problems+=("the uninstall entry's publisher is '$shown_publisher', not '$publisher'")
folder=${location:3}
[[ "$location" == [Cc]:\\*\\ && -s "$drive_c/${folder//\\//}vantrel.exe" ]] ||
    problems+=("the uninstall entry's install location is '$location', not the folder of vantrel.exe")
[ ${#problems[@]} -eq 0 ] || fail "$(printf '%s; ' "${problems[@]}")"
# Under Wine the Start menu of a per-machine package is the user's.
shortcuts=$(find "$drive_c" -path '*/Start Menu/Programs/Vantrel.lnk')
[ "$(grep -c . <<<"$shortcuts")" -eq 1 ] || fail "Start-menu shortcuts: '$shortcuts', expected one"
expect_one_entry "$version"
echo "installed $version: $(files | grep -ci vantrel) paths, shortcut ${shortcuts#"$drive_c"/}, install location $location"

# The installed program: its window, and a real click on "Close".
"$WINE" "C:\\Program Files\\Vantrel\\vantrel.exe" >"$work/vantrel.log" 2>&1 &
app_pid=$!
timeout 40 xdotool search --sync --onlyvisible --name "^${title}\$" >/dev/null ||
    fail "no window named '$title' appeared"
point=$("$WINE" "$probe" button "$title" Close 2>"$work/probe.log" | tr -d '\r') ||
    { cat "$work/probe.log" >&2; fail "the probe found no Close button"; }
# shellcheck disable=SC2086
xdotool mousemove $point click 1
timeout 15 tail --pid="$app_pid" -f /dev/null || fail "the installed vantrel did not end after Close"
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" -eq 0 ] || { tr -d '\r' <"$work/vantrel.log" >&2; fail "the installed vantrel ended with $status"; }
echo "the installed program's window closed by a click, exit code 0"

# A higher version replaces it; a rebuild of that version is the same
# installer, byte for byte, and installing it again keeps the one entry; the
# lower one is refused and changes nothing.
"$make_msi" "$newer" "$work/vantrel-$newer-x64.msi"
msiexec /i "$(windows_path "$work/vantrel-$newer-x64.msi")"
expect_one_entry "$newer"
[ -s "$install_dir/vantrel.exe" ] || fail "no vantrel.exe after the upgrade"
"$make_msi" "$newer" "$work/rebuilt/vantrel-$newer-x64.msi"
cmp "$work/vantrel-$newer-x64.msi" "$work/rebuilt/vantrel-$newer-x64.msi" >&2 ||
    fail "a rebuild of the $newer installer differs from the first"
msiexec /i "$(windows_path "$work/rebuilt/vantrel-$newer-x64.msi")"
expect_one_entry "$newer"
status=0
"$WINE" msiexec /i "$(windows_path "$msi")" /qn >/dev/null 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "installing $version over $newer was not refused"
expect_one_entry "$newer"
echo "upgraded to $newer and reinstalled by an equal rebuild: one entry; $version over it refused (msiexec $status)"

# Uninstall: nothing of it is left.
msiexec /x "$(windows_path "$work/rebuilt/vantrel-$newer-x64.msi")"
[ -z "$(entries)" ] || fail "uninstall entries left: $(entries)"
[ ! -e "$install_dir" ] || fail "Program Files\\Vantrel is still there"
files >"$work/after"
if ! diff "$work/before" "$work/after" >"$work/left"; then
    cat "$work/left" >&2
    fail "the uninstall left the prefix different from before the install"
fi
echo "PASS: installed $version, window closed with 0, upgraded to $newer with one entry, uninstalled leaving nothing"
