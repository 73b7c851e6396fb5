#!/bin/bash
# Builds the main program and the window benchmark and runs it on the
# 1,000,000-line pair of the engine's benchmark (made with bench_engine when
# it is not there yet). Arguments go to bench_window (--runs R  --dir FOLDER
# --keep, --sort or --memory for one measure alone); --lines N or --pair A B
# replace that pair.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOVALI_BUILD_DIR:-$root/build}
pairs=${PAIR_DIR:-/tmp/tovali_bench_engine}
# The build folder and job count of scripts/: only what runs is built.
"$root/scripts/setup" --target TovaliDiff --target bench_window --target bench_engine >/dev/null
export QT_QPA_PLATFORM=offscreen
if [[ " $* " == *" --lines "* || " $* " == *" --pair "* ]]; then
  exec "$build/bin/bench_window" "$@"
fi
a=$pairs/1000000_a.txt
b=$pairs/1000000_edited.txt
if [[ ! -f "$a" || ! -f "$b" ]]; then
  mkdir -p "$pairs"
  "$build/bin/bench_engine" --dir "$pairs" --sizes 1000000 --repeat 1 --diff-limit 1 --keep >/dev/null
fi
exec "$build/bin/bench_window" --pair "$a" "$b" "$@"
