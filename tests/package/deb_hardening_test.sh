#!/usr/bin/env bash
# The program in the Debian package is hardened: position-independent, its
# relocations read-only and bound at start (full RELRO, BIND_NOW), with the
# stack protector and fortified calls, stack-clash probes, and control-flow
# protection: marked for IBT and SHSTK. The linker marks the program only
# when every object linked in is marked; where the C library's start files
# on this machine (which built the package) are not, the test names them and
# asks instead for the landing pads that -fcf-protection puts at the start
# of each function of the program's own code.
#
#   deb_hardening_test.sh vantrel_X.Y.Z-1_ARCH.deb
set -euo pipefail
deb=${1:?usage: deb_hardening_test.sh vantrel_X.Y.Z-1_ARCH.deb}
for tool in dpkg-deb readelf objdump gcc; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh build package)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
program=$work/usr/bin/vantrel
[ -f "$program" ] || { echo "FAIL: no /usr/bin/vantrel in $deb" >&2; exit 1; }

problems=()
expect() { # DESCRIPTION COMMAND...: a problem unless COMMAND succeeds
    local description=$1
    shift
    "$@" >/dev/null 2>&1 || problems+=("$description")
}
headers=$(readelf -hlWd "$program")
symbols=$(readelf --dyn-syms -W "$program")
code=$(objdump -d --no-show-raw-insn "$program")
expect "not position-independent" grep -q 'Type: *DYN (Position-Independent Executable' <<<"$headers"
expect "no RELRO segment" grep -q 'GNU_RELRO' <<<"$headers"
expect "not bound at start" grep -q 'FLAGS_1.*NOW' <<<"$headers"
expect "no stack protector" grep -q '__stack_chk_fail' <<<"$symbols"
expect "no fortified calls" grep -qE '__[a-z]+_chk\b' <<<"$symbols"
# A frame larger than a page is probed a page at a time.
expect "no stack-clash probes" grep -qE 'or[q ] +\$0x0,(-?0x[0-9a-f]+)?\(%rsp\)' <<<"$code"

marking=$(readelf -n "$program" | grep -o 'x86 feature: .*' || true)
if [ "$marking" = "x86 feature: IBT, SHSTK" ]; then
    echo "marked: $marking"
else
    unmarked=()
    for start in Scrt1.o crti.o crtn.o; do
        file=$(readlink -f "$(gcc -print-file-name="$start")")
        readelf -n "$file" | grep -q 'x86 feature: IBT, SHSTK' || unmarked+=("$file")
    done
    if [ ${#unmarked[@]} -eq 0 ]; then
        problems+=("not marked for IBT and SHSTK (${marking:-no x86 feature})")
    else
        # A thousand from the program's own functions; the C runtime's
        # objects bring two.
        pads=$(grep -c 'endbr64' <<<"$code") || true
        echo "not marked for IBT and SHSTK: this machine's start files are not (${unmarked[*]});" \
            "landing pads: $pads"
        [ "$pads" -ge 100 ] || problems+=("built without -fcf-protection: $pads landing pads")
    fi
fi

if [ ${#problems[@]} -gt 0 ]; then
    echo "FAIL: /usr/bin/vantrel: $(printf '%s; ' "${problems[@]}")" >&2
    exit 1
fi
echo "PASS: /usr/bin/vantrel is PIE, full RELRO, bound at start, stack-protected, fortified," \
    "stack-clash probed, built for control-flow protection"
