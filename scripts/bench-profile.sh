#!/usr/bin/env bash
# Instruction counts of one refresh of the real window (offscreen, eight
# interfaces from a scripted table), by function, from callgrind: stable from
# run to run, unlike times on a shared machine.
# Usage: scripts/bench-profile.sh BUILD_DIR [REFRESHES]
set -euo pipefail

build_dir=${1:-build-bench}
refreshes=${2:-200}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

for mode in scripted idle; do
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no \
        --callgrind-out-file="$out/$mode.out" \
        "$build_dir/bench/refresh_profile" "$mode" "$refreshes" 2>"$out/$mode.log" >"$out/$mode.txt"
    total=$(callgrind_annotate "$out/$mode.out" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
    echo "== $mode table: $(cat "$out/$mode.txt")"
    echo "   instructions per refresh (Button1Click and the paint it causes): $((total / refreshes))"
    echo "   inclusive share of the top functions:"
    callgrind_annotate --inclusive=yes --threshold=100 "$out/$mode.out" 2>/dev/null |
        awk -v n="$refreshes" '/^ *[0-9,]+ +\(/ {
            count = $1; gsub(",", "", count)
            line = $0; sub(/^ *[0-9,]+ +\([^)]*\) +/, "", line); sub(/ \[.*$/, "", line)
            if (shown++ < 40) printf "   %10d  %s\n", count / n, substr(line, 1, 110)
        }'
done
