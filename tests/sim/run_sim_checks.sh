#!/usr/bin/env bash
# vorlsim on part programs run through both sections, judged by scripts that work the results
# out from the geometry: run_sim_checks.sh <bin dir> <this folder>
set -u
bin=$1 here=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-sim.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
status=0
fail() { echo "FAIL: $*"; status=1; }
cp "$here/slot.src" .
"$bin/vorlsec1" slot.src >/dev/null && "$bin/vorlsec2" slot.PRO >/dev/null || { echo "FAIL: slot.src through the sections"; exit 1; }

"$bin/vorlsim" slot.CLF --stock 0,0,-10,60,30,0 --grid 0.1 --floor -1.5 --report crossing.json >crossing.out
code=$?; [ $code -eq 2 ] || fail "the crossing rapid: exit $code, not 2"
python3 "$here/check_slot.py" crossing.json crossing || status=1
grep -qx "  rapid into stock  1 move, the first at ISN 14, 1.000 deep at X 0.050 Y 20.050 Z -1.000" crossing.out ||
  fail "the crossing rapid's report line: $(grep rapid crossing.out)"

"$bin/vorlsim" slot.CLF --stock 0,0,-10,60,19,0 --grid 0.1 --floor -2 --report clear.json >clear.out
code=$?; [ $code -eq 0 ] || fail "the rapid beside the stock: exit $code, not 0"
python3 "$here/check_slot.py" clear.json clear || status=1
grep -qx "  rapid into stock  none" clear.out || fail "the clear rapid's report line: $(grep rapid clear.out)"

# What cannot run says why on standard error, writes nothing, and gives 1.
"$bin/vorlsim" slot.CLF --grid 0.001 >out 2>err; code=$?
[ $code -eq 1 ] && grep -q "cells, more than 4000000: give a coarser --grid" err || fail "a grid too fine: exit $code, $(cat err)"
"$bin/vorlsim" slot.PRO >out 2>err; code=$?
[ $code -eq 1 ] && grep -q "is it a CL data file" err || fail "a .PRO as CL data: exit $code, $(cat err)"
cp slot.PRO kept.PRO
"$bin/vorlsim" slot.CLF --report slot.PRO >out 2>err; code=$?
[ $code -eq 1 ] && grep -q "slot.PRO WOULD REPLACE THE INPUT FILE slot.PRO" err && cmp -s slot.PRO kept.PRO ||
  fail "a report over an input: exit $code, $(cat err)"
mv slot.PRO away.PRO
"$bin/vorlsim" slot.CLF >out 2>err; code=$?
[ $code -eq 1 ] && grep -q "no cutter: slot.PRO: PROGRAM DATA FILE CANNOT BE OPENED; give --cutter" err || fail "no .PRO: exit $code, $(cat err)"

# A circle record and six points round it, 60 degrees apart: arcs, not chords, at depth 3 with a
# cutter of 4 make the ring 4 pi Rc R h (chords would take 5 percent less).
python3 - <<'X' >circle.txt
import math
print("1 5 3 10 0 5")
print("2 2 39 100")
print("3 5 5 10 0 -3")
print("4 3 0 0 0 -3 0 0 1 10")
print("4 5 5 " + " ".join("%.7f %.7f -3" % (10 * math.cos(math.radians(a)), 10 * math.sin(math.radians(a))) for a in range(0, 361, 60)))
print("5 2 35")
X
"$bin/clmake" circle.txt circle.CLF && "$bin/vorlsim" circle.CLF --cutter 4 --stock -15,-15,-10,15,15,0 --grid 0.05 --report circle.json >circle.out ||
  fail "the circle: $(cat circle.out)"
python3 -c "
import json, math, sys
v = json.load(open('circle.json'))['volume_removed']
want, tol = 4 * math.pi * 10 * 2 * 3, 2 * 2 * math.pi * 10 * 3 * 0.05
sys.exit(0 if abs(v - want) <= tol else 'the circle removed %f, not %f within %f' % (v, want, tol))" || status=1

# A transformation that turns the tool axis away from Z is refused, with nothing written.
printf '1 5 3 0 0 5\n2 1 9 1 0 0 0 0 0 -1 0 0 1 0 0\n3 5 5 1 1 1\n4 2 35\n' >tilt.txt
"$bin/clmake" tilt.txt tilt.CLF
"$bin/vorlsim" tilt.CLF --cutter 5 >out 2>err; code=$?
[ $code -eq 1 ] && grep -qx "vorlsim: ISN 2: the transformation (TRA) tilts the tool axis away from Z; vorlsim simulates a tool along Z only" err &&
  [ ! -e tilt.sim.png ] || fail "a tilted tool axis: exit $code, $(cat err)"
# A file cut short, and a point far off: a message or a coarse grid, never a hang.
head -c 300 slot.CLF >cut.CLF
"$bin/vorlsim" cut.CLF --cutter 5 >out 2>err; code=$?
[ $code -eq 1 ] && grep -q "without the end record (FIN): it is truncated" err || fail "a file cut short: exit $code, $(cat err)"
printf '1 5 3 0 0 5\n2 5 5 1e30 0 -5\n3 2 35\n' >far.txt
"$bin/clmake" far.txt far.CLF
timeout 60 "$bin/vorlsim" far.CLF --cutter 5 --no-picture >out 2>err; code=$?
[ $code -eq 0 ] || fail "a point far off: exit $code, $(cat err)"
exit $status
