#!/usr/bin/env bash
# Fuzzes every parser of outside data (or the targets named) for SECONDS
# each (default 300), one after another: the host targets of
# tests/fuzz/targets, the save checker's loop (check_save) and the Wine
# mutation loops (wine_wave, wine_par, wine_fra, wine_data_block,
# wine_save, wine_config, wine_tmd).  Corpora grow in build/fuzz/corpus;
# crashing inputs are kept in build/fuzz/crashes/TARGET: once mended, copy
# one into tests/fuzz/regressions/TARGET, whose inputs the tests replay.
#     bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
seconds=${1:-300}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$top"/tests/fuzz/targets/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
    targets+=(check_save wine_wave wine_par wine_fra wine_data_block wine_save wine_config wine_tmd)
fi
# The Wine loops' test suites.
declare -A suites=([wine_wave]=WaveMutations [wine_par]=ScriptFileMutations [wine_fra]=FrameFileMutations
                   [wine_data_block]=DataBlockMutations [wine_save]=SaveFileMutations
                   [wine_config]=ConfigurationMutations [wine_tmd]=TmdMutations)
declare -A programs=([wine_wave]=fuzz_loop_tests [wine_par]=fuzz_loop_tests [wine_fra]=fuzz_loop_tests
                     [wine_data_block]=fuzz_game_loop_tests [wine_save]=fuzz_game_loop_tests
                     [wine_config]=fuzz_config_loop_tests [wine_tmd]=runtime_model_tests)

bash "$top/scripts/build.sh"
bash "$top/tests/fuzz/build_host.sh" "$build/fuzz-host"
mkdir -p "$build/fuzz"
for name in "${targets[@]}"; do
    echo "fuzz: $name for $seconds s"
    crashes=$build/fuzz/crashes/$name
    mkdir -p "$crashes"
    log=$build/fuzz/$name.log
    case $name in
    check_save)
        python3 "$top/tests/fuzz/check_save_loop.py" "$build/game-cd/saves" --seconds "$seconds" "$crashes" \
            >"$log" 2>&1 || true
        ;;
    wine_*)
        (
            source "$top/scripts/wine-env.sh"
            trap stop_wine_env EXIT
            start_wine_env
            cd "$build/bin"
            FUZZ_SECONDS=$seconds FUZZ_CRASH_FOLDER="Z:${crashes//\//\\}" FUZZ_SEED=$RANDOM \
                wine "${programs[$name]}.exe" --gtest_filter="${suites[$name]}.*"
        ) >"$log" 2>&1 || true
        # The input a loop was at when its process ended stays only then.
        grep -q '^\[  PASSED  \] [1-9]' "$log" && rm -f "$crashes/$name-current"
        ;;
    *)
        bash "$top/tests/fuzz/run_target.sh" "$build/fuzz-host" "$name" fuzz "$seconds" \
            "$build/fuzz/corpus/$name" "$crashes" >"$log" 2>&1 || true
        ;;
    esac
    echo "fuzz: $name: $(find "$crashes" -type f | wc -l) kept in $crashes (log $log)"
done
