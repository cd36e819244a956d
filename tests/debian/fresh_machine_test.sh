#!/usr/bin/env bash
# The README's test set-up on a fresh machine of another Debian release: a
# clean root made by mmdebstrap from this machine's mirrors (SUITE, its
# -updates and its -security), the tracked files of this tree copied in, and
# there, as root:
#   - `make test-deps`, the packages `make test` installs first;
#   - the Linux suite (`make test-suite`);
#   - the Windows build and its suite under that release's Wine
#     (`make test-windows`).
# Prints the versions of the compilers, Qt, Wine, clang and clang-format it
# used and how long each step took.
#
#   fresh_machine_test.sh SUITE ROOT_DIR     e.g. trixie build-trixie
#
# ROOT_DIR is made anew and removed at the end. The root runs in a mount and
# PID namespace of its own, so its mounts and every process started in it
# end with the test, however it ends. Needs root; without it reports a skip
# (exit 77).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/../.." && pwd)
. "$here/apt-sources.sh"

suite=${1:?usage: fresh_machine_test.sh SUITE ROOT_DIR}
root_dir=${2:?usage: fresh_machine_test.sh SUITE ROOT_DIR}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs inside the namespaces: the root's own mounts, then COMMAND in it.
if [ "$suite" = --in-namespace ]; then
    root=$2
    shift 2
    # `ip netns exec` (the Wine table test) needs / to be a mount point.
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/run"
    exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive bash -c "cd /root/vantrel && $1"
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: needs root to make a Debian root with mmdebstrap and to enter it"
    exit 77
fi
for tool in mmdebstrap unshare chroot git; do
    command -v "$tool" >/dev/null || fail "missing $tool (scripts/install-deps.sh package)"
done

rm -rf --one-file-system "$root_dir"
mkdir -p "$root_dir"
root_dir=$(cd "$root_dir" && pwd)
root=$root_dir/root
trap 'rm -rf --one-file-system "$root_dir"' EXIT

# One step in the root; its time is printed after it.
in_root() {
    local what=$1 command=$2 started=$SECONDS status=0
    echo "== $what: $command"
    unshare --mount --pid --fork --kill-child --propagation private \
        "$here/fresh_machine_test.sh" --in-namespace "$root" "$command" || status=$?
    echo "== $what: $((SECONDS - started)) s, exit code $status"
    return "$status"
}

machine_apt_sources "$suite" || fail "no sources for a Debian root"
printf 'sources: %s\n' "${sources[@]}"
started=$SECONDS
# The root is thrown away: dpkg need not sync every file it unpacks.
mmdebstrap --variant=apt --quiet --include=make "${apt_options[@]}" \
    --customize-hook='echo force-unsafe-io >"$1/etc/dpkg/dpkg.cfg.d/unsafe-io"' \
    "$suite" "$root" "${sources[@]}" || fail "mmdebstrap could not make a $suite root"
echo "== a clean $suite root: $((SECONDS - started)) s"

mkdir "$root/root/vantrel"
git -C "$tree" ls-files -z | (cd "$tree" && tar --null -T - -c) | tar -x -C "$root/root/vantrel"

status=0
in_root "set-up" "make test-deps" || fail "the README's set-up failed on $suite"
in_root "versions" "dpkg-query -W gcc g++ cmake qt6-base-dev libgtest-dev clang clang-format wine g++-mingw-w64-x86-64-posix"
in_root "Linux suite" "make test-suite" || status=1
in_root "Windows suite" "make test-windows" || status=1
[ "$status" -eq 0 ] || fail "a suite failed on $suite (above)"
echo "PASS: on a fresh $suite root the README's set-up installed, the Linux and the Windows suites passed"
