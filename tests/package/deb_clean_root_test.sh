#!/usr/bin/env bash
# The Debian package on a clean system: a minimal Debian root made by
# mmdebstrap from this machine's own apt sources (of this release, or of
# SUITE from the same mirrors), in which
#   - `apt-get install ./vantrel_….deb` (no Recommends) brings all it needs:
#     a Depends left out shows here, as a program that does not start;
#   - the installed /usr/bin/vantrel opens its window on an X server, and a
#     real click on "Close" ends it with exit code 0;
#   - `apt-get purge vantrel` leaves the root's files as they were before.
#
#   deb_clean_root_test.sh vantrel_X.Y.Z-1_ARCH.deb [SUITE]
#
# Needs root (mmdebstrap, chroot); without it reports a skip (exit 77).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xvfb.sh"
. "$here/../debian/apt-sources.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs inside mmdebstrap as its customize hook, with the root's /proc, /sys
# and /dev mounted.
in_root_test() {
    local root=$1 deb=$2
    make_work_dir
    in_root() {
        env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            DEBIAN_FRONTEND=noninteractive DISPLAY="${DISPLAY:-}" \
            DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent chroot "$root" "$@"
    }
    # Every path of the root but the kernel's, the scratch ones and the
    # package manager's own records.
    snapshot() {
        (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./run \
            -o -path ./tmp -o -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./var/cache/apt \
            -o -path ./var/log \) -prune -o -print | LC_ALL=C sort)
    }

    # What the package depends on first, so that the root can be compared
    # with itself around the install of the package alone.
    in_root apt-get satisfy -q -y --no-install-recommends "$(dpkg-deb -f "$deb" Depends)" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "the root cannot have the package's Depends"; }
    snapshot >"$work/before"
    local packages_before
    packages_before=$(in_root dpkg-query -W -f '${Package}\n' | wc -l)

    cp "$deb" "$root/tmp/"
    in_root apt-get install -q -y --no-install-recommends "./tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt-get install ./$(basename "$deb") failed"; }
    rm "$root/tmp/$(basename "$deb")"
    [ "$(in_root dpkg-query -W -f '${Package}\n' | wc -l)" -eq $((packages_before + 1)) ] ||
        { cat "$work/apt.log" >&2; fail "installing the package installed other packages too"; }
    in_root dpkg -L vantrel >"$work/files"
    echo "installed: $(grep -c . "$work/files") paths"

    start_xvfb "$work" || fail "no X server"
    in_root /usr/bin/vantrel >"$work/vantrel.log" 2>&1 &
    app_pid=$!
    local window status=0
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${vantrel_title}\$" | head -n 1) || true
    [ -n "$window" ] || { cat "$work/vantrel.log" >&2; fail "no window named '$vantrel_title' appeared"; }
    sleep 1
    click_close "$window"
    timeout 10 tail --pid="$app_pid" -f /dev/null || fail "vantrel did not end after Close was clicked"
    wait "$app_pid" || status=$?
    app_pid=
    [ "$status" -eq 0 ] || { cat "$work/vantrel.log" >&2; fail "vantrel ended with exit code $status"; }
    echo "the installed /usr/bin/vantrel's window closed by a click, exit code 0"

    in_root apt-get purge -q -y vantrel >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt-get purge vantrel failed"; }
    snapshot >"$work/after"
    if ! diff "$work/before" "$work/after" >&2; then
        fail "after the purge the root's files differ from before the install"
    fi
    echo "purged: the root's $(grep -c . "$work/after") paths are as before the install"
}

if [ "${1:-}" = --in-root ]; then
    in_root_test "$2" "$3"
    exit 0
fi

deb=${1:?usage: deb_clean_root_test.sh vantrel_X.Y.Z-1_ARCH.deb [SUITE]}
suite=${2:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root to make a Debian root with mmdebstrap"
    exit 77
fi
require_tools "test package" mmdebstrap apt-get apt-config dpkg-deb chroot Xvfb xdotool
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
[ -f "$deb" ] || fail "no such package: $deb"

machine_apt_sources "${2:-}" || fail "no sources for a Debian root"
printf 'sources: %s\n' "${sources[@]}"
# The root lives only as long as mmdebstrap: the test is its last hook.
mmdebstrap --variant=apt --quiet "${apt_options[@]}" \
    --customize-hook="\"$here/deb_clean_root_test.sh\" --in-root \"\$1\" \"$deb\"" \
    "$suite" /dev/null "${sources[@]}"
echo "PASS: $(basename "$deb") installed on a clean $suite root, its window closed with 0, purged leaving nothing"
