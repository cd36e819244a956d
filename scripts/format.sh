#!/usr/bin/env bash
# The tree's C++ in the style of .clang-format.
#
#   format.sh [--check] [TREE]    TREE: the source tree, the current folder
#                                 when not given
#
# Without --check, rewrites every file that differs (`make format`). With
# it, changes nothing: prints how each file that differs would change and
# exits 1 (the suite's test code_style).
#
# The files are the tree's .cpp and .h (tests/support/tree-files.sh): those
# git knows of, tracked or new and not ignored; in a copy of the tree
# without git (a fresh Debian root's), those outside the build folders.
#
# The clang-format is the release's own: 14 on Debian 12, 19 on Debian 13.
# They write this tree alike with this .clang-format; where they would not,
# the code takes a form both keep (`struct stat st = {};`, a member
# pointer's type named by `using`), so that the check passes on both.
set -euo pipefail

check=
if [ "${1:-}" = --check ]; then
    check=1
    shift
fi
tree=${1:-.}
here=$(cd "$(dirname "$0")" && pwd)
cd "$tree"
[ -f .clang-format ] || { echo "format: no .clang-format in $PWD" >&2; exit 2; }
command -v clang-format >/dev/null ||
    { echo "format: missing clang-format (scripts/install-deps.sh test, or format)" >&2; exit 2; }

. "$here/../tests/support/tree-files.sh"
existing=()
while IFS= read -r -d '' file; do
    file=${file#./}
    case $file in *.cpp | *.h) existing+=("$file") ;; esac
done < <(tree_files .)
[ ${#existing[@]} -gt 0 ] || { echo "format: no .cpp or .h file in $PWD" >&2; exit 2; }
version=$(clang-format --version)

if [ -z "$check" ]; then
    printf '%s\0' "${existing[@]}" | xargs -0 clang-format -i --style=file
    echo "format: ${#existing[@]} files in the style of .clang-format ($version)"
    exit 0
fi

# One clang-format for the whole tree says whether anything differs; only
# then is each file formatted apart, to show how it differs.
if printf '%s\0' "${existing[@]}" | xargs -0 clang-format --style=file --dry-run -Werror 2>/dev/null; then
    echo "PASS: ${#existing[@]} files in the style of .clang-format ($version)"
    exit 0
fi
formatted=$(mktemp)
trap 'rm -f "$formatted"' EXIT
differ=()
for file in "${existing[@]}"; do
    clang-format --style=file "$file" >"$formatted" || { echo "format: clang-format failed on $file" >&2; exit 2; }
    diff -u --label "$file" --label "$file as clang-format writes it" "$file" "$formatted" || differ+=("$file")
done
if [ ${#differ[@]} -eq 0 ]; then
    echo "format: clang-format over the whole tree failed, and on each file alone it did not:" >&2
    printf '%s\0' "${existing[@]}" | xargs -0 clang-format --style=file --dry-run -Werror
    exit 2
fi
echo "FAIL: ${#differ[@]} of ${#existing[@]} files differ from .clang-format as $version writes them" \
    "(above): ${differ[*]}. \`make format\` rewrites them; the tree must read alike to Debian 12's" \
    "clang-format 14 and Debian 13's 19, so where those two disagree, write the code in a form both keep." >&2
exit 1
