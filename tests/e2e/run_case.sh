#!/usr/bin/env bash
# Runs one end-to-end case: the commands of its "run" file in a scratch copy of the case folder,
# then compares the console transcript with expected.out, every decoded record file with its
# expected.<file>.txt and every plain output file byte for byte with its expected.file.<file>.
#
# run: one command per line ("vorlsec1 part.src", "vorlsec2 part.PRO < replies"); # starts a comment.
# A line "sh: <command>" runs a shell command line instead, with $BIN naming the programs' folder.
# Each command's standard output and error are kept, followed by "[exit <status>]".
set -u
case_dir=$1 bin_dir=$2 dump=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$case_dir"/. "$work"/
cd "$work" || exit 2

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH_CASE:-1000000000}
[ -f epoch ] && SOURCE_DATE_EPOCH=$(cat epoch)
export TZ=UTC VORL_DISPLAY=headless
unset DISPLAY WAYLAND_DISPLAY

: >transcript
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in ''|'#'*) continue ;; esac
  if [[ "$line" == "sh: "* ]]; then
    BIN=$bin_dir bash -c "${line#sh: }" </dev/null >>transcript 2>&1
    echo "[exit $?]" >>transcript
    continue
  fi
  program=${line%% *}
  rest=${line#"$program"}
  if [[ "$rest" != *"<"* ]]; then rest="$rest </dev/null"; fi
  eval "\"$bin_dir/$program\"$rest" >>transcript 2>&1
  echo "[exit $?]" >>transcript
done <run

status=0
if ! diff -u expected.out transcript >diff.out; then
  echo "console transcript differs:"; cat diff.out; status=1
fi
for expected in expected.*.txt; do
  [ -e "$expected" ] || continue
  case "$expected" in expected.file.*) continue ;; esac
  file=${expected#expected.}; file=${file%.txt}
  if [ ! -e "$file" ]; then
    echo "missing output file $file"; status=1; continue
  fi
  "$dump" "$file" >"decoded.$file" 2>&1
  if ! diff -u "$expected" "decoded.$file" >diff.out; then
    echo "decoded $file differs:"; cat diff.out; status=1
  fi
done
for expected in expected.file.*; do
  [ -e "$expected" ] || continue
  file=${expected#expected.file.}
  if [ ! -e "$file" ]; then
    echo "missing output file $file"; status=1; continue
  fi
  if ! cmp -s "$expected" "$file"; then
    echo "$file differs:"; diff -u --text "$expected" "$file"; status=1
  fi
done
# A case may name files that must not exist (one per line).
if [ -f absent ]; then
  while IFS= read -r file; do
    [ -n "$file" ] && [ -e "$file" ] && { echo "file $file should not exist"; status=1; }
  done <absent
fi
exit $status
