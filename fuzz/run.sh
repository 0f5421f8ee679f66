#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for a bounded time.
#
#   bash fuzz/run.sh [seconds per target, default 60] [target ...]
#
# Without target names every fuzz_* program of the build runs. FUZZ_JOBS=<n> runs n targets at
# once (default 1); FUZZ_FLAGS adds libFuzzer flags (for example -fork=4). The corpus a run grows
# is kept in build-fuzz/corpus/<target>/ beside the committed seeds of fuzz/corpus/<target>/;
# findings land in build-fuzz/findings/<target>/ and make the script fail.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
shift || true
build=$root/build-fuzz
jobs=${FUZZ_JOBS:-1}

for tool in clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz/run.sh: $tool is not installed (apt-get install clang)"; exit 1; }
done
bash scripts/prerequisites.sh
# Tests stay out of this tree; -O1 -g keeps the targets fast and their reports readable.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DVORL_FUZZ=ON -DVORL_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_targets

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for program in "$build"/bin/fuzz_*; do targets+=("${program##*/fuzz_}"); done
fi

# Words of the language for the targets that read source text: every word of VORL.TBL with its
# terminator, and the punctuation and forms of the statements.
dictionary=$build/source.dict
{
  awk '/^[\/,(]/ { terminator = substr($0, 1, 1); next } { printf "\"%s%s\"\n", $1, terminator }' data/VORL.TBL
  for token in '/' ',' '=' '(' ')' '+' '-' '*' '**' '.' '$' '$$' '\x0A' '\x0D' 'E' '1.5' '0' '-0.' '1E38' \
               'P1' 'A(3)' 'GET/sub.src' 'PNO/' 'REM/' 'FIN'; do
    printf '"%s"\n' "$token"
  done
} >"$dictionary"

# Flags of one target: the dictionary for source text, room for a full canon record.
flags_of() {
  case $1 in
    section1_source|xref_source) echo "-dict=$dictionary -max_len=8192" ;;
    canon_data_file) echo "-max_len=70000" ;;
    *) echo "" ;;
  esac
}

run_target() {
  local name=$1 program=$build/bin/fuzz_$1
  local corpus=$build/corpus/$name findings=$build/findings/$name log=$build/logs/$name.log
  mkdir -p "$corpus" "$findings" "$build/logs" "$build/tmp"
  local seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  # shellcheck disable=SC2046
  if TMPDIR=$build/tmp "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$findings/" $(flags_of "$name") ${FUZZ_FLAGS:-} \
       "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    echo "fuzz_$name: clean for $seconds s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz_$name: FINDING, see $log and $findings/"
    return 1
  fi
}

status=0
running=0
for name in "${targets[@]}"; do
  [ -x "$build/bin/fuzz_$name" ] || { echo "fuzz/run.sh: no target fuzz_$name"; status=1; continue; }
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
