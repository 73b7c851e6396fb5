#!/bin/bash
# Builds the main program and the window benchmark and runs it; arguments go
# to bench_window (--lines N  --runs R  --dir FOLDER  --keep).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-compare}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target TovaliDiff bench_window -j3 >/dev/null
export QT_QPA_PLATFORM=offscreen
exec "$build/bin/bench_window" "$@"
