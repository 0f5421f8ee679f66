#!/usr/bin/env bash
# The job's part simulated and held against what the job meant to cut:
#   run_job_sim.sh BIN SRCDIR
# runs vorl --dxf-options '--job ...' --post linuxcnc --sim on the plate, the panel, the
# pockets and the helical entries' plate (status 0, no fault: a pocket's corners that the milling cutter cannot reach are not
# uncut, though the smaller drills run in the same program), then plants faults in the panel's program (the holes drilled 4 short, the slot's
# cutout left out, the outline cut with THK/0,-1) and runs it again through vorlsec1, vorlsec2 and
# vorlsim --regions: status 2 and each fault in its region at a place worked out from the drawing
# (make_job_drawings.py); the helices of a round cutout widened through its wall, a gouge there.
# Last, damaged regions files are refused with status 1 and the line, and
# a program that its regions would replace.
set -u
bin_dir=$(cd "$1" && pwd) source_dir=$(cd "$2" && pwd)
python=/usr/bin/python3
here=$source_dir/tests/job
for program in vorl vorldxf vorlsec1 vorlsec2 vorlpost vorlsim; do
  [ -x "$bin_dir/$program" ] || { echo "$program is not built: the job simulation is skipped"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-jobsim.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC
"$python" "$here/make_job_drawings.py" "$work" || { echo "the drawings could not be made"; exit 1; }
cd "$work" || exit 1
status=0

# judge REPORT.json [REGION KIND DEPTH SHAPE...]: the faults of the report are exactly those
# named (and no rapid into stock), each with its deepest place inside SHAPE (circle:X,Y,R or box:X0,Y0,X1,Y1) and its depth
# within a grid step of DEPTH.
judge() {
  "$python" - "$@" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
step = report["grid"]["step"]
want = {}
args = sys.argv[2:]
for k in range(0, len(args), 4):
    want[(args[k], args[k + 1])] = (float(args[k + 2]), args[k + 3])
bad = []
rapid = report["faults"]["rapid_into_stock"]
if rapid["moves"]:
    bad.append(f"{rapid['moves']} rapid moves into the stock, the first {rapid['first']}")
for region in report["faults"]["part"]:
    for kind in ("gouge", "uncut"):
        found = region[kind]
        key = (region["region"], kind)
        if key not in want:
            if found["cells"]:
                bad.append(f"{key}: {found['cells']} cells not expected, the worst at {found['worst']}")
            continue
        depth, shape = want.pop(key)
        worst = found["worst"]
        if not found["cells"] or worst is None:
            bad.append(f"{key}: not found")
            continue
        x, y = worst["x"], worst["y"]
        form, numbers = shape.split(":")
        v = [float(n) for n in numbers.split(",")]
        inside = ((x - v[0]) ** 2 + (y - v[1]) ** 2 <= v[2] ** 2) if form == "circle" else \
                 (v[0] <= x <= v[2] and v[1] <= y <= v[3])
        if not inside:
            bad.append(f"{key}: the worst at {x}, {y} lies outside {shape}")
        if abs(worst["depth"] - depth) > step:
            bad.append(f"{key}: {worst['depth']} deep, {depth} expected")
for key in want:
    bad.append(f"{key}: no such region in the report")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
}

# The clean parts, made in one command.
for case in "jobplate|--job --cutter 6 --depth -10 --step 4 --tabs 4 --feed 300 --peck 3" \
            "panel|--job --cutter 6 --depth -10 --step 3 --tabs 4 --feed 300" \
            "pockets|--job --cutter 6 --depth -10 --step 4 --feed 300 --pocket POCKETS --pocket-depth -4" \
            "helix|--job --cutter 6 --depth -10 --step 4 --feed 300 --pocket POCKETS --pocket-depth -6 --ramp 10"; do
  name=${case%%|*} options=${case#*|}
  "$bin_dir/vorl" --dxf-options "$options" --post linuxcnc --sim-options "--report $name.json" $name.dxf \
    >$name.out 2>&1 </dev/null
  code=$?
  if [ $code -ne 0 ] || ! judge $name.json; then
    echo "vorl --dxf-options '$options' --post linuxcnc --sim $name.dxf: status $code"; cat $name.out
    status=1
  else
    echo "$name: clean"
  fi
done
# The helices of the round cutout of 24 about (-70, 25) widened to a radius of 6 about its plunge
# point (-64, 25): the cutter reaches 9 round it, through the cutout's wall into the part.
awk '/^REM\/ CUTOUT 1 OF 3/ { c = 1 } /^REM\/ CUTOUT 2 OF 3/ { c = 0 } c && /^HLX\// { sub(/,2.25$/, ",6") } { print }' \
  helix.src >wide.src
if ! grep -q '^HLX/.*,6$' wide.src; then
  echo "no helix to widen in helix.src"; status=1
elif "$bin_dir/vorlsec1" wide.src >wide1.out 2>&1 </dev/null && "$bin_dir/vorlsec2" wide.PRO >wide2.out 2>&1 </dev/null; then
  "$bin_dir/vorlsim" --regions helix.regions --no-picture --report wide.json wide.CLF >wide.out 2>&1 </dev/null
  code=$?
  if [ $code -ne 2 ] || ! judge wide.json TOP gouge 10 circle:-64,25,9.01; then
    echo "helix through the wall: status $code (2 expected)"; cat wide.out; status=1
  else
    echo "helix through the wall: found"
  fi
else
  echo "the widened helices do not compile"; cat wide1.out wide2.out; status=1
fi
[ -s panel.regions ] && [ -s panel.CLF ] || { echo "no panel to plant faults in"; exit 1; }
cp panel.src good.src
cp panel.regions good.regions

# The faults, each: what, how the program is changed (an awk program), the faults expected.
plant() {
  local what=$1 edit=$2
  shift 2
  awk "$edit" good.src >panel.src
  "$bin_dir/vorlsec1" panel.src >sec1.out 2>&1 </dev/null && "$bin_dir/vorlsec2" panel.PRO >sec2.out 2>&1 </dev/null ||
    { echo "$what: the program does not compile"; cat sec1.out sec2.out; status=1; return; }
  "$bin_dir/vorlsim" --regions panel.regions --no-picture --report fault.json panel.CLF >fault.out 2>&1 </dev/null
  local code=$?
  if [ $code -ne 2 ] || ! judge fault.json "$@"; then
    echo "$what: status $code (2 expected)"; cat fault.out
    status=1
  else
    echo "$what: found"
  fi
}
# The drill's cycle from 2 above the top to 2 above the bottom: the holes of 4 are 4 short.
plant "holes too shallow" '{ sub(/^CYC\/DRL,12,/, "CYC/DRL,8,"); print }' \
  "HOLE C8" uncut 4 circle:52,32,2 "HOLE C9" uncut 4 circle:52,-32,2 \
  "HOLE C10" uncut 4 circle:-52,32,2 "HOLE C11" uncut 4 circle:-52,-32,2
# The slot 20 x 8 about (35, 15) never cut: its slug stands at the top.
plant "cutout skipped" '/^REM\/ CUTOUT 2 OF 2/ { skip = 1 } /^REM\/ OUTLINE/ { skip = 0 } !skip' \
  "CUTOUT L9" uncut 10 box:25,11,45,19
# The outline cut a millimetre into the panel 120 x 80: the gouge along its edge, through.
plant "THK wrong" '/^REM\/ OUTLINE, CUT OUTSIDE/ { print "THK/0,-1" } { print }' \
  TOP gouge 10 box:-60,-40,60,40
"$python" - <<'PY' || { echo "the THK gouge is not along the edge"; status=1; }
import json
w = json.load(open("fault.json"))["faults"]["part"][0]["gouge"]["worst"]
edge = min(60 - abs(w["x"]), 40 - abs(w["y"]))
raise SystemExit(0 if 0 <= edge <= 1.0 else 1)
PY

# The judge itself fails on the wrong expectation: the THK gouge called a skipped cutout, or
# placed at the other edge, and the clean panel called faulty.
while IFS='|' read -r report region kind depth shape; do
  if judge "$report" "$region" "$kind" "$depth" "$shape" >/dev/null; then
    echo "the judge passes $report against the wrong expectation $region $kind $depth $shape"
    status=1
  fi
done <<'WRONG'
fault.json|CUTOUT L9|uncut|10|box:25,11,45,19
fault.json|TOP|gouge|10|box:100,100,200,200
fault.json|TOP|gouge|3|box:-60,-40,60,40
panel.json|HOLE C8|uncut|4|circle:52,32,2
WRONG

# Damaged regions files: status 1, the file and line named, no report.
"$bin_dir/vorlsec1" good.src >/dev/null 2>&1 && cp good.src panel.src && "$bin_dir/vorlsec1" panel.src >/dev/null 2>&1 &&
  "$bin_dir/vorlsec2" panel.PRO >/dev/null 2>&1 || { echo "the good panel does not compile again"; exit 1; }
while IFS='|' read -r message edit; do
  awk "$edit" good.regions >damaged.regions
  rm -f damaged.json
  "$bin_dir/vorlsim" --regions damaged.regions --no-picture --report damaged.json panel.CLF >damaged.out 2>damaged.err </dev/null
  code=$?
  if [ $code -ne 1 ] || ! grep -qF -- "$message" damaged.err || [ -e damaged.json ]; then
    echo "damaged ($edit): status $code (1 expected), message:"; cat damaged.err
    status=1
  else
    echo "damaged: $(head -n 1 damaged.err)"
  fi
done <<'CASES'
damaged.regions:1: not a regions file|NR > 1
damaged.regions:20: the file ends within the corners of C5|NR <= 20
damaged.regions:3: HOLE needs AT X Y DIAMETER D|NR == 3 { sub(/DIAMETER 4/, "DIAMETER -4") } { print }
damaged.regions:3: HOLE needs AT X Y DIAMETER D|NR == 3 { sub(/AT -52/, "AT nan") } { print }
damaged.regions:7: more than 200000 corners|NR == 7 { sub(/CORNERS 89/, "CORNERS 1e300") } { print }
damaged.regions:8: a corner is two numbers|NR == 8 { $0 = $0 " 7" } { print }
damaged.regions:4: 'SPHERE' is no kind of region|NR == 4 { $1 = "SPHERE" } { print }
the file ends without END|!/^END/
text after END|{ print } END { print "HOLE" }
damaged.regions:3: HOLE C11 at Z 1.000000 not below the TOP|NR == 3 { sub(/DEPTH -10/, "DEPTH 1") } { print }
damaged.regions:2: a region before the TOP line|NR != 2
CASES
# A program named PART.regions would be replaced by its own regions: refused, nothing written.
cp good.regions panel.regions
"$bin_dir/vorldxf" --job --cutter 6 --depth -10 --feed 300 --program panel.dxf -o panel.regions >named.out 2>&1 </dev/null
code=$?
if [ $code -ne 1 ] || ! grep -qF "would replace 'panel.regions'" named.out || ! cmp -s good.regions panel.regions; then
  echo "vorldxf -o panel.regions: status $code (1 expected), the file kept: $(cmp -s good.regions panel.regions && echo yes || echo no)"
  cat named.out
  status=1
else
  echo "named: $(cat named.out)"
fi
exit $status
