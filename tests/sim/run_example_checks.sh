#!/usr/bin/env bash
# Every example of examples/ with a tool path through both sections and vorlsim, on the stock
# of its own REM lines (the default block's XY, its top from examples.txt): no rapid into stock
# and no cut below its floor, or exactly the faults examples.txt names.
# run_example_checks.sh <bin dir> <source dir> [picture folder]
set -u
bin=$(cd "$1" && pwd) src=$(cd "$2" && pwd) pictures=${3:+$(cd "$3" && pwd)}
python=/usr/bin/python3
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-simex.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
cp "$src"/examples/* .
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC
status=0
fail() { echo "FAIL: $*"; status=1; }
while read -r name top floor grid options found; do
  case "$name" in ''|'#'*) continue ;; esac
  [ "$options" = - ] && options=
  "$bin/vorlsec1" "$name.src" >"$name.L1" && "$bin/vorlsec2" "$name.PRO" >"$name.L2" || { fail "$name: the sections"; continue; }
  # The default block gives the XY; the top is the example's own.
  "$bin/vorlsim" "$name.CLF" $options --no-picture --grid 1 --report first.json >/dev/null
  stock=$("$python" -c "import json; s=json.load(open('first.json'))['stock']; print('%r,%r,%r,%r,%r,$top' % (s['x0'], s['y0'], s['z0'], s['x1'], s['y1']))")
  "$bin/vorlsim" "$name.CLF" $options --stock "$stock" --grid "$grid" --floor "$floor" --report "$name.json" >"$name.out" 2>&1
  code=$?
  got=$("$python" -c "
import json
f = json.load(open('$name.json'))['faults']
found = []
if f['rapid_into_stock']['moves']: found.append('rapid:%d' % f['rapid_into_stock']['first']['isn'])
if f['below_floor']['moves']: found.append('floor:%d' % f['below_floor']['first']['isn'])
print(','.join(found) or 'clean')")
  [ "$got" = "$found" ] || fail "$name: $got, not $found: $(grep -A3 Faults "$name.out")"
  want=0; [ "$found" = clean ] || want=2
  [ $code -eq $want ] || fail "$name: exit $code, not $want"
  [ -s "$name.sim.png" ] || fail "$name: no picture"
  [ -n "$pictures" ] && cp "$name.sim.png" "$pictures/"
  echo "$name: $got"
done <"$src/tests/sim/examples.txt"
exit $status
