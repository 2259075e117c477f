#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
source "$top/scripts/wine-env.sh"
trap stop_wine_env EXIT
start_wine_env
cd "$build"
# Display tests share one X server with Wine and Mesa, which now and then
# drop a client on an X error; a failed test gets two more tries.
ctest -j "$(nproc)" --output-on-failure --timeout 600 --repeat until-pass:3 "$@"
