#!/usr/bin/env bash
# Runs every example of a guide (docs/*.md) through the programs, so the guide cannot drift.
#
# Fenced blocks the guide may hold:
#   ```vorl [sec2] [errors] [name=N]   a complete part program, run by vorlsec1 (and vorlsec2 on its
#                                      .PRO with "sec2"); it must end with " ****   0 ERRORS ****"
#                                      in every program run unless it is marked "errors", and
#                                      then an expect block stating its error lines must follow
#   ```vorl file=NAME                  a file (a GET file) laid beside the next part program
#   ```expect                          lines that the preceding program's console must show, in
#                                      this order (other lines may come between; trailing blanks
#                                      do not count)
#   ```hex file=NAME                   the bytes of a file that the preceding program wrote, as hex
#                                      pairs; text after "#" on a line is a comment
# Usage: run_guide_examples.sh <guide.md> <folder of the programs>
set -u
guide=$1 bin_dir=$(cd "$2" && pwd) || exit 2
[ -f "$guide" ] || { echo "no guide $guide"; exit 2; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorl-guide.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC VORL_DISPLAY=headless

failures=0 programs=0 checks=0
pending=$scratch/pending   # files for the next program
mkdir -p "$pending"
run_dir=""                 # folder of the last program run
unstated=""                # line of an error example whose error lines are still to come
transcript=""

fail() { echo "$guide:$1: $2"; failures=$((failures + 1)); }

check_errors_stated() {
  [ -n "$unstated" ] && fail "$unstated" "an error example must be followed by its expected error lines"
  unstated=""
}

strip_trailing() { sed -e 's/[[:space:]]*$//'; }

# Runs the program block held in $block, started at line $1, with the words of its fence line.
run_program() {
  local start=$1 words=$2 name=example sec2=no errors=no word
  check_errors_stated
  for word in $words; do
    case "$word" in
      sec2) sec2=yes ;;
      errors) errors=yes ;;
      name=*) name=${word#name=} ;;
    esac
  done
  programs=$((programs + 1))
  run_dir=$scratch/run$programs
  mkdir -p "$run_dir"
  cp -r "$pending"/. "$run_dir"/ && rm -rf "$pending" && mkdir -p "$pending"
  cp "$block" "$run_dir/$name.src"
  transcript=$run_dir/transcript
  (cd "$run_dir" && "$bin_dir/vorlsec1" "$name.src" </dev/null >sec1.out 2>&1; echo "[exit $?]" >>sec1.out)
  cat "$run_dir/sec1.out" >"$transcript"
  if [ "$sec2" = yes ]; then
    (cd "$run_dir" && "$bin_dir/vorlsec2" "$name.PRO" </dev/null >sec2.out 2>&1; echo "[exit $?]" >>sec2.out)
    cat "$run_dir/sec2.out" >>"$transcript"
  fi
  if [ "$errors" = yes ]; then
    unstated=$start
  else
    local out
    for out in "$run_dir"/sec1.out "$run_dir"/sec2.out; do
      [ -f "$out" ] || continue
      if ! grep -qx ' \*\*\*\*   0 ERRORS \*\*\*\*' "$out"; then
        fail "$start" "the example should run without errors; $(basename "$out" .out) printed:"
        sed 's/^/    /' "$out"
      fi
    done
  fi
}

# Checks that the lines of $block appear in order in the last transcript.
check_expect() {
  local start=$1 want have next=1 line
  checks=$((checks + 1))
  [ -n "$transcript" ] || { fail "$start" "expected lines without a program before them"; return; }
  have=$(strip_trailing <"$transcript")
  if [ -n "$unstated" ]; then
    grep -q ' \*\*\*\* ERROR #' "$block" || fail "$start" "the expected lines of an error example state no error line"
    unstated=""
  fi
  while IFS= read -r want || [ -n "$want" ]; do
    want=$(printf '%s' "$want" | strip_trailing)
    local found=0 count=0
    while IFS= read -r line; do
      count=$((count + 1))
      [ "$count" -lt "$next" ] && continue
      if [ "$line" = "$want" ]; then found=1; next=$((count + 1)); break; fi
    done <<<"$have"
    if [ "$found" = 0 ]; then
      fail "$start" "line not found (in this order) in the console output: [$want]"
      echo "  the console showed:"; sed 's/^/    /' "$transcript"
      return
    fi
  done <"$block"
}

# Compares the hex pairs of $block with the bytes of a file of the last run.
check_hex() {
  local start=$1 file=$2 want have
  checks=$((checks + 1))
  [ -n "$run_dir" ] || { fail "$start" "hex block without a program before it"; return; }
  [ -f "$run_dir/$file" ] || { fail "$start" "the program wrote no file $file"; return; }
  want=$(sed -e 's/#.*//' "$block" | tr -s ' \t' '\n\n' | grep -v '^$' | tr 'A-F' 'a-f')
  have=$(od -An -v -tx1 "$run_dir/$file" | tr -s ' \t' '\n\n' | grep -v '^$')
  if [ "$want" != "$have" ]; then
    fail "$start" "the bytes of $file differ from the guide (guide < > file):"
    diff <(echo "$want" | paste -sd' ' | fold -w 48) <(echo "$have" | paste -sd' ' | fold -w 48) | sed 's/^/    /'
  fi
}

block=$scratch/block
kind="" words="" start=0 number=0
while IFS= read -r text || [ -n "$text" ]; do
  number=$((number + 1))
  if [ -z "$kind" ]; then
    case "$text" in
      '```vorl'*|'```expect'*|'```hex'*)
        words=${text#\`\`\`}; kind=${words%% *}; words=${words#"$kind"}
        start=$number; : >"$block" ;;
    esac
    continue
  fi
  if [ "$text" = '```' ]; then
    file=""
    for word in $words; do case "$word" in file=*) file=${word#file=} ;; esac; done
    case "$kind" in
      vorl) if [ -n "$file" ]; then cp "$block" "$pending/$file"; else run_program "$start" "$words"; fi ;;
      expect) check_expect "$start" ;;
      hex) if [ -n "$file" ]; then check_hex "$start" "$file"; else fail "$start" "hex block without file="; fi ;;
    esac
    kind=""
    continue
  fi
  printf '%s\n' "$text" >>"$block"
done <"$guide"

[ -n "$kind" ] && fail "$start" "block not closed"
check_errors_stated
if [ "$programs" = 0 ]; then
  fail 0 "the guide holds no example to run"
fi
echo "$guide: $programs programs, $checks checks, $failures failures"
[ "$failures" = 0 ]
