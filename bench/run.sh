#!/usr/bin/env bash
# Benchmarks: large generated part programs through Section 1, Section 2, the post processor and
# the plotter, with
# the wall time, peak memory and throughput of every stage against the targets, and the check
# that ten times the statements take at most eleven times as long.
#
#   bash bench/run.sh [--runs N] [--markdown FILE] [--keep] [build-folder]
#
# Builds vorlsec1, vorlsec2 and ORBISCO in Release (-O2) in build-bench (or the folder given),
# writes the programs with bench/make_program into <build>/bench/work, and runs every stage N
# times (default 3), keeping the median wall time and the largest peak memory that
# /usr/bin/time -v reports. Section 1 and Section 2 write their listings to files; the plotter
# draws headless into PPLOT1.PNG at the scale it recommends. Exit status 1 when a target is
# missed. --markdown also writes the result table to FILE; --keep keeps the work folder.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=3 markdown="" keep=0 build=build-bench
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --markdown) markdown=$(realpath -m "$2"); shift 2 ;;
    --keep) keep=1; shift ;;
    -*) echo "usage: bash bench/run.sh [--runs N] [--markdown FILE] [--keep] [build-folder]" >&2; exit 2 ;;
    *) build=$1; shift ;;
  esac
done

# Targets.
section1_rate=200000      # statements per second
section2_rate=2000000     # CL points per second, listing included
plot_seconds_per_million=2
post_seconds_per_million=1
post_arc_rate=5000000     # CL points per second on the arcs workload: one block an arc
peak_limit_kb=$((32 * 1024))
linear_limit=11           # 3,000 to 30,000 statements: time within 11 times
copy_rate=20000           # copy statements per second, listing included

if [ ! -x /usr/bin/time ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null
  else
    echo "/usr/bin/time is missing: sudo apt-get install time" >&2
    exit 1
  fi
fi

echo "Building in $build (Release, -O2) ..."
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorlsec1 vorlsec2 ORBISCO vorlpost >/dev/null
mkdir -p "$build/bench"
for tool in make_program count_cl_points; do
  "${CXX:-g++}" -std=c++20 -O2 -Wall -Wextra -o "$build/bench/$tool" "bench/$tool.cpp"
done
bin=$(cd "$build/bin" && pwd)
tools=$(cd "$build/bench" && pwd)
work="$tools/work"
rm -rf "$work"
mkdir -p "$work"
[ "$keep" -eq 1 ] || trap 'rm -rf "$work"' EXIT
cd "$work"
export VORL_DISPLAY=headless
unset DISPLAY WAYLAND_DISPLAY

# measure <stdin> <stdout> command...: sets seconds (the median of the runs) and peak_kb (the
# largest). The median, not the fastest: one lucky run on a loaded machine proves nothing.
measure() {
  local input=$1 output=$2
  shift 2
  local run start end kb
  local -a times=()
  peak_kb=0
  for ((run = 0; run < runs; run++)); do
    start=$(date +%s%N)
    if ! /usr/bin/time -v -o time.txt "$@" <"$input" >"$output" 2>&1; then
      echo "failed: $* (see $output)" >&2
      tail -5 "$output" >&2
      exit 1
    fi
    end=$(date +%s%N)
    times+=($((end - start)))
    kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt)
    if [ "$kb" -gt "$peak_kb" ]; then peak_kb=$kb; fi
  done
  seconds=$(printf '%s\n' "${times[@]}" | sort -n |
    awk '{ t[NR] = $1 } END { m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2; printf "%.4f", m / 1e9 }')
}

no_errors() { grep -Eq '^ \*\*\*\* +0 ERRORS \*\*\*\*$' "$1"; }

rows=()
missed=()
# row <workload> <stage> <work> <rate> <unit> <target text> <verdict>
row() {
  local peak_mb
  peak_mb=$(awk -v kb="$peak_kb" 'BEGIN { printf "%.1f", kb / 1024 }')
  rows+=("| $1 | $2 | $3 | $seconds | $peak_mb | $4 $5 | $6 | $7 |")
  printf '%-8s %-10s %12s %9s s %7s MB %14s %-6s %-22s %s\n' "$1" "$2" "$3" "$seconds" "$peak_mb" "$4" "$5" "$6" "$7"
  if [ "$peak_kb" -ge "$peak_limit_kb" ]; then missed+=("$1 $2: peak memory ${peak_mb} MB"); fi
}

# judge <rate> <target rate> <what>: sets ok to met or MISSED, and notes a miss.
judge() {
  if awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; then ok=met; else ok=MISSED; missed+=("$3"); fi
}

