#!/usr/bin/env bash
# Installs the Debian packages a set of tasks needs, on Debian 12 or 13; does
# nothing when they are all there already.
# Usage: install-deps.sh [build] [test] [a11y] [bench] [fuzz] [windows] [package] [format]
set -euo pipefail

declare -A PACKAGES=(
    # compiler, build system, libmnl for netlink, SQLite for the usage
    # record, Qt 6 Widgets with its platform plugins (xcb, offscreen),
    # rsvg-convert to draw the window icon's PNGs from the SVG and a font for
    # fontconfig to put in place of the form's font, and Python to render the
    # user's guide for the manual page, the AppStream description and the
    # zip's README
    [build]="g++ cmake make pkg-config libmnl-dev libsqlite3-dev qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins librsvg2-bin libgl-dev fonts-dejavu-core python3"
    # GoogleTest, iproute2 for the network-namespace tests, an X server and
    # the tools that find and close the real window under it, groff to check
    # the guide's manual page, the character maps localedef needs to make a
    # locale with a decimal comma when none is installed, and clang-format
    # to check that the C++ is in the style of .clang-format
    [test]="libgtest-dev libgmock-dev iproute2 xvfb xauth xdotool x11-utils groff-base locales clang-format"
    # the screen-reader test: a private session bus, the AT-SPI bus launcher
    # and the GObject bindings a screen reader's probe reads the tree with;
    # the Wayland test: Qt's Wayland platform plugin and weston's headless
    # compositor (weston-screenshooter comes with it)
    [a11y]="dbus-daemon at-spi2-core gir1.2-atspi-2.0 python3-gi qt6-wayland weston"
    # clang with its sanitizer and libFuzzer runtimes for the sanitizer build
    # of the suite and the fuzzer, llvm for llvm-symbolizer (readable reports);
    # the runtimes' package carries clang's major version (14 on Debian 12,
    # 19 on 13), CLANG_MAJOR is put in its place below
    [fuzz]="clang libclang-rt-CLANG_MAJOR-dev llvm"
    # Google Benchmark, valgrind for instruction-count profiles, the terminal
    # monitors the window is compared with (nload, bmon, ifstat) and tmux to
    # give them a terminal, an X server, Xlib with XDamage for the probe that
    # times the first map and paint of a window, strace to count wake-ups,
    # the desktop monitors it is compared with (gkrellm, conky, xosview) and
    # xdotool to open the traffic graph from the list's menu
    [bench]="libbenchmark-dev valgrind tmux nload bmon ifstat xvfb xauth libx11-dev libxdamage-dev strace iproute2 procps gkrellm conky-std xosview xdotool"
    # the mingw-w64 cross compiler (posix threads), GoogleTest's sources to
    # build it for Windows, Wine to run the Windows tests with an X server
    # for their windows and xdotool to click in them, rsvg-convert and icotool
    # to make the icon from the SVG, iproute2, jq and python3 for the table
    # test in a network namespace
    [windows]="cmake make g++-mingw-w64-x86-64-posix wine64 googletest librsvg2-bin icoutils xvfb xdotool iproute2 jq python3"
    # the Debian package (debhelper, with the build group as its build
    # dependencies), the Windows installer (wixl; msiinfo to look into it,
    # libmsi's Python bindings to set its package code and dates) and the
    # zip; the tests of them: lintian, the desktop entry's and AppStream's
    # validators, mmdebstrap for a clean Debian root, unzip, diffoscope to
    # show how two builds differ
    [package]="debhelper dpkg-dev wixl msitools python3-gi gir1.2-libmsi-1.0 zip unzip lintian desktop-file-utils appstream mmdebstrap diffoscope-minimal"
    # `make format`: the C++ in the style of .clang-format
    [format]="clang-format"
)

# Installed without their Recommends: diffoscope recommends a tool for every
# format it reads, hundreds of packages that no task here needs.
NO_RECOMMENDS=(diffoscope-minimal)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(build)

wanted=()
for group in "${groups[@]}"; do
    if [ -z "${PACKAGES[$group]+set}" ]; then
        echo "install-deps: unknown group '$group' (known: ${!PACKAGES[*]})" >&2
        exit 2
    fi
    # shellcheck disable=SC2206
    wanted+=(${PACKAGES[$group]})
done

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
updated=
apt_update() {
    [ -n "$updated" ] && return
    "${as_root[@]}" apt-get update -q
    updated=1
}

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

release=$(. /etc/os-release && echo "${PRETTY_NAME:-$ID $VERSION_ID}")

# Sets clang_major to the major version of the clang that is installed or,
# before it is, of the one apt would install: "1:19.0-63" is 19.
find_clang_major() {
    local version
    if installed clang; then
        version=$(dpkg-query -W -f='${Version}' clang)
    else
        apt_update
        version=$(apt-cache policy clang | awk '$1 == "Candidate:" { print $2 }')
    fi
    version=${version#*:}
    version=${version%%[.~+-]*}
    [[ "$version" =~ ^[0-9]+$ ]] || { echo "install-deps: $release has no package clang" >&2; exit 1; }
    clang_major=$version
}

clang_major=
for i in "${!wanted[@]}"; do
    if [[ "${wanted[$i]}" == *CLANG_MAJOR* ]]; then
        [ -n "${clang_major:-}" ] || find_clang_major
        wanted[$i]=${wanted[$i]//CLANG_MAJOR/$clang_major}
    fi
done

missing=()
for package in "${wanted[@]}"; do
    installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

apt_update
# A package this release does not have is named here rather than left to
# apt's "Unable to locate package".
unavailable=()
for package in "${missing[@]}"; do
    candidate=$(apt-cache policy "$package" 2>/dev/null | awk '$1 == "Candidate:" { print $2 }')
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ] || unavailable+=("$package")
done
if [ ${#unavailable[@]} -gt 0 ]; then
    echo "install-deps: $release has no package ${unavailable[*]} (groups: ${groups[*]})" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
with_recommends=()
without_recommends=()
for package in "${missing[@]}"; do
    if printf '%s\n' "${NO_RECOMMENDS[@]}" | grep -qxF "$package"; then
        without_recommends+=("$package")
    else
        with_recommends+=("$package")
    fi
done
apt_install() { DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q "$@"; }
[ ${#with_recommends[@]} -eq 0 ] || apt_install "${with_recommends[@]}"
[ ${#without_recommends[@]} -eq 0 ] || apt_install --no-install-recommends "${without_recommends[@]}"
