#!/bin/bash
# The unattended check on inputs too large for the tests: a single line of
# 1 GB, 10^8 empty lines, 1 GB of random bytes, and a reversed text of 10^7
# lines (a report of about 700 MB, written as it is produced). Each run must
# end by itself with status 0 and stay within a memory bound; a run that does
# not prints MISSED. Prints wall time and peak memory per case (figures are
# noisy on a shared machine). Run before landing a change to the loader, the
# engine or the report; needs about 8 GB of free disk in TMPDIR.
#   bench/hostile.sh [--keep]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake --build "$build" --target TovaliDiff -j2 >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/tovali_hostile_XXXXXX")
[[ "${1:-}" == --keep ]] || trap 'rm -rf "$work"' EXIT
cp "$build/bin/TovaliDiff" "$work/"
printf 'same\r\nold\r\n' >"$work/small.txt"

# Peak memory allowed per case, in MB: the input once or twice and the
# engine's columns, never a copy per line.
run() {
  local name=$1 a=$2 b=$3 limit_mb=$4
  : >"$work/report.txt"
  local sum_a sum_b
  sum_a=$(md5sum <"$a")
  sum_b=$(md5sum <"$b")
  local out status=0
  out=$( { /usr/bin/time -f '%e %M' "$work/TovaliDiff" "texta=$a" "textb=$b" "ret=$work/report.txt" 2>&1 >/dev/null; } 2>&1 ) || status=$?
  local last
  last=$(tail -n 1 <<<"$out")
  local seconds=${last% *} peak_kb=${last#* }
  local verdict=ok
  if ((status != 0)) || ((peak_kb / 1024 > limit_mb)) || [[ $(md5sum <"$a") != "$sum_a" ]] || [[ $(md5sum <"$b") != "$sum_b" ]]; then
    verdict=MISSED
  fi
  printf '%-28s status %d  %7.2f s  %6d MB peak (limit %d)  report %d MB  %s\n' \
    "$name" "$status" "$seconds" $((peak_kb / 1024)) "$limit_mb" $(($(stat -c %s "$work/report.txt") / 1048576)) "$verdict"
}

head -c 1073741824 /dev/zero | tr '\0' 'x' >"$work/line.txt"
run "one 1 GB line" "$work/line.txt" "$work/small.txt" 3072
rm "$work/line.txt"

{ yes '' || true; } | head -n 100000000 >"$work/empty.txt"
run "10^8 empty lines" "$work/empty.txt" "$work/small.txt" 3072
rm "$work/empty.txt"

head -c 1073741824 /dev/urandom >"$work/random.bin"
run "1 GB of random bytes" "$work/random.bin" "$work/small.txt" 4096
rm "$work/random.bin"

seq 1 10000000 | sed 's/^/line number /' >"$work/forward.txt"
tac "$work/forward.txt" >"$work/reversed.txt"
run "10^7 lines against reversed" "$work/forward.txt" "$work/reversed.txt" 3072
