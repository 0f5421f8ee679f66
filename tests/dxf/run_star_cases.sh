#!/usr/bin/env bash
# Stars of every kind of corner, profiled outside and inside by a cutter of 6 and judged like the
# other drawings: run_star_cases.sh BIN SRCDIR FIRST_SEED LAST_SEED. Skips (77) without vorldxf.
set -u
bin=$1 src=$2 first=$3 last=$4
[ -x "$bin/vorldxf" ] || { echo "skipped: no vorldxf in $bin"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-stars.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
status=0
for seed in $(seq "$first" "$last"); do
  /usr/bin/python3 "$src/tests/dxf/make_star.py" "$seed" star.dxf || exit 2
  for side in outside inside; do
    what="star $seed $side"
    if ! "$bin/vorldxf" --profile=OUTLINE --cutter 6 --side $side --program star.dxf -o star.src 2>err; then
      echo "$what: vorldxf failed: $(cat err)"; status=1; continue
    fi
    "$bin/vorlsec1" star.src >l1 </dev/null; "$bin/vorlsec2" star.PRO >l2 </dev/null
    if ! grep -q ' \*\*\*\*   0 ERRORS \*\*\*\*' l1 || ! grep -q ' \*\*\*\*   0 ERRORS \*\*\*\*' l2; then
      echo "$what: errors in the sections:"; grep 'ERROR' l1 l2; status=1; continue
    fi
    if ! verdict=$(/usr/bin/python3 "$src/tests/dxf/check_profile.py" star.dxf OUTLINE star.CAN star.CLF \
        --cutter 6 --side $side 2>&1); then
      echo "$what:"; echo "$verdict"; status=1
    fi
  done
done
[ $status -eq 0 ] && echo "stars $first to $last: every profile at the cutter radius, outside and inside"
exit $status
