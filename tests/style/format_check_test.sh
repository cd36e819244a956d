#!/usr/bin/env bash
# The style check itself (scripts/format.sh --check), on a small tree
# without git, as a fresh Debian root's copy of the tree is: a file that
# differs from .clang-format fails it and is named, a formatted one is not,
# one in a build folder is not looked at; `format.sh` then rewrites the
# file and the check passes.
#
#   format_check_test.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: format_check_test.sh SOURCE_DIR}
format=$source_dir/scripts/format.sh
command -v clang-format >/dev/null || { echo "missing clang-format (scripts/install-deps.sh test)" >&2; exit 1; }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/.clang-format" "$work/"
mkdir -p "$work/core" "$work/build/generated"
printf 'int Twice(int x)\n{\n    return 2 * x;\n}\n' >"$work/core/Kept.h"
printf 'int  Half( int x ) {return x/2;}\n' >"$work/core/Drifted.cpp"
cp "$work/core/Drifted.cpp" "$work/build/generated/Ignored.cpp"

status=0
bash "$format" --check "$work" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$work/out"; fail "a drifted file: exit code $status, not 1"; }
verdict=$(grep '^FAIL: ' "$work/out") || { cat "$work/out"; fail "no FAIL line"; }
case $verdict in
*"1 of 2 files"*"): core/Drifted.cpp. "*) ;;
*) fail "the verdict names other files than core/Drifted.cpp alone: $verdict" ;;
esac
grep -qxF -- '+    return x / 2;' "$work/out" || { cat "$work/out"; fail "the diff does not show the formatted line"; }

bash "$format" "$work" >/dev/null
bash "$format" --check "$work" >"$work/out" 2>&1 || { cat "$work/out"; fail "after format.sh the check still fails"; }
cmp -s "$work/build/generated/Ignored.cpp" <(printf 'int  Half( int x ) {return x/2;}\n') ||
    fail "format.sh rewrote a file in a build folder"
echo "PASS: the check named the one drifted file, skipped the build folder, and passed once format.sh ran"
