#!/usr/bin/env bash
# The release folder holds the named artifacts and SHA256SUMS, nothing else,
# every sum matches, and the zip unpacks into one folder, vantrel-<version>,
# holding the program, its licence, the notices and the README with the
# user's guide; every text file in it ends its lines with CRLF, and the
# program's version information names VANTREL_PUBLISHER as its company and
# the licence's copyright line as its copyright:
#
#   VANTREL_PUBLISHER=... dist_test.sh DIST_DIR ARTIFACT... (the .zip among them)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/windows-text.sh"
dist=${1:?usage: dist_test.sh DIST_DIR ARTIFACT...}
shift
publisher=${VANTREL_PUBLISHER:?VANTREL_PUBLISHER must name the publisher}
command -v wrestool >/dev/null || { echo "missing wrestool (scripts/install-deps.sh windows: icoutils)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

expected=$(printf '%s\n' "$@" SHA256SUMS | LC_ALL=C sort)
present=$(cd "$dist" && ls -A | LC_ALL=C sort)
[ "$present" = "$expected" ] || fail "$dist holds: $(echo $present), expected: $(echo $expected)"
(cd "$dist" && sha256sum --check --strict SHA256SUMS) || fail "SHA256SUMS does not match"
[ "$(awk '{ print $2 }' "$dist/SHA256SUMS" | LC_ALL=C sort)" = "$(printf '%s\n' "$@" | LC_ALL=C sort)" ] ||
    fail "SHA256SUMS does not list every artifact"

for artifact in "$@"; do
    case $artifact in
    *.zip)
        folder=${artifact%-win64.zip}
        listed=$(unzip -Z1 "$dist/$artifact" | LC_ALL=C sort | tr '\n' ' ')
        wanted=$(printf "$folder/%s " "" LICENSE.txt NOTICES.txt README.txt vantrel.exe)
        [ "$listed" = "$wanted" ] || fail "$artifact holds: $listed, expected: $wanted"
        [ "$(unzip -p "$dist/$artifact" "$folder/vantrel.exe" | head -c 2)" = MZ ] ||
            fail "$artifact's vantrel.exe is no program"
        readme=$(unzip -p "$dist/$artifact" "$folder/README.txt")
        grep -q $'^Reading the window\r$' <<<"$readme" ||
            fail "$artifact's README.txt holds no guide (no line 'Reading the window')"
        unzip -q "$dist/$artifact" -d "$work"
        problems=()
        check_crlf "$work/$folder"/*.txt
        copyright=$(grep -m 1 '^Copyright ' "$work/$folder/LICENSE.txt" | tr -d '\r')
        wrestool -x --raw --type=16 "$work/$folder/vantrel.exe" | "$here/version_strings.py" >"$work/version"
        for wanted in "CompanyName=$publisher" "LegalCopyright=$copyright"; do
            grep -qxF "$wanted" "$work/version" ||
                problems+=("vantrel.exe's version information has no $wanted (it has: $(tr '\n' ';' <"$work/version"))")
        done
        [ ${#problems[@]} -eq 0 ] || fail "$artifact: $(printf '%s; ' "${problems[@]}")"
        ;;
    esac
done
echo "PASS: $dist holds $* and SHA256SUMS, all sums match, the zip holds its four files in one folder," \
    "its texts with CRLF, the program with its company and copyright"
