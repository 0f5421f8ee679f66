#!/usr/bin/env bash
# vorldxf's reading of a large drawing against the DXF library's own:
#
#   bash bench/dxf_reader_benchmark.sh [--runs N] [--entities N] [build-folder]
#
# Builds vorldxf in Release in build-bench (or the folder given) and bench/dxflib_alone.cpp, the
# library reading the same drawing into an adapter that keeps nothing. The drawing (made by awk)
# holds N LINEs (a million by default) on layer PART and 100 on layer OUTLINE; vorldxf reads it
# whole and keeps layer OUTLINE (--layer OUTLINE). The median wall time of N runs (3 by
# default) and the largest peak memory that /usr/bin/time reports count. Targets: vorldxf within
# 1.2 times the library's time, and its peak memory below twice the drawing's size. Exit
# status 1 when a target is missed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3 entities=1000000 build=build-bench
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --entities) entities=$2; shift 2 ;;
    -*) echo "usage: bash bench/dxf_reader_benchmark.sh [--runs N] [--entities N] [build-folder]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done
time_limit_ratio=1.2
memory_limit_ratio=2

[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 --target vorldxf >/dev/null
work=$build/bench/dxf
mkdir -p "$work"
g++ -std=c++20 -O2 -ffp-contract=off bench/dxflib_alone.cpp -o "$work/dxflib_alone" $(pkg-config --cflags --libs dxflib)

drawing=$work/million.dxf
awk -v n="$entities" 'BEGIN {
  print "0\nSECTION\n2\nENTITIES"
  for (i = 0; i < n; i++)
    printf "0\nLINE\n5\n%X\n8\nPART\n10\n%d.25\n20\n%d.5\n30\n0.0\n11\n%d.75\n21\n%d.125\n31\n0.0\n", i + 256, i % 1000, i / 1000, i % 1000 + 1, i / 1000
  for (i = 0; i < 100; i++)
    printf "0\nLINE\n8\nOUTLINE\n10\n%d\n20\n-10\n30\n0\n11\n%d\n21\n-10\n31\n0\n", i, i + 1
  print "0\nENDSEC\n0\nEOF"
}' >"$drawing"
size_kb=$(( $(stat -c %s "$drawing") / 1024 ))

# Median wall time in seconds and largest peak memory in KB of N runs of a command.
measure() {
  local times=() peak=0 line
  for ((r = 0; r < runs; r++)); do
    /usr/bin/time -o "$work/time.txt" -f "%e %M" "$@" >/dev/null 2>&1
    line=$(tail -n 1 "$work/time.txt")
    times+=("${line% *}")
    [ "${line#* }" -gt "$peak" ] && peak=${line#* }
  done
  printf '%s %s\n' "$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")" "$peak"
}

# The outputs must be the geometry of layer OUTLINE.
"$build/bin/vorldxf" --layer OUTLINE "$drawing" -o "$work/outline.src"
lines=$(grep -c '^LIN/' "$work/outline.src")
[ "$lines" -eq 100 ] || { echo "vorldxf wrote $lines lines of layer OUTLINE, not 100" >&2; exit 1; }

read -r library_s library_kb < <(measure "$work/dxflib_alone" "$drawing")
read -r ours_s ours_kb < <(measure "$build/bin/vorldxf" --layer OUTLINE "$drawing" -o "$work/outline.src")
status=0
verdict() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }' && echo met || { echo MISSED; status=1; }; }
time_ok=$(verdict "$ours_s" "$(awk -v s="$library_s" -v r=$time_limit_ratio 'BEGIN { print s * r }')")
memory_ok=$(verdict "$ours_kb" $((size_kb * memory_limit_ratio)))
printf '| Drawing | %d entities, %d KB |\n' $((entities + 100)) "$size_kb"
printf '| DXF library alone | %s s, %d KB |\n' "$library_s" "$library_kb"
printf '| vorldxf --layer OUTLINE | %s s (%s x the library: %s), %d KB (%s x the drawing: %s) |\n' \
  "$ours_s" "$(awk -v a="$ours_s" -v b="$library_s" 'BEGIN { printf "%.2f", a / b }')" "$time_ok" \
  "$ours_kb" "$(awk -v a="$ours_kb" -v b="$size_kb" 'BEGIN { printf "%.2f", a / b }')" "$memory_ok"
exit $status
