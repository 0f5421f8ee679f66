#!/usr/bin/env bash
# Rebuilds the seed corpora of fuzz/corpus/ from the end-to-end cases, the examples and the
# statements of the unit tests: sources, vocabularies, and the record files the programs write.
#
#   bash fuzz/seed_corpus.sh [folder holding vorlsec1 and vorlsec2, default build-fuzz/bin]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
bin=${1:-$root/build-fuzz/bin}
[ -x "$bin/vorlsec1" ] && [ -x "$bin/vorlsec2" ] || { echo "no vorlsec1 and vorlsec2 in $bin"; exit 1; }
corpus=$root/fuzz/corpus
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-seeds.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC

targets=(section1_source xref_source vocabulary_file program_data_file canon_data_file cl_data_file section2_run plotter_run post_run)
for target in "${targets[@]}"; do rm -rf "${corpus:?}/$target"; mkdir -p "$corpus/$target"; done

# seed <target> <file> <name>: one seed, unless the same bytes are there already.
seed() {
  local target=$1 file=$2 name=$3
  [ -s "$file" ] || return 0
  for existing in "$corpus/$target"/*; do
    [ -e "$existing" ] && cmp -s "$existing" "$file" && return 0
  done
  cp "$file" "$corpus/$target/$name"
}

# Source text: every part program of the cases and the examples.
sources=()
while IFS= read -r file; do sources+=("$file"); done < <(
  { find tests/e2e/cases -type f \( -name '*.src' -o -name '*.c' \); find examples -type f -name '*.src'; } | sort)
for file in "${sources[@]}"; do
  name=$(echo "${file#tests/e2e/cases/}" | tr '/' '-')
  seed section1_source "$file" "$name"
  seed xref_source "$file" "$name"
done
# The statements the unit tests give the front end, one program of them.
grep -ohE '"[A-Z]{2,6}/[^"]*"' tests/unit/section1/*.cpp tests/unit/section1/*.h 2>/dev/null |
  sed -e 's/^"//' -e 's/"$//' | sort -u >"$work/unit_statements.src"
echo FIN >>"$work/unit_statements.src"
seed section1_source "$work/unit_statements.src" unit_statements.src

# The definition forms of the geometry case tables, after statements that define the operands
# those tables name (points P, vectors V, lines L, planes Q, circles C, a matrix M).
{
  cat <<'WORLD'
PNO/ GEOMETRY FORMS OF THE UNIT TESTS
PNT/P1=0,0,0
PNT/P2=2,0,0
PNT/P3=0,2,0
PNT/P4=4,0,0
PNT/P5=-10,0,0
PNT/P6=5,0,0
PNT/P7=3,4,0
PNT/P8=1,2,3
PNT/P9=10,0,0
PNT/P10=0,0,5
VEC/V1=1,0,0
VEC/V2=0,1,0
VEC/V3=0,0,0
VEC/V4=3,4,0
LIN/L1=0,0,10,0
LIN/L2=0,0,0,10
LIN/L3=5,0,5,10
LIN/L4=0,3,10,3
LIN/L5=4,0,0,4
LIN/L6=0,1,10,1
LIN/L7=2,0,2,10
PLN/Q1=0,0,1,3
PLN/Q2=0,0,-1,-3
PLN/Q3=0,1,0,2
PLN/Q4=1,0,0,1
PLN/Q5=0,0.6,0.8,2
PLN/Q6=1,0,0,3
CIR/C1=0,0,5
CIR/C2=0,0,3
CIR/C3=1,2,2
CIR/C4=0,0,2
CIR/C5=10,0,2
CIR/C7=3,0,4
CIR/C8=0,0,1
CIR/C9=20,0,1
CIR/C10=3,0,2
MAT/M1=1,0,0,0,0,1,0,0,0,0,1,0
WORLD
  grep -hoE '\{[0-9]+, (PNT|LIN|CIR|VEC|PLN|REF|GTO), "[^"]*"' tests/unit/section1/*.cpp |
    awk -F'"' '{ split($1, head, ", "); major = head[2]; n++
                 if (major == "GTO" || major == "REF") print major "/" $2; else print major "/X" n "=" $2 }'
  echo "PRT/ALL"
  echo FIN
} >"$work/geometry_forms.src"
seed section1_source "$work/geometry_forms.src" geometry_forms.src

# Vocabularies: the shipped table and the broken ones of the cases.
seed vocabulary_file data/VORL.TBL VORL.TBL
while IFS= read -r file; do
  seed vocabulary_file "$file" "$(echo "${file#tests/e2e/cases/}" | tr '/' '-')"
done < <(find tests/e2e/cases -type f -name '*.TBL' | sort)

# Record files: each case's sources through vorlsec1, then their program data through vorlsec2.
cp data/VORL.TBL "$work/VORL.TBL"
for file in "${sources[@]}"; do
  case $file in *.c) continue ;; esac
  name=$(echo "${file#tests/e2e/cases/}" | tr '/' '-')
  name=${name%.src}
  rm -rf "$work/run" && mkdir "$work/run" && cp -r "$(dirname "$file")"/. "$work/run"/
  cp data/VORL.TBL "$work/run/VORL.TBL"
  base=$(basename "$file" .src)
  (cd "$work/run" && "$bin/vorlsec1" "$base.src" </dev/null >/dev/null 2>&1 || true
   [ -f "$base.PRO" ] && "$bin/vorlsec2" "$base.PRO" </dev/null >/dev/null 2>&1 || true)
  # Small letters: the tree's ignore rules keep the programs' upper-case output files out of git.
  seed program_data_file "$work/run/$base.PRO" "$name.pro"
  seed canon_data_file "$work/run/$base.CAN" "$name.can"
  seed cl_data_file "$work/run/$base.CLF" "$name.clf"
  seed plotter_run "$work/run/$base.CLF" "$name.clf"
  seed post_run "$work/run/$base.CLF" "$name.clf"
  # A whole run of Section 2: the program data's length in 4 bytes, low byte first, the program
  # data, then the canon (none when the program defines no geometry).
  if [ -s "$work/run/$base.PRO" ]; then
    length=$(stat -c %s "$work/run/$base.PRO")
    { printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((length & 255)) $((length >> 8 & 255)) \
                 $((length >> 16 & 255)) $((length >> 24 & 255)))"
      cat "$work/run/$base.PRO"
      if [ -f "$work/run/$base.CAN" ]; then cat "$work/run/$base.CAN"; fi; } >"$work/pair"
    seed section2_run "$work/pair" "$name.pair"
  fi
done

# The CL files the plotter's cases write with clmake.
if [ -x "$bin/clmake" ]; then
  while IFS= read -r file; do
    folder=$(dirname "$file")
    rm -rf "$work/run" && mkdir "$work/run" && cp -r "$folder"/. "$work/run"/
    while read -r tool input output; do
      [ "$tool" = clmake ] || continue
      (cd "$work/run" && "$bin/clmake" "$input" "$output" >/dev/null 2>&1) || continue
      seed plotter_run "$work/run/$output" "$(basename "$folder")-${output%.CLF}.clf"
    done <"$file"
  done < <(find tests/e2e/cases -name run -path '*/plot_*' | sort)
fi

for target in "${targets[@]}"; do
  echo "$target: $(ls "$corpus/$target" | wc -l) seeds"
done
