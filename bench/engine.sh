#!/bin/bash
# Builds the engine benchmark and runs it; arguments go to bench_engine
# (--sizes 10000,100000,1000000,10000000  --dir FOLDER  --diff-limit SECONDS
# --repeat N  --keep).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-engine}
# A new build folder needs only the core; an existing one keeps its parts.
core=()
[ -f "$build/CMakeCache.txt" ] || core=(-DTOVALI_CORE_ONLY=ON)
cmake -S "$root" -B "$build" "${core[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_engine -j2 >/dev/null
exec "$build/bin/bench_engine" "$@"
