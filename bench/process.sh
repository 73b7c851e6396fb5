#!/bin/bash
# Builds the main program and the whole-process benchmark and runs it: the
# unattended check against GNU diff, A B A B, warm and cold. Arguments go to
# bench_process (--sizes 100000,1000000,10000000  --pairs P  --cold SECONDS
# --dir FOLDER  --keep).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOVALI_BUILD_DIR:-$root/build}
# The build folder and job count of scripts/: only what runs is built.
"$root/scripts/setup" --target TovaliDiff --target bench_process >/dev/null
export QT_QPA_PLATFORM=offscreen
exec "$build/bin/bench_process" --exe "$build/bin/TovaliDiff" "$@"
