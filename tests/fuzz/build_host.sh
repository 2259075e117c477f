#!/usr/bin/env bash
# Builds the fuzz targets for this machine (tests/fuzz/host: clang with
# libFuzzer and the sanitizers) into FOLDER and makes each target's seed
# corpus in FOLDER/seeds/TARGET with the outside tools.
#     build_host.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
cmake -S "$here/host" -B "$out" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$out" -j "$(nproc)" >/dev/null
for source in "$here"/targets/*.cpp; do
    name=$(basename "$source" .cpp)
    python3 "$here/make_seeds.py" "$name" "$out/seeds/$name"
done
