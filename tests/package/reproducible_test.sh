#!/usr/bin/env bash
# The release is reproducible: `make package` run again on the same sources,
# copied to another folder, later, in a time zone on the other side of UTC,
# under another umask and locale and without ccache, writes the same
# SHA256SUMS. On a
# difference it names each artifact that differs and its first differing
# member, and shows the start of diffoscope's report on it.
#
#   reproducible_test.sh DIST_DIR SOURCE_DIR
#
# DIST_DIR is what `make package` made in SOURCE_DIR; the sources copied are
# the tree's files (tree_files). KEEP=1 keeps the second build.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
. "$here/../support/tree-files.sh"

usage="usage: reproducible_test.sh DIST_DIR SOURCE_DIR"
dist=${1:?$usage}
source=${2:?$usage}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

require_tools package make tar diffoscope msiinfo
[ -s "$dist/SHA256SUMS" ] || fail "no SHA256SUMS in $dist (make package)"
dist=$(cd "$dist" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-reproducible.XXXXXX")
cleanup() {
    if [ -n "${KEEP:-}" ]; then
        echo "kept: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

# POSIX time zones, so that no zone data is needed: east of UTC by 14 hours
# when this one is west of it, else west by 12.
case $(date +%z) in
-*) zone=XST-14 ;;
*) zone=XST+12 ;;
esac
case $(umask) in
0077) mask=0022 ;;
*) mask=0077 ;;
esac
case ${LC_ALL:-${LANG:-C}} in
C | POSIX) language=C.UTF-8 ;;
*) language=C ;;
esac

other=$work/sources-again
mkdir "$other"
tree_files "$source" | (cd "$source" && tar --null --files-from=- -cf -) |
    (umask "$mask" && cd "$other" && tar --no-same-permissions --no-same-owner -xf -)

started=$(date +%s)
status=0
(
    cd "$other"
    umask "$mask"
    unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER SOURCE_DATE_EPOCH MAKEFLAGS MFLAGS MAKELEVEL
    CCACHE_DISABLE=1 TZ=$zone LC_ALL=$language make package DIST_DIR="$work/dist"
) >"$work/build.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    tail -n 40 "$work/build.log" >&2
    fail "make package in $other ended with $status"
fi
echo "built again in $other, TZ=$zone, umask $mask, LC_ALL=$language, without ccache:" \
    "$(($(date +%s) - started)) s"

if cmp -s "$dist/SHA256SUMS" "$work/dist/SHA256SUMS"; then
    cat "$dist/SHA256SUMS"
    echo "PASS: the two builds' SHA256SUMS are equal"
    exit 0
fi

# One line per part of an installer, with its digest: the summary, each
# table, each stream (the cabinet of the files among them). msiinfo writes
# a table's binary cells as files beside it, so it runs in a folder of its
# own.
msi_parts() {
    local part
    mkdir -p "$work/parts"
    cd "$work/parts"
    msiinfo suminfo "$1" | sed 's/^/summary: /'
    for part in $(msiinfo tables "$1"); do
        echo "table $part $(msiinfo export "$1" "$part" | sha256sum)"
    done
    for part in $(msiinfo streams "$1"); do
        echo "stream $part $(msiinfo extract "$1" "$part" | sha256sum)"
    done
}

# The first part of two artifacts that differs, from diffoscope's report in
# $work/diffoscope.txt: its first section, and where that is a listing of
# members, the first member listed differently. diffoscope sees an installer
# as bytes only, so its parts are compared here.
first_difference() {
    local section member
    case $1 in
    *.msi)
        diff <(msi_parts "$1") <(msi_parts "$2") | sed -n 's/^< //p' | head -n 1 |
            sed 's/ [0-9a-f]\{64\}  -$//' || true
        return
        ;;
    esac
    section=$(grep -m 1 -o '├── .*' "$work/diffoscope.txt" | sed 's/^├── //') || true
    member=$(awk -v section="├── $section" '
        $0 == section { inside = 1; next }
        inside && /^├── / { exit }
        inside && /^(│ )+-/ && $NF !~ /^[0-9.%:]+$/ { print $NF; exit }' "$work/diffoscope.txt")
    echo "${member:+$member, in }${section:-the file itself}"
}

diff "$dist/SHA256SUMS" "$work/dist/SHA256SUMS" >&2 || true
while read -r sum name; do
    [ "$(awk -v name="$name" '$2 == name { print $1 }' "$work/dist/SHA256SUMS")" = "$sum" ] && continue
    diffoscope --no-progress --text - "$dist/$name" "$work/dist/$name" </dev/null >"$work/diffoscope.txt" 2>&1 || true
    echo "DIFFERS: $name, first in: $(first_difference "$dist/$name" "$work/dist/$name")" >&2
    head -n 40 "$work/diffoscope.txt" >&2
    status=1
done <"$dist/SHA256SUMS"
[ "$status" -eq 0 ] || fail "the second build's artifacts differ from those in $dist"
fail "the two builds' SHA256SUMS differ"
