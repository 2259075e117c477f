#!/usr/bin/env bash
# Fuzzes every parser of outside data (or the targets named) for SECONDS
# each (default 300), one after another.  Corpora grow in build/fuzz/corpus;
# crashing inputs are kept in build/fuzz/crashes/TARGET: once mended, copy
# one there into tests/fuzz/regressions/TARGET, whose inputs the tests replay.
#     bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
seconds=${1:-300}
shift || true
bash "$top/scripts/setup.sh"
bash "$top/tests/fuzz/build_host.sh" "$build/fuzz-host"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$top"/tests/fuzz/targets/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi
mkdir -p "$build/fuzz"
for name in "${targets[@]}"; do
    echo "fuzz: $name for $seconds s"
    bash "$top/tests/fuzz/run_target.sh" "$build/fuzz-host" "$name" fuzz "$seconds" \
        "$build/fuzz/corpus/$name" "$build/fuzz/crashes/$name" >"$build/fuzz/$name.log" 2>&1 || true
    found=$(find "$build/fuzz/crashes/$name" -type f | wc -l)
    echo "fuzz: $name: $(grep -Eo 'cov: [0-9]+' "$build/fuzz/$name.log" | tail -1), $found kept in build/fuzz/crashes/$name"
done
