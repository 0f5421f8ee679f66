#!/usr/bin/env bash
# Plotter benchmark: one motion of a million points, plotted headless to a PNG.
#
#   bash bench/plotter_benchmark.sh [build-folder]     (default: build, built RelWithDebInfo)
#
# Writes the CL file with clmake (a spiral of 1,000,000 points in 11,765 records of 85 points,
# segments of a few pixels), then times ORBISCO from start to its return code, plain and with the
# cutter's band (/CU1). The aim is under 2 seconds on a current machine, and the band within 5
# times the plain plot.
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
# plot <label> [options]: the seconds of one headless plot, printed and kept in $seconds.
plot() {
  local label=$1; shift
  rm -f PPLOT1.PNG
  local start end
  start=$(date +%s.%N)
  printf '\n' | VORL_DISPLAY=headless "$bin/ORBISCO" million.CLF "$@" >console.txt
  end=$(date +%s.%N)
  [ -s PPLOT1.PNG ] || { echo "no picture written"; exit 1; }
  grep -q "LOWER  LEFT CORNER" console.txt || { echo "no end-of-plot report"; exit 1; }
  seconds=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
  echo "ORBISCO, 1,000,000 motion points headless to PNG, $label: $seconds s"
}
plot "plain"
plain=$seconds
# The cutter's band: a cutter of 1 is a circle of 32 pixels' radius at every point.
plot "with the band of a cutter of 1 (/CU1)" /CU1
awk -v p="$plain" -v b="$seconds" 'BEGIN { printf "the band costs %.1f times a plain plot (the aim: 5)\n", b / p }'
