#!/usr/bin/env bash
# The release folder holds the named artifacts and SHA256SUMS, nothing else,
# every sum matches, and the zip unpacks into one folder, vantrel-<version>,
# holding the program, its licence, the notices and the README with the
# user's guide:
#
#   dist_test.sh DIST_DIR ARTIFACT... (the .zip among them)
set -euo pipefail
dist=${1:?usage: dist_test.sh DIST_DIR ARTIFACT...}
shift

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
        ;;
    esac
done
echo "PASS: $dist holds $* and SHA256SUMS, all sums match, the zip holds its four files in one folder"
