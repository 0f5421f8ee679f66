#!/usr/bin/env bash
# vorlsim --part on drawings profiled by vorldxf: the drawing examples cut as drawn (no gouge,
# nothing left uncut), among them a cam whose spline is given by fit points and a lug drawn in a
# block, then the bracket with faults made on purpose, each found at its place:
#   THK left on the wall, or taken off it; the cutter on the inside; a start inside the part.
# The cam's skin and the lug as the blank show the drawings read as vorldxf reads them.
# run_part_checks.sh <bin dir> <source dir>; 77 (skipped) without ezdxf, which makes the drawings.
set -u
bin=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
python=/usr/bin/python3
"$python" -c 'import ezdxf' 2>/dev/null || { echo "no ezdxf for $python: skipped"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-simpart.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC
status=0
fail() { echo "FAIL: $*"; status=1; }
"$python" "$src/tests/dxf/make_drawings.py" . plate bulge cam block >/dev/null || { echo "FAIL: the drawings"; exit 1; }
cp "$src/examples/bracket.dxf" .

# profile NAME DRAWING CUTTER DEPTH [vorldxf options]: NAME.src through both sections, no errors.
profile() {
  local name=$1 drawing=$2 cutter=$3 depth=$4
  shift 4
  "$bin/vorldxf" --profile=OUTLINE --cutter "$cutter" --depth "$depth" --feed 300 --program "$@" "$drawing" -o "$name.src" ||
    { fail "vorldxf $drawing"; return 1; }
}
sections() {
  "$bin/vorlsec1" "$1.src" >"$1.L1" && "$bin/vorlsec2" "$1.PRO" >"$1.L2" || { fail "$1 through the sections"; return 1; }
  grep -q "\*\*\*\*   0 ERRORS \*\*\*\*" "$1.L2" || { fail "$1: Section 2 reports errors"; return 1; }
}
# simulate NAME DRAWING WANTED-EXIT [vorlsim options]
simulate() {
  local name=$1 drawing=$2 wanted=$3
  shift 3
  "$bin/vorlsim" "$name.CLF" --part "$drawing:OUTLINE" --report "$name.json" "$@" >"$name.out" 2>"$name.err"
  local code=$?
  [ $code -eq "$wanted" ] || fail "$name: vorlsim exit $code, not $wanted: $(cat "$name.out" "$name.err")"
}
# field NAME EXPRESSION: a value of the JSON report.
field() { "$python" -c "import json,sys; r=json.load(open('$1.json')); p=r['faults']['part'][0]; print($2)"; }
within() { "$python" -c "import sys; v=float('$1'); sys.exit(0 if $2 <= v <= $3 else 1)" || fail "$4: $1 not within $2 .. $3"; }

for case in "bracket bracket.dxf 8 -5 0.05" "plate plate.dxf 10 -4 0.1" "bulge bulge.dxf 10 -3 0.1" \
  "cam cam.dxf 10 -4 0.1" "block block.dxf 8 -5 0.1"; do
  set -- $case
  profile "$1" "$2" "$3" "$4" && sections "$1" || continue
  simulate "$1" "$2" 0 --grid "$5"
  [ "$(field "$1" "p['gouge']['cells'], p['uncut']['cells']")" = "0 0" ] || fail "$1: $(tail -2 "$1.out")"
done

# THK/0,0.5 leaves half a millimetre on the wall all round: uncut along the outline.
profile thick bracket.dxf 8 -5 && sed -i 's|^GO/|THK/0,0.5\nGO/|' thick.src && sections thick &&
  simulate thick bracket.dxf 2 --grid 0.05
perimeter=$("$python" -c "
import ezdxf, math
length = 0.0
for e in ezdxf.readfile('bracket.dxf').modelspace().query('*[layer==\"OUTLINE\"]'):
    if e.dxftype() == 'LINE': length += math.dist(e.dxf.start, e.dxf.end)
    else: length += math.radians((e.dxf.end_angle - e.dxf.start_angle) % 360) * e.dxf.radius
print(length)")
# The skin is 0.5 wide along the outline, less the cells at its edge that are not judged.
within "$(field thick "p['uncut']['area']")" "$("$python" -c "print($perimeter * 0.5 * 0.6)")" \
  "$("$python" -c "print($perimeter * 0.5 * 1.05)")" "thick: the skin's area"
within "$(field thick "p['uncut']['worst']['depth']")" 9.99 10.01 "thick: the skin's height"
[ "$(field thick "p['gouge']['cells']")" = 0 ] || fail "thick: a gouge"

# THK/0,-0.5: half a millimetre into the wall all round, from the first move along it.
profile thin bracket.dxf 8 -5 && sed -i 's|^GO/|THK/0,-0.5\nGO/|' thin.src && sections thin &&
  simulate thin bracket.dxf 2 --grid 0.05
within "$(field thin "p['gouge']['area']")" "$("$python" -c "print($perimeter * 0.5 * 0.6)")" \
  "$("$python" -c "print($perimeter * 0.5 * 1.05)")" "thin: the gouge's area"
[ "$(field thin "p['uncut']['cells']")" = 0 ] || fail "thin: material left"

# The cutter on the inside: the part gouged all round the inside of its outline, and the
# material outside left standing joined to it.
profile inside bracket.dxf 8 -5 --side inside && sections inside && simulate inside bracket.dxf 2 --grid 0.05
within "$(field inside "p['gouge']['area']")" "$("$python" -c "print($perimeter * 8 * 0.8)")" \
  "$("$python" -c "print($perimeter * 8 * 1.05)")" "inside: the gouge's area"
[ "$(field inside "p['uncut']['cells']")" != 0 ] || fail "inside: the material outside not found"

# A start inside the part: a plunge at (36, 8), 8 inside the edge y = 0, and the way out to the
# start the contour expects: a strip 8 wide from the edge to a half disk about (36, 8).
profile start bracket.dxf 8 -5 && sed -i 's|^FROM/36,-8,5|FROM/36,8,5|; s|^GDL/-10|GDL/-10\nGTO/36,-8,-5|' start.src &&
  sections start && simulate start bracket.dxf 2 --grid 0.05
within "$(field start "p['gouge']['area']")" 80 "$("$python" -c "import math; print(64 + 8 * math.pi)")" "start: the gouge's area"
within "$(field start "p['gouge']['worst']['x']")" 32 40 "start: the gouge's x"
within "$(field start "p['gouge']['worst']['y']")" 0 12 "start: the gouge's y"
[ "$(field start "p['uncut']['cells']")" = 0 ] || fail "start: material left"

# The bracket's own outline as the blank: the outside profile only grazes it (the cells of its
# edge), where the block round the path loses the whole frame round the part.
"$bin/vorlsim" bracket.CLF --stock-dxf bracket.dxf:OUTLINE --grid 0.05 --report blank.json >blank.out 2>&1 ||
  fail "the bracket's blank: $(cat blank.out)"
blank=$("$python" -c "import json; print(json.load(open('blank.json'))['volume_removed'])")
within "$blank" 0 "$("$python" -c "print($perimeter * 0.05 * 10)")" "the blank's volume removed"
within "$(field bracket "r['volume_removed']")" 10000 1e9 "the block's volume removed"
# The cam with THK/0,0.5: its skin runs along the spline as Section 1 fits it through the fit
# points, and along the arc, and nowhere into the part.
profile camthick cam.dxf 10 -4 && sed -i 's|^GO/|THK/0,0.5\nGO/|' camthick.src && sections camthick &&
  simulate camthick cam.dxf 2 --grid 0.1
cam_perimeter=$("$python" -c "
import ezdxf, math
msp = ezdxf.readfile('cam.dxf').modelspace()
spline = msp.query('SPLINE[layer==\"OUTLINE\"]').first
fit = [p[:2] for p in spline.fit_points]
arc = msp.query('ARC[layer==\"OUTLINE\"]').first
print(sum(math.dist(a, b) for a, b in zip(fit, fit[1:])) + math.pi * arc.dxf.radius)")
within "$(field camthick "p['uncut']['area']")" "$("$python" -c "print($cam_perimeter * 0.5 * 0.6)")" \
  "$("$python" -c "print($cam_perimeter * 0.5 * 1.05)")" "camthick: the skin's area"
within "$(field camthick "p['uncut']['worst']['depth']")" 9.99 10.01 "camthick: the skin's height"
[ "$(field camthick "p['gouge']['cells']")" = 0 ] || fail "camthick: a gouge"

# The lug, placed by its INSERT, as the blank: the outside profile only grazes it.
"$bin/vorlsim" block.CLF --stock-dxf block.dxf:OUTLINE --grid 0.1 --report lug.json >lug.out 2>&1 ||
  fail "the lug's blank: $(cat lug.out)"
lug_perimeter=$("$python" -c "import math; print(40 + 2 * 20 + math.pi * 20)")
within "$("$python" -c "import json; print(json.load(open('lug.json'))['volume_removed'])")" 0 \
  "$("$python" -c "print($lug_perimeter * 0.1 * 10)")" "the lug's blank: the volume removed"
within "$(field block "r['volume_removed']")" 5000 1e9 "the block round the lug: the volume removed"

# A drawing is read from a plain file only.
"$bin/vorlsim" block.CLF --part /dev/zero >zero.out 2>&1
[ $? -eq 1 ] && grep -q "'/dev/zero' is not a plain file" zero.out || fail "--part /dev/zero: $(cat zero.out)"
exit $status
