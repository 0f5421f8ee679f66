#!/usr/bin/env bash
# Plotter benchmark: one motion of a million points, plotted headless to a PNG.
#
#   bash bench/plotter_benchmark.sh [build-folder]     (default: build, built RelWithDebInfo)
#
# Writes the CL file with clmake (a spiral of 1,000,000 points in 11,765 records of 85 points,
# segments of a few pixels), then times ORBISCO from start to its return code. The aim is under
# 2 seconds on a current machine.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -x "$build/bin/ORBISCO" ] || [ ! -x "$build/bin/clmake" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target ORBISCO clmake >/dev/null
fi
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '1 2 36 "ONE MILLION POINTS\\n"\n1 5 3 0.2 0 -5\n!spiral 2 1000000\n3 2 35\n' >million.txt
"$bin/clmake" million.txt million.CLF
echo "CL file: $(stat -c %s million.CLF) bytes"
start=$(date +%s.%N)
printf '\n' | VORL_DISPLAY=headless "$bin/ORBISCO" million.CLF >console.txt
end=$(date +%s.%N)
[ -s PPLOT1.PNG ] || { echo "no picture written"; exit 1; }
grep -q "LOWER  LEFT CORNER" console.txt || { echo "no end-of-plot report"; exit 1; }
awk -v s="$start" -v e="$end" 'BEGIN { printf "ORBISCO, 1,000,000 motion points headless to PNG: %.3f s\n", e - s }'
