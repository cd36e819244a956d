#!/usr/bin/env bash
# What the desktop and the software centre read from the Debian package,
# checked by their own validators on the files as the package installs them:
#
#   deb_metadata_test.sh vantrel_X.Y.Z-1_ARCH.deb desktop    desktop-file-validate
#   deb_metadata_test.sh vantrel_X.Y.Z-1_ARCH.deb appstream  appstreamcli validate-tree
#
# A warning fails as an error does; hints and pedantic notes are shown only.
set -euo pipefail
usage="usage: deb_metadata_test.sh PACKAGE.deb desktop|appstream"
deb=${1:?$usage}
check=${2:?$usage}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"

case $check in
desktop)
    command -v desktop-file-validate >/dev/null || { echo "missing desktop-file-validate (scripts/install-deps.sh package)" >&2; exit 1; }
    entries=("$work"/usr/share/applications/*.desktop)
    [ -f "${entries[0]}" ] && [ ${#entries[@]} -eq 1 ] || { echo "FAIL: not one desktop entry" >&2; exit 1; }
    status=0
    desktop-file-validate "${entries[0]}" >"$work/report" 2>&1 || status=$?
    sed "s|$work||" "$work/report"
    if [ "$status" -ne 0 ] || grep -q ': \(error\|warning\): ' "$work/report"; then
        echo "FAIL: desktop-file-validate found errors or warnings" >&2
        exit 1
    fi
    echo "PASS: ${entries[0]#"$work"} is valid"
    ;;
appstream)
    command -v appstreamcli >/dev/null || { echo "missing appstreamcli (scripts/install-deps.sh package)" >&2; exit 1; }
    [ -n "$(ls "$work"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)" ] || { echo "FAIL: no metainfo" >&2; exit 1; }
    # The tree: the metainfo, with the desktop entry and icons it points to.
    status=0
    appstreamcli validate-tree --no-net --pedantic "$work" || status=$?
    [ "$status" -eq 0 ] || { echo "FAIL: appstreamcli found errors or warnings" >&2; exit 1; }
    echo "PASS: the package's AppStream metadata is valid"
    ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
