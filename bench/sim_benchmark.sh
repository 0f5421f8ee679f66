#!/usr/bin/env bash
# The simulator's benchmark: the pocket workload of bench/make_program (its largest, about
# 400,000 CL points) swept by vorlsim on 4 threads over a 2000 x 2000 grid, the median of 3 runs,
# against the goal of a million CL points in under a second (points per second at least 1M);
# the same on a 1000 x 1000 grid, for the growth with the cells (at most 4.4 times for 4 times
# the cells); and the peak memory (under 32 MB: the 16 MB field and little else).
#
#   bash bench/sim_benchmark.sh [build-folder]     (default build-bench, Release -O2)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build "$build" -j6 --target vorlsec1 vorlsec2 vorlsim >/dev/null
mkdir -p "$build/bench"
for tool in make_program count_cl_points; do
  "${CXX:-g++}" -std=c++20 -O2 -Wall -Wextra -o "$build/bench/$tool" "bench/$tool.cpp"
done
bin=$(cd "$build/bin" && pwd) tools=$(cd "$build/bench" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-simbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$tools/make_program" pocket 149 pocket.src >/dev/null
"$bin/vorlsec1" pocket.src >/dev/null && "$bin/vorlsec2" pocket.PRO >/dev/null
points=$("$tools/count_cl_points" pocket.CLF | sed -n 's/.*motion_points=\([0-9]*\).*/\1/p')
# The pockets lie within X -400 .. 1300, Y -400 .. 1350: a square stock over them.
stock=-450,-450,-20,1350,1350,0
status=0
run() { # grid: the median wall time of 3 runs, and the peak memory
  local grid=$1 times=() peak=0
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o time.txt "$bin/vorlsim" pocket.CLF --threads 4 --no-picture --stock "$stock" --grid "$grid" >run.out
    read -r seconds kb <time.txt
    times+=("$seconds")
    [ "$kb" -gt "$peak" ] && peak=$kb
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
  echo "$median $peak"
}
read -r fine fine_kb < <(run 0.9)
read -r coarse coarse_kb < <(run 1.8)
rate=$(awk -v p="$points" -v s="$fine" 'BEGIN { printf "%d", p / s }')
growth=$(awk -v a="$fine" -v b="$coarse" 'BEGIN { printf "%.2f", a / b }')
echo "pocket: $points CL points; 2000 x 2000 cells: $fine s, $rate points/s, peak $((fine_kb / 1024)) MB"
echo "pocket: 1000 x 1000 cells: $coarse s; 4 times the cells take $growth times as long"
[ "$rate" -ge 1000000 ] || { echo "MISSED: under 1M points/s"; status=1; }
awk -v g="$growth" 'BEGIN { exit !(g <= 4.4) }' || { echo "MISSED: grows faster than the cells"; status=1; }
[ "$fine_kb" -lt $((32 * 1024)) ] || { echo "MISSED: peak memory $((fine_kb / 1024)) MB"; status=1; }
exit $status
