#!/usr/bin/env bash
# `make run`: builds the program and what it needs, without the tests, and
# starts it. CMake's and the compiler's output goes to a log that is shown
# only when the build fails.
#
#   run.sh BUILD_DIR JOBS
set -euo pipefail
build_dir=${1:?usage: run.sh BUILD_DIR JOBS}
jobs=${2:?usage: run.sh BUILD_DIR JOBS}
log=$build_dir/run-build.log

mkdir -p "$build_dir"
echo "make run: building the program in $build_dir/ (the tests are built by make test)"
# Configured without the tests: they need more packages, and Qt's search for
# its optional parts is no business of the user's.
if ! { cmake -S . -B "$build_dir" --log-level=NOTICE -DVANTREL_BUILD_TESTS=OFF &&
    cmake --build "$build_dir" -j "$jobs" --target vantrel; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "make run: the build failed (the output above is kept in $log)" >&2
    exit 1
fi
echo "make run: starting $build_dir/app/vantrel"
exec "$build_dir/app/vantrel"
