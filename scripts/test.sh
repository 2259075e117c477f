#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/build.sh"
source "$top/scripts/wine-env.sh"
trap stop_wine_env EXIT
start_wine_env
cd "$build"
# What a killed test left of its own Wine world.
rm -rf "$build/worlds"
# A failed test gets two more tries, and the tests that needed one are named
# at the end: none should.
log=$build/ctest-output.log
# The tests in Wine worlds of their own (tessel_own_world, label "world")
# take a world slot each: one per two cores, since a game or display run
# keeps more than a core busy under emulation, and more at once only slows
# each down.  Two or three cores are the exception: one world at a time
# leaves a fifth of them idle (the runs wait for Wine, for the host's key
# and picture commands), and two at a time finish sooner, but only without
# the other tests beside them (with those, each game run took two and a
# half to three and a half times as long); so there the other tests run
# first and the world tests after them, two at a time, and last, on their
# own, those labelled "alone" (too slow beside another game run).
cores=$(nproc)
slots=$(( cores / 2 > 1 ? cores / 2 : 1 ))
phases=("")
if [ "$cores" -le 3 ]; then
    slots=2
    phases=("-LE world" "-L world -LE alone" "-L alone")
fi
cat > "$build/ctest-resources.json" <<JSON
{"version": {"major": 1, "minor": 0},
 "local": [{"worlds": [{"id": "0", "slots": $slots}]}]}
JSON
: > "$log"
status=0
set +e
for phase in "${phases[@]}"; do
    # Twice as many tests as cores: much of a test's time is spent waiting
    # (for Wine to start, for sound and frames to play).
    # shellcheck disable=SC2086  # the phase is two words or none
    ctest -j "$(( cores * 2 ))" --resource-spec-file "$build/ctest-resources.json" \
          --output-on-failure --timeout 600 --repeat until-pass:3 $phase "$@" 2>&1 | tee -a "$log"
    result=${PIPESTATUS[0]}
    [ "$result" -ne 0 ] && status=$result
done
set -e
retried=$(grep -E 'Test +#[0-9]+: .* Passed' "$log" | sed -n 's/.*Test *#[0-9]*: \([^ ]*\).*/\1/p' |
          while read -r name; do
              [ "$(grep -cE "Test +#[0-9]+: $name .*\*\*\*(Failed|Timeout|Exception)" "$log")" -gt 0 ] && echo "$name"
          done || true)
if [ -n "$retried" ]; then
    echo "Passed only after another try:"
    echo "$retried" | sed 's/^/    /'
fi
exit "$status"
