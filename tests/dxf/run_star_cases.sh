#!/usr/bin/env bash
# Stars of every kind of corner, profiled outside and inside by a cutter of 6 and judged like the
# other drawings: run_star_cases.sh BIN SRCDIR FIRST_SEED LAST_SEED. The drawings are made and
# the profiles judged in one Python process each, so that ezdxf is loaded twice, not per star.
set -u
bin=$1 src=$2 first=$3 last=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-stars.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
/usr/bin/python3 "$src/tests/dxf/make_star.py" . $(seq "$first" "$last") || exit 2
status=0
: >cases
for seed in $(seq "$first" "$last"); do
  for side in outside inside; do
    what="star $seed $side" part=star${seed}_$side
    if ! "$bin/vorldxf" --profile=OUTLINE --cutter 6 --side $side --program star$seed.dxf -o $part.src 2>err; then
      echo "$what: vorldxf failed: $(cat err)"; status=1; continue
    fi
    "$bin/vorlsec1" $part.src >l1 </dev/null; "$bin/vorlsec2" $part.PRO >l2 </dev/null
    if ! grep -q ' \*\*\*\*   0 ERRORS \*\*\*\*' l1 || ! grep -q ' \*\*\*\*   0 ERRORS \*\*\*\*' l2; then
      echo "$what: errors in the sections:"; grep 'ERROR' l1 l2; status=1; continue
    fi
    echo "star$seed.dxf OUTLINE $part.CAN $part.CLF --cutter 6 --side $side" >>cases
  done
done
if ! verdict=$(/usr/bin/python3 "$src/tests/dxf/check_profile.py" --cases cases 2>&1); then
  echo "$verdict" | grep -v ': OK: '; status=1
fi
[ $status -eq 0 ] && echo "stars $first to $last: every profile at the cutter radius, outside and inside"
exit $status
