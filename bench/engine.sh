#!/bin/bash
# Builds the engine benchmark and runs it; arguments go to bench_engine
# (--sizes 10000,100000,1000000,10000000  --dir FOLDER  --diff-limit SECONDS
# --repeat N  --keep).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-engine}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_engine -j3 >/dev/null
exec "$build/bin/bench_engine" "$@"
