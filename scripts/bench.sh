#!/usr/bin/env bash
# Builds and runs every benchmark program (bench_*.exe) under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
source "$top/scripts/wine-env.sh"
trap stop_wine_env EXIT
start_wine_env
cd "$build/bin"
for b in bench_*.exe; do
    [ -e "$b" ] || continue
    echo "== $b"
    wine "$b" "$@" </dev/null
done
