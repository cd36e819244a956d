#!/usr/bin/env bash
# A long fuzzing campaign that starts from the committed seeds and adds to
# them: each target runs until it has made RUNS executions or spent SECONDS,
# all targets side by side, each at low priority so that builds beside it
# keep theirs. Then the inputs that reach new code are merged into
# fuzz/corpus/<target>/ and a table shows each target's executions, time,
# coverage, features and seeds before and after.
#
#   long-campaign.sh <fuzzer dir> <work dir> <runs> <seconds> <target>...
#
# The sanitizers' options come from the environment (the Makefile's
# SAN_ENV). A crashing input lands in fuzz/regressions/<target>/, where the
# suite replays it, and the campaign then exits with 1.
set -u

if [ $# -lt 5 ]; then
    echo "usage: $0 <fuzzer dir> <work dir> <runs> <seconds> <target>..." >&2
    exit 2
fi
fuzzer_dir=$1 work_dir=$2 runs=$3 seconds=$4
shift 4
targets=("$@")
source_dir=$(cd "$(dirname "$0")" && pwd)

# "cov ft" that the target reaches over a corpus, read by running it once.
reach() {
    "$fuzzer_dir/$1_fuzzer" -runs=0 "$2" 2>&1 |
        sed -nE 's/.*INITED cov: ([0-9]+) ft: ([0-9]+).*/\1 \2/p' | tail -n 1
}

# A value libFuzzer's -print_final_stats=1 wrote into the target's log.
final_stat() {
    sed -nE "s/^stat::$2: *([0-9]+)/\1/p" "$work_dir/$1.log" | tail -n 1
}

count_files() {
    find "$1" -type f | wc -l
}

# libFuzzer's crash-, leak-, timeout- and oom- inputs; a slow unit is noted
# in the log and fuzzing goes on.
count_faults() {
    find "$1" -type f ! -name 'slow-unit-*' ! -name README.md | wc -l
}

# One target's run: its log, its wall time and its status in the work dir.
# At low priority on a busy machine a quick input can wait seconds for a
# core, so only a minute's wait counts as a slow input.
run_target() {
    local target=$1 started
    started=$(date +%s)
    nice -n 15 "$fuzzer_dir/${target}_fuzzer" "$work_dir/$target" "$source_dir/corpus/$target" \
        -runs="$runs" -max_total_time="$seconds" -print_final_stats=1 -report_slow_units=60 \
        -artifact_prefix="$source_dir/regressions/$target/" >"$work_dir/$target.log" 2>&1
    echo $? >"$work_dir/$target.status"
    echo $(($(date +%s) - started)) >"$work_dir/$target.seconds"
}

for target in "${targets[@]}"; do
    [ -x "$fuzzer_dir/${target}_fuzzer" ] || { echo "no fuzzer $fuzzer_dir/${target}_fuzzer" >&2; exit 2; }
done

declare -A reach_before seeds_before crashes_before
for target in "${targets[@]}"; do
    rm -rf "${work_dir:?}/$target"
    mkdir -p "$work_dir/$target" "$source_dir/regressions/$target"
    reach_before[$target]=$(reach "$target" "$source_dir/corpus/$target")
    seeds_before[$target]=$(count_files "$source_dir/corpus/$target")
    crashes_before[$target]=$(count_faults "$source_dir/regressions/$target")
done

# All at once: the cores are shared among them, and one that reaches its
# executions first leaves its share to the others.
echo "fuzz-long: ${targets[*]}, each up to $runs executions or $seconds s, on $(nproc) cores" \
    "from $(date -u '+%F %H:%M:%S') UTC (logs in $work_dir)"
for target in "${targets[@]}"; do
    run_target "$target" &
done
wait

status=0
for target in "${targets[@]}"; do
    "$fuzzer_dir/${target}_fuzzer" -merge=1 "$source_dir/corpus/$target" "$work_dir/$target" \
        >"$work_dir/$target.merge.log" 2>&1 || { echo "fuzz-long: $target: merge failed" >&2; status=1; }
done

printf '%-8s %11s %7s %8s %8s %-13s %-15s %-11s %s\n' target executions seconds "exec/s" \
    "peak MB" coverage features seeds crashes
for target in "${targets[@]}"; do
    executions=$(final_stat "$target" number_of_executed_units)
    elapsed=$(cat "$work_dir/$target.seconds")
    read -r cov_before ft_before <<<"${reach_before[$target]}"
    read -r cov_after ft_after <<<"$(reach "$target" "$source_dir/corpus/$target")"
    crashes=$(($(count_faults "$source_dir/regressions/$target") - crashes_before[$target]))
    printf '%-8s %11s %7s %8s %8s %-13s %-15s %-11s %s\n' "$target" "${executions:-?}" "$elapsed" \
        "$(( ${executions:-0} / (elapsed > 0 ? elapsed : 1) ))" "$(final_stat "$target" peak_rss_mb)" \
        "$cov_before -> $cov_after" "$ft_before -> $ft_after" \
        "${seeds_before[$target]} -> $(count_files "$source_dir/corpus/$target")" "$crashes"
    if [ "$(cat "$work_dir/$target.status")" != 0 ] || [ "$crashes" -ne 0 ]; then
        echo "fuzz-long: $target stopped on a fault: see $work_dir/$target.log" >&2
        status=1
    fi
done
exit $status