# judged_row <judged?> <target rate> <workload> <stage> <work> <rate> <unit>: the row, judged
# against the target rate when asked.
judged_row() {
  local ok
  if [ "$1" = yes ]; then
    judge "$6" "$2" "$3 $4: $6 $7"
    row "$3" "$4" "$5" "$6" "$7" ">= $2 $7" "$ok"
  else
    row "$3" "$4" "$5" "$6" "$7" "-" "-"
  fi
}

rate_of() { awk -v n="$1" -v s="$seconds" 'BEGIN { printf "%.0f", (s > 0 ? n / s : 0) }'; }

declare -A section1_seconds section2_seconds

# bench <label> <kind> <statements> <section 1 target?> <section 2 target?> <plot target?> <post target?>
bench() {
  local label=$1 kind=$2 statements=$3 target1=$4 target2=$5 target3=$6 target4=${7:-no}
  local source="$label.src" summary points rate ok
  summary=$("$tools/make_program" "$kind" "$statements" "$source")
  echo "-- $label: $summary"
  # A kind may stop a few statements short of the count asked for (a contouring pass is whole).
  statements=$(sed -n 's/.* statements=\([0-9]*\) .*/\1/p' <<<"$summary")

  measure /dev/null "$label.sec1.txt" "$bin/vorlsec1" "$source"
  no_errors "$label.sec1.txt" || { echo "Section 1 reported errors on $label" >&2; grep -m5 'ERROR #' "$label.sec1.txt" >&2; exit 1; }
  section1_seconds[$label]=$seconds
  rate=$(rate_of "$statements")
  judged_row "$target1" "$section1_rate" "$label" "Section 1" "$statements" "$rate" stmt/s

  measure /dev/null "$label.sec2.txt" "$bin/vorlsec2" "$label.PRO"
  no_errors "$label.sec2.txt" || { echo "Section 2 reported errors on $label" >&2; grep -m5 'ERROR #' "$label.sec2.txt" >&2; exit 1; }
  section2_seconds[$label]=$seconds
  points=$("$tools/count_cl_points" "$label.CLF" | sed 's/.*motion_points=\([0-9]*\).*/\1/')
  rate=$(rate_of "$points")
  if [ "$target2" = yes ]; then
    judge "$rate" "$section2_rate" "$label Section 2: $rate CL points/s"
    row "$label" "Section 2" "$points" "$rate" "pt/s" ">= $section2_rate pt/s" "$ok"
  else
    # A point-to-point program: one statement, one record, one point; its rate is statements'.
    row "$label" "Section 2" "$points" "$rate" "pt/s" "-" "($(rate_of "$statements") stmt/s)"
  fi

  # The post processor: the CL data to G-code for LinuxCNC, the points of a circle merged into
  # one block an arc. "arc": the arcs workload's own target, a distance check a point.
  measure /dev/null "$label.post.txt" "$bin/vorlpost" --feed 1000 --output "$label.ngc" "$label.CLF"
  rate=$(rate_of "$points")
  if [ "$target4" = arc ]; then
    judge "$rate" "$post_arc_rate" "$label post: $rate points/s"
    row "$label" "post" "$points" "$rate" "pt/s" ">= $post_arc_rate pt/s" "$ok"
  elif [ "$target4" = yes ]; then
    judge "$rate" "$((1000000 / post_seconds_per_million))" "$label post: $rate points/s"
    row "$label" "post" "$points" "$rate" "pt/s" "1M pt < ${post_seconds_per_million} s" "$ok"
  else
    row "$label" "post" "$points" "$rate" "pt/s" "-" "-"
  fi
  rm -f "$label.ngc"

  # The plot fitted to the part: the translation and scales that a first plot recommends.
  local options
  printf '\n' >answer.txt
  "$bin/ORBISCO" "$label.CLF" <answer.txt >"$label.plot.txt" 2>&1
  options=$(awk '/RECOMMENDED TRANSLATION:/ { px = -$3; py = -$4 }
                 /RECOMMENDED SCALE/ { sx = $4; sy = $5 }
                 END { if (sx > 0 && sy > 0) printf "/PX%.3f /PY%.3f /SX%.5f /SY%.5f", px, py, sx, sy }' "$label.plot.txt")
  # shellcheck disable=SC2086 # the options are separate arguments
  measure answer.txt "$label.plot.txt" "$bin/ORBISCO" "$label.CLF" $options
  grep -q "LOWER  LEFT CORNER" "$label.plot.txt" || { echo "the plotter did not finish $label" >&2; exit 1; }
  rate=$(rate_of "$points")
  if [ "$target3" = yes ]; then
    judge "$rate" "$((1000000 / plot_seconds_per_million))" "$label plotter: $rate points/s"
    row "$label" "plotter" "$points" "$rate" "pt/s" "1M pt < ${plot_seconds_per_million} s" "$ok"
  else
    row "$label" "plotter" "$points" "$rate" "pt/s" "-" "-"
  fi
  # The listings and CL files run to hundreds of megabytes: one workload's at a time.
  [ "$keep" -eq 1 ] || rm -f "$label".*.txt "$label.CLF" PPLOT*.PNG
}

echo "Peak memory target: under $((peak_limit_kb / 1024)) MB for every stage."
printf '%-8s %-10s %12s %11s %10s %21s %-22s %s\n' workload stage work wall peak throughput target result
#     label      kind     statements  S1  S2  plot post
bench points     points   30000       yes no  no   no
bench points3k   points   3000        no  no  no   no
bench canon      canon    30000       yes no  no   no
bench contour    contour  8400        no  yes yes  yes
bench arcs       arcs     1340        no  yes yes  arc
bench helix      helix    670         no  yes yes  yes
bench pocket     pocket   140         no  yes no   yes

# Copy statements: each one finds its block in the CL data file. Judged in copies a second, and
# by growth: ten times the copies may take at most eleven times as long.
declare -A copy_seconds
bench_copy() {
  local label=$1 statements=$2 target=$3 summary copies rate ok
  summary=$("$tools/make_program" copy "$statements" "$label.src")
  echo "-- $label: $summary"
  statements=$(sed -n 's/.* statements=\([0-9]*\) .*/\1/p' <<<"$summary")
  "$bin/vorlsec1" "$label.src" >"$label.sec1.txt" 2>&1 </dev/null
  no_errors "$label.sec1.txt" || { echo "Section 1 reported errors on $label" >&2; exit 1; }
  copies=$(grep -c '^CPY/' "$label.src")
  measure /dev/null "$label.sec2.txt" "$bin/vorlsec2" "$label.PRO"
  no_errors "$label.sec2.txt" || { echo "Section 2 reported errors on $label" >&2; grep -m5 'ERROR #' "$label.sec2.txt" >&2; exit 1; }
  copy_seconds[$label]=$seconds
  rate=$(rate_of "$copies")
  judged_row "$target" "$copy_rate" "$label" "Section 2" "$copies" "$rate" cpy/s
  [ "$keep" -eq 1 ] || rm -f "$label".*.txt "$label.CLF"
}
bench_copy copy600  600  no
bench_copy copy     6000 yes

echo
lines=()
for stage in 1 2 copy; do
  if [ $stage = 1 ]; then small=${section1_seconds[points3k]} large=${section1_seconds[points]}
  elif [ $stage = 2 ]; then small=${section2_seconds[points3k]} large=${section2_seconds[points]}
  else small=${copy_seconds[copy600]} large=${copy_seconds[copy]}; fi
  ratio=$(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.2f", a / b }')
  ok=$(awk -v r="$ratio" -v l="$linear_limit" 'BEGIN { exit !(r <= l) }' && echo met || echo MISSED)
  if [ $stage = copy ]; then what="Copy statements, 600 to 6,000"
  else what="Section $stage, 3,000 to 30,000 statements"; fi
  [ "$ok" = met ] || missed+=("$what: grows faster than linearly, ratio $ratio")
  lines+=("| $what | ${small} s | ${large} s | ${ratio} | <= $linear_limit | $ok |")
  echo "linearity: $what: $small s -> $large s, ratio $ratio (<= $linear_limit: $ok)"
done

if [ -n "$markdown" ]; then
  {
    echo "Peak memory target: under $((peak_limit_kb / 1024)) MB for every stage; every stage is the median of $runs runs."
    echo
    echo "| Workload | Stage | Work | Wall (s) | Peak (MB) | Throughput | Target | Result |"
    echo "|---|---|---:|---:|---:|---:|---|---|"
    printf '%s\n' "${rows[@]}"
    echo
    echo "| Growth | Small | Large | Ratio | Target | Result |"
    echo "|---|---:|---:|---:|---|---|"
    printf '%s\n' "${lines[@]}"
  } >"$markdown"
fi

echo
if [ ${#missed[@]} -gt 0 ]; then
  echo "Targets missed:"
  printf '  %s\n' "${missed[@]}"
  exit 1
fi
echo "Every target met."
