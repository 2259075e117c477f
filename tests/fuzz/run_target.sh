#!/usr/bin/env bash
# Runs one fuzz target built by build_host.sh.
#     run_target.sh FOLDER TARGET check RUNS
#         a bounded run from the seeds (a fresh corpus, a fixed seed), then
#         every saved crashing input of tests/fuzz/regressions/TARGET once;
#     run_target.sh FOLDER TARGET fuzz SECONDS CORPUS CRASHES
#         fuzzes for SECONDS, growing CORPUS; crashing, hanging and
#         exhausting inputs land in CRASHES and the run goes on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1 name=$2 mode=$3
program=$out/fuzz_$name
seeds=$out/seeds/$name
# An input that takes 20 s is a hang; 2 GB is the most a 32-bit process has.
limits=(-timeout=20 -rss_limit_mb=2048)
case $mode in
check)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/corpus"
    "$program" "${limits[@]}" -runs="$4" -seed=1 -artifact_prefix="$work/" "$work/corpus" "$seeds"
    regressions=("$here/regressions/$name"/*)
    if [ -e "${regressions[0]}" ]; then
        "$program" "${limits[@]}" "${regressions[@]}"
    fi
    ;;
fuzz)
    corpus=$5 crashes=$6
    mkdir -p "$corpus" "$crashes"
    "$program" "${limits[@]}" -max_total_time="$4" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -artifact_prefix="$crashes/" "$corpus" "$seeds"
    ;;
*)
    echo "run_target.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
