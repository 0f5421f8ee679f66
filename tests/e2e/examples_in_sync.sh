#!/usr/bin/env bash
# The example cases run copies of the programs in examples/: every copy must equal its original,
# so what the tests check is what a user runs.
set -u
top=$1
status=0
for case_dir in "$top"/tests/e2e/cases/example_*/; do
  for copy in "$case_dir"*.src "$case_dir"*.inc; do
    [ -e "$copy" ] || continue
    original="$top/examples/$(basename "$copy")"
    if [ ! -e "$original" ]; then
      echo "no original for $copy"; status=1
    elif ! cmp -s "$copy" "$original"; then
      echo "$copy differs from $original"; status=1
    fi
  done
done
exit $status
