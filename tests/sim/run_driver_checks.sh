#!/usr/bin/env bash
# vorl --sim: the Simulate stage after Section 2 (and the post), its line, its listing PART.LS and
# picture, the drawing's outline given as the part, a fault that stops the run, a refused option.
# Every expected line is written out here by hand.
# run_driver_checks.sh <bin dir> <source dir>
set -u
bin=$(cd "$1" && pwd) src=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-simdrv.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2
cp "$src/examples/square.src" "$src/examples/bracket.dxf" .
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC
status=0
# check NAME WANTED-EXIT EXPECTED-FILE COMMAND...: the transcript (out and err) and the status.
check() {
  local name=$1 wanted=$2 expected=$3
  shift 3
  "$@" >"$name.got" 2>&1 </dev/null
  local code=$?
  [ $code -eq "$wanted" ] || { echo "FAIL: $name: exit $code, not $wanted"; status=1; }
  diff -u "$expected" "$name.got" || { echo "FAIL: $name: the transcript differs"; status=1; }
}

cat >post_sim.want <<'X'
Section 1: vorlsec1 square.src: 0 errors; wrote square.L1 square.PRO square.CAN
Section 2: vorlsec2 square.PRO: 0 errors; wrote square.L2 square.CLF
Post: vorlpost --dialect linuxcnc --output square.ngc square.CLF: 0 errors; wrote square.LG square.ngc
Simulate: vorlsim --stock -26,-26,-5,46,46,0 --floor -5 --picture square.sim.png square.CLF: 0 errors; wrote square.LS square.sim.png
X
if [ -x "$bin/vorlpost" ]; then
  check post_sim 0 post_sim.want "$bin/vorl" --sim-options '--stock -26,-26,-5,46,46,0 --floor -5' --post linuxcnc square.src
  grep -qx "  below the floor   none" square.LS || { echo "FAIL: square.LS: $(cat square.LS)"; status=1; }
  [ -s square.sim.png ] || { echo "FAIL: no square.sim.png"; status=1; }
fi

# The square is cut at -5: a floor at -4 is cut into, from the plunge to P1 (ISN 11) on.
cat >floor.want <<'X'
Section 1: vorlsec1 out/square.src: 0 errors; wrote out/square.L1 out/square.PRO out/square.CAN
Section 2: vorlsec2 square.PRO: 0 errors; wrote out/square.L2 out/square.CLF
Simulate: vorlsim --floor -4 --picture square.sim.png square.CLF: 1 error; wrote out/square.LS out/square.sim.png
vorl: stopped after Simulate: 1 error (listing in out/square.LS)
X
check floor 2 floor.want "$bin/vorl" --sim-options '--floor -4' --outdir out square.src
grep -q "  below the floor   6 moves, the first at ISN 11, X 0.000 Y 0.000 Z -5.000; the lowest Z -5.000" out/square.LS ||
  { echo "FAIL: out/square.LS: $(grep floor out/square.LS)"; status=1; }

# From a drawing, the profiled layer's outline is the part.
cat >drawing.want <<'X'
Drawing: vorldxf --program --profile=OUTLINE --cutter 8 --depth -5 --feed 300 --output bracket.src bracket.dxf: 0 errors; wrote bracket.LD bracket.src
Section 1: vorlsec1 bracket.src: 0 errors; wrote bracket.L1 bracket.PRO bracket.CAN
Section 2: vorlsec2 bracket.PRO: 0 errors; wrote bracket.L2 bracket.CLF
Simulate: vorlsim --grid 0.1 --part bracket.dxf:OUTLINE --picture bracket.sim.png bracket.CLF: 0 errors; wrote bracket.LS bracket.sim.png
X
check drawing 0 drawing.want "$bin/vorl" --dxf-options '--profile=OUTLINE --cutter 8 --depth -5 --feed 300' --sim-options '--grid 0.1' bracket.dxf
grep -qx "  gouge             none" bracket.LS && grep -qx "  left uncut        none" bracket.LS ||
  { echo "FAIL: bracket.LS: $(tail -3 bracket.LS)"; status=1; }

cat >refused.want <<'X'
vorl: --sim-options cannot hold --picture: vorl sets it (PART.sim.png in the output folder)
Try 'vorl --help'.
X
check refused 1 refused.want "$bin/vorl" --sim-options '--picture x.png' square.src
exit $status
