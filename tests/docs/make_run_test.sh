#!/usr/bin/env bash
# The README's `make run` on a fresh copy of the tree: it builds the program
# and none of the tests, fuzz targets or benchmarks, prints only its own
# lines and the program's, and starts the program (here without a display,
# so the program's one line says so and it exits). Then, from where it left
# the tree, the README's later command for the screen-reader tests finds
# them, builds what they need and runs them.
#
#   make_run_test.sh SOURCE_DIR WORK_DIR
#
set -uo pipefail
tree=${1:?usage: make_run_test.sh SOURCE_DIR WORK_DIR}
work=${2:?usage: make_run_test.sh SOURCE_DIR WORK_DIR}
. "$(dirname "$0")/../support/tree-files.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/tree"
tree_files "$tree" | (cd "$tree" && tar --null -T - -c) | tar -x -C "$work/tree" || fail "cannot copy the tree"

# As a newcomer types it: no display, and no make around it (under `make
# test` the outer make's level and flags would reach this one).
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u MAKELEVEL -u MAKEFLAGS -u MFLAGS \
    make -C "$work/tree" --no-print-directory run JOBS=2 2>&1)
status=$?
echo "$output"
build=$work/tree/build

[ -x "$build/app/vantrel" ] || fail "make run built no program (exit code $status)"
objects=$(find "$build" -name '*.o' | wc -l)
built_for_tests=$(cd "$build" && find . \( -name '*.o' -o -type f -perm -u+x \) \
    \( -path './tests/*' -o -path './fuzz/*' -o -path './bench/*' -o -path './vcl/fake/*' \) | sort)
[ -z "$built_for_tests" ] || fail "make run built for the tests: $(head -n 5 <<<"$built_for_tests")"
grep -qx "vantrel: No display .*" <<<"$output" || fail "the program did not start (exit code $status)"
# Each line is make run's own, the program's, or make's note of the
# program's exit code, which without a display is 1.
unexpected=$(grep -vE '^(make run: |vantrel: |make: \*\*\* \[Makefile:[0-9]+: run\] Error 1$)' <<<"$output")
[ -z "$unexpected" ] || fail "make run printed more than its own lines: $(head -n 5 <<<"$unexpected")"

echo "make run built the program from $objects objects, none of a test, fuzz target or benchmark"

grep -qx '    make test-screen-reader' "$tree/README.md" || fail "the README gives no 'make test-screen-reader'"
reader_output=$(env -u MAKELEVEL -u MAKEFLAGS -u MFLAGS \
    make -C "$work/tree" --no-print-directory test-screen-reader JOBS=2 2>&1)
reader_status=$?
tail -n 15 <<<"$reader_output"
! grep -q "No tests were found" <<<"$reader_output" || fail "make test-screen-reader found no test after make run"
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+$' <<<"$reader_output")
[ -n "$summary" ] || fail "make test-screen-reader ran no ctest after make run (exit code $reader_status)"
[ "${summary##* out of }" -ge 1 ] || fail "make test-screen-reader ran no test: $summary"
[ "$reader_status" -eq 0 ] || fail "make test-screen-reader failed after make run: $summary"

echo "PASS: make run built the program alone; after it, make test-screen-reader ran: $summary"
rm -rf "$work"
