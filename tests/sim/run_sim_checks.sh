#!/usr/bin/env bash
# vorlsim on part programs run through both sections, judged by scripts that work the results
# out from the geometry, one file or several cut in turn: run_sim_checks.sh <bin dir> <this folder>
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
# Several CL data files cut one stock in turn: two programs of different tools, judged from
# their geometry worked out by hand.
for p in join_a join_b; do
  cp "$here/$p.src" .
  "$bin/vorlsec1" $p.src >/dev/null && "$bin/vorlsec2" $p.PRO >/dev/null || { echo "FAIL: $p.src through the sections"; exit 1; }
done
python3 "$here/join_regions.py" >join.regions
stock=(--stock 0,0,-10,60,40,0 --grid 0.1)

# The volumes by hand: A's slot 20 x 6 x 2 with its round ends; B's hole of 4, 6 deep, and its slot
# 15 x 4 x 3. A cell is cut by its centre: each wall may be off by half a step.
volume_is() { # REPORT.json WHAT VOLUME TOLERANCE
  python3 -c "
import json, math, sys
got = json.load(open('$1'))['volume_removed']
sys.exit(0 if abs(got - ($3)) <= $4 else '$2: volume %f, not %f within %f' % (got, $3, $4))" || status=1
}
read -r va ta vb tb < <(python3 -c "
import math
h = 0.1 / 2
va = 20 * 6 * 2 + math.pi * 9 * 2
ta = (2 * 20 + 2 * math.pi * 3) * 2 * h
vb = math.pi * 4 * 6 + 15 * 4 * 3 + math.pi * 4 * 3
tb = (2 * math.pi * 2) * 6 * h + (2 * 15 + 2 * math.pi * 2) * 3 * h
print(va, ta, vb, tb)")

# Joined: A ends in its slot at depth; the way to B goes up to the clearance and across, so no
# rapid meets the stock, and the part is what both meant to cut.
"$bin/vorlsim" "${stock[@]}" --regions join.regions --report joined.json join_a.CLF join_b.CLF >joined.out 2>joined.err
code=$?
[ $code -eq 0 ] || fail "joined: exit $code, not 0: $(cat joined.out joined.err)"
volume_is joined.json joined "$va + $vb" "$ta + $tb"
grep -qx "Simulation of join_a.CLF, join_b.CLF in turn" joined.out || fail "joined: $(head -1 joined.out)"
grep -qx "  cutters           D 6.000 flat from join_a.CLF: ISN 3; D 4.000 flat from join_b.CLF: ISN 3" joined.out ||
  fail "joined: $(grep cutters joined.out)"
grep -qx "  rapid into stock  none" joined.out || fail "joined: $(grep rapid joined.out)"
[ "$(grep -c '^  left uncut        none$' joined.out)" -eq 4 ] && [ "$(grep -c '^  gouge             none$' joined.out)" -eq 4 ] ||
  fail "joined against the regions: $(cat joined.out)"
[ -s join_a.sim.png ] && [ ! -e join_b.sim.png ] || fail "joined: the picture is not named for the first file"

# The same files joined by vorlpost and run through rs274: the moves LinuxCNC makes, cut by a judge
# of its own, remove what vorlsim says and no rapid meets the stock; the judge fails on the way
# between left straight (no move up first) and on the second file left out.
if command -v rs274 >/dev/null && /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  "$bin/vorlpost" --dialect linuxcnc --output joined.ngc join_a.CLF join_b.CLF >/dev/null ||
    fail "vorlpost join_a.CLF join_b.CLF"
  judge() { /usr/bin/python3 "$here/check_join.py" "$1" joined.json 0,0,-10,60,40,0 0.1 3,2 2>&1; }
  judge joined.ngc >judge.out || fail "the joined G-code: $(cat judge.out)"
  # The move up after the first file's last cut, "G0 Z5", left out.
  awk '/^G1 Z-2/ { a = 1 } a && !done && /^G0 Z5$/ { done = 1; next } 1' joined.ngc >straight.ngc
  awk '/^\(CL DATA: join_b.CLF\)$/ { n++ } n < 2 || /^M2$/' joined.ngc >first_only.ngc
  while IFS='|' read -r wrong expected; do
    judge "$wrong.ngc" >judge.out
    code=$?
    [ $code -eq 1 ] && grep -qF -- "$expected" judge.out || fail "the judge on $wrong.ngc: exit $code, $(cat judge.out)"
  done <<'X'
straight|the rapid (30.0, 10.0, -2.0) to (45.0, 25.0, -2.0) meets material 2.000 deep
first_only|the program removes 296.560, the report says 590.320
X
elif [ "${CI:-}" = true ]; then
  fail "rs274 (linuxcnc-uspace) or numpy missing"
else
  echo "rs274 or numpy missing: the joined G-code is not judged"
fi

# Each alone: A leaves B's hole standing (a drill's hole is all within reach), and B's slot, 4
# wide, is out of reach of A's cutter of 6; B leaves A's slot. The volumes are each one's.
"$bin/vorlsim" "${stock[@]}" --regions join.regions --report a.json --no-picture join_a.CLF >a.out; code=$?
[ $code -eq 2 ] || fail "A alone: exit $code, not 2"
volume_is a.json "A alone" "$va" "$ta"
python3 - a.out HOLE\ B1 B2 <<'X' || status=1
import math, re, sys
text = open(sys.argv[1]).read()
regions = dict(re.findall(r"against +join\.regions (.+?) to Z \S+\n  gouge +none\n  left uncut +(.*)\n", text))
if len(regions) != 4:
    sys.exit(f"{sys.argv[1]}: {len(regions)} regions reported, not 4:\n{text}")
# The hole's area less the ring round its edge that is not judged: one and a half cells from
# the change of floor, two cells' width by the cells' centres.
m = re.match(r"area (\S+), the deepest 6\.000 at X (\S+) Y (\S+)", regions.pop(sys.argv[2]))
if not m or not math.pi * (2 - 0.25) ** 2 < float(m[1]) < math.pi * (2 - 0.15) ** 2 or math.hypot(float(m[2]) - 45, float(m[3]) - 25) > 2:
    sys.exit(f"the hole left by A alone: {m and m[0]}")
if set(regions.values()) != {"none"}:
    sys.exit(f"A alone leaves more than the hole: {regions}")
X
"$bin/vorlsim" "${stock[@]}" --regions join.regions --report b.json --no-picture join_b.CLF >b.out; code=$?
[ $code -eq 2 ] || fail "B alone: exit $code, not 2"
volume_is b.json "B alone" "$vb" "$tb"
grep -A2 "POCKET A1 to Z -2.000" b.out | grep -q "^  left uncut        area .*, the deepest 2.000 at" &&
  [ "$(grep -c '^  left uncut        none$' b.out)" -eq 3 ] || fail "B alone: $(cat b.out)"

# A fault names its file and ISN: a rapid into the stock in the file between, a cut below the
# floor in the last. One file keeps its plain ISN.
cat >bad.src <<'X'
PNO/ A RAPID INTO THE STOCK
CUTR/4
FED/150
FROM/20,30,5
RPD
GTO/20,30,-1
FIN
X
"$bin/vorlsec1" bad.src >/dev/null && "$bin/vorlsec2" bad.PRO >/dev/null || fail "bad.src through the sections"
"$bin/vorlsim" "${stock[@]}" --floor -2.5 --no-picture --report bad.json join_a.CLF bad.CLF join_b.CLF >bad.out; code=$?
[ $code -eq 2 ] || fail "a rapid into stock: exit $code, not 2"
grep -q "^  rapid into stock  1 move, the first at bad.CLF: ISN 6, 1.000 deep at " bad.out &&
  grep -q "^  below the floor   5 moves, the first at join_b.CLF: ISN 6, X 45.000 Y 25.000 Z -6.000; the lowest Z -6.000$" bad.out ||
  fail "the faults of three files: $(cat bad.out)"
python3 -c "
import json, sys
r = json.load(open('bad.json'))
f = r['faults']
got = (r['input'], r['inputs'], f['rapid_into_stock']['first']['file'], f['rapid_into_stock']['first']['isn'],
       f['below_floor']['first']['file'], r['lowest_cut']['file'])
want = ('join_a.CLF', ['join_a.CLF', 'bad.CLF', 'join_b.CLF'], 'bad.CLF', 6, 'join_b.CLF', 'join_b.CLF')
sys.exit(0 if got == want else 'the JSON report of three files: %s, not %s' % (got, want))" || status=1
"$bin/vorlsim" "${stock[@]}" --no-picture bad.CLF >one.out
grep -q "^  rapid into stock  1 move, the first at ISN 6, 1.000 deep at " one.out || fail "one file: $(grep rapid one.out)"

# A file with no CUTR of its own cuts with the tool the file before left in the spindle: B's
# hole and slot with A's cutter of 6. Alone it has no cutter.
grep -v '^CUTR' join_b.src >runs_on.src
"$bin/vorlsec1" runs_on.src >/dev/null && "$bin/vorlsec2" runs_on.PRO >/dev/null || fail "runs_on.src through the sections"
"$bin/vorlsim" "${stock[@]}" --no-picture --report runs_on.json join_a.CLF runs_on.CLF >runs_on.out 2>&1; code=$?
[ $code -eq 0 ] && grep -qx "  cutters           D 6.000 flat from join_a.CLF: ISN 3" runs_on.out && ! grep -q "no cutter" runs_on.out ||
  fail "a file without CUTR after one with: exit $code, $(cat runs_on.out)"
volume_is runs_on.json "B with the cutter of A" "$va + math.pi * 9 * 6 + 15 * 6 * 3 + math.pi * 9 * 3" \
  "$ta + (2 * math.pi * 3 * 6 + (2 * 15 + 2 * math.pi * 3) * 3) * 0.05"
"$bin/vorlsim" "${stock[@]}" --no-picture runs_on.CLF >out 2>err; code=$?
[ $code -eq 1 ] && grep -qx "vorlsim: no cutter: runs_on.PRO: NO CUTTER DEFINED; give --cutter D\[,R\]" err ||
  fail "a file without CUTR alone: exit $code, $(cat err)"

# Refused, naming the file, with nothing written.
cp join_b.CLF lone.CLF
cat >refusals.txt <<'X'
join_a.CLF missing.CLF|vorlsim: cannot open missing.CLF: No such file or directory
join_a.CLF /dev/null|vorlsim: /dev/null is not a plain file: vorlsim reads the CL data more than once
join_a.CLF join_b.CLF join_a.CLF|vorlsim: join_a.CLF is given twice: each CL data file cuts the stock once
join_a.CLF ./join_a.CLF|vorlsim: ./join_a.CLF is join_a.CLF again, given twice: each CL data file cuts the stock once
join_a.CLF lone.CLF|vorlsim: no cutter: lone.PRO: PROGRAM DATA FILE CANNOT BE OPENED; give --cutter D[,R]
--report join_b.PRO join_a.CLF join_b.CLF|vorlsim: **** join_b.PRO WOULD REPLACE THE INPUT FILE join_b.PRO ****
--picture ./join_b.CLF join_a.CLF join_b.CLF|vorlsim: **** ./join_b.CLF WOULD REPLACE THE INPUT FILE join_b.CLF ****
--cutter 4 join_a.CLF join_b.PRO|vorlsim: join_b.PRO: record 1 is not a CL record
X
rm -f join_a.sim.png
cp join_b.PRO kept.PRO
cp join_b.CLF kept.CLF
while IFS='|' read -r arguments message; do
  # shellcheck disable=SC2086
  "$bin/vorlsim" $arguments >out 2>err; code=$?
  [ $code -eq 1 ] && grep -q "^$(printf '%s' "$message" | sed 's/[][*.^$]/\\&/g')" err && [ ! -s out ] ||
    fail "vorlsim $arguments: exit $code, $(cat err)"
done <refusals.txt
[ ! -e join_a.sim.png ] && cmp -s join_b.PRO kept.PRO && cmp -s join_b.CLF kept.CLF || fail "a refused run wrote or replaced a file"
exit $status
