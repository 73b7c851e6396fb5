#!/bin/bash
# Builds the engine benchmark and runs it; arguments go to bench_engine
# (--sizes 10000,100000,1000000,10000000  --dir FOLDER  --diff-limit SECONDS
# --repeat N  --keep).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The build folder and job count of scripts/: only the benchmark is built.
build=${TOVALI_BUILD_DIR:-$root/build}
"$root/scripts/setup" --target bench_engine >/dev/null
exec "$build/bin/bench_engine" "$@"
