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
exit $status
