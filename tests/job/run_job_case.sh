#!/usr/bin/env bash
# A whole part from its drawing, through every program and LinuxCNC's interpreter:
#   run_job_case.sh BIN SRCDIR NAME [vorldxf options]
# makes the drawings (make_job_drawings.py), runs vorldxf --job --program [options] NAME.dxf,
# vorlsec1, vorlsec2 (no errors) and vorlpost, and judges the G-code with check_job.py given the
# same options.
#   run_job_case.sh BIN SRCDIR --judge
# shows the judge failing on wrong programs made by hand from a good one.
#   run_job_case.sh BIN SRCDIR --vorl
# makes the panel's G-code with vorl in one command and judges it the same way.
#   run_job_case.sh BIN SRCDIR --bad
# runs vorldxf --job on drawings and command lines it must refuse: a status, a message, no file.
#   run_job_case.sh BIN SRCDIR --split
# runs a job too big for one part program through vorl in one command: sieve.dxf (4434 holes of
# two sizes, two cutouts and an outline) with --post linuxcnc --sim --plot. vorldxf writes two part
# programs and their list, Section 1 lists each without error, the one G-code program posted from
# both runs through rs274 and holds against the drawing (every hole drilled once at its centre,
# the cutouts and the outline in their passes), and each part's simulation is clean against the
# regions it cut; each part's picture is kept under its name. Then, in a folder of its own: a third part and its CL data left by a bigger run
# are neither run nor posted; a job that fits, after one that did not, runs its one program and
# none of the parts, and leaves no list of them; a file of the list's name that is no list is
# kept and not read; a part's name taken by a program not made from the drawing stops the run
# before anything is written.
# Exit status 77 (skipped) while vorldxf or vorlpost is not built, or rs274 is missing outside CI.
set -u
bin_dir=$(cd "$1" && pwd) source_dir=$(cd "$2" && pwd) name=$3
shift 3
python=/usr/bin/python3
here=$source_dir/tests/job
for program in vorldxf vorlpost; do
  [ -x "$bin_dir/$program" ] || { echo "$program is not built: the job case $name is skipped"; exit 77; }
done
if ! command -v rs274 >/dev/null; then
  [ "${CI:-}" = true ] && { echo "rs274 (Debian package linuxcnc-uspace) is missing"; exit 1; }
  echo "rs274 is missing: the job case $name is skipped"; exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-job.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC
"$python" "$here/make_job_drawings.py" "$work" || { echo "the drawings could not be made"; exit 1; }
cd "$work" || exit 1

run() {
  local what=$1
  shift
  "$@" >"$what.out" 2>&1 </dev/null
  local code=$?
  [ $code -eq 0 ] || { echo "$what: status $code"; cat "$what.out"; exit 1; }
}
# NAME.dxf with the options to NAME.ngc.
make_program() {
  local drawing=$1
  shift
  run vorldxf "$bin_dir/vorldxf" --job --program "$@" "$drawing.dxf" -o "$drawing.src"
  run vorlsec1 "$bin_dir/vorlsec1" "$drawing.src"
  run vorlsec2 "$bin_dir/vorlsec2" "$drawing.PRO"
  for section in vorlsec1 vorlsec2; do
    grep -qF " ****   0 ERRORS ****" "$section.out" || { echo "$section reports errors:"; cat "$section.out"; exit 1; }
  done
  run vorlpost "$bin_dir/vorlpost" "$drawing.CLF"
}

case "$name" in
--judge)
  status=0
  # must_fail LABEL EXPECTED DRAWING PROGRAM [judge options]: the judge exits 1 saying EXPECTED.
  must_fail() {
    local label=$1 expected=$2 drawing=$3 program=$4
    shift 4
    "$python" "$here/check_job.py" "$drawing" "$program" "$@" >"$label.out"
    local code=$?
    if [ $code -ne 1 ] || ! grep -qF -- "$expected" "$label.out"; then
      echo "$label: status $code, and not '$expected':"; head -5 "$label.out"; status=1
    else
      echo "$label: $(grep -m1 -F -- "$expected" "$label.out")"
    fi
  }
  # edited NAME [options]: NAME.ngc made and judged good, then each case read from standard
  # input (name|what the judge must say|the edit of the G-code, a filter) must fail.
  edited() {
    local drawing=$1
    shift
    make_program "$drawing" "$@"
    "$python" "$here/check_job.py" "$drawing.dxf" "$drawing.ngc" "$@" >good.out ||
      { echo "the good program $drawing.ngc fails:"; cat good.out; exit 1; }
    while IFS='|' read -r wrong expected edit; do
      bash -c "$edit" <"$drawing.ngc" >"$wrong.ngc"
      cmp -s "$drawing.ngc" "$wrong.ngc" && { echo "$wrong: the edit changed nothing"; status=1; continue; }
      must_fail "$wrong" "$expected" "$drawing.dxf" "$wrong.ngc" "$@"
    done
  }
  options=(--cutter 6 --depth -10 --step 4 --feed 300)
  edited jobplate "${options[@]}" <<'CASES'
rapid_plunge|a rapid into the material|sed '0,/^G1 Z-3.333 F150$/s//G0 Z-3.333/'
plunge_at_feed|above the plunge feed|sed '0,/^G1 Z-3.333 F150$/s//G1 Z-3.333 F300/'
hole_moved|the hole at (-65.0, -35.0) is not drilled|sed '0,/^X-65$/s//X-64/'
hole_shallow|drilled to -9.0, not -10.0|sed '0,/G81 Z-10/s//G81 Z-9/'
wrong_drill|drilled by tool 3, not 2|sed 's/^T2 M6$/T3 M6/'
gouge|comes within|sed '/^\(G2 \)\{0,1\}X-70 Y53 I[-0-9.]* J[-0-9.]*$/{n;s/^G1 X0$/G1 X0 Y52/}'
outline_pass_high|is not cut|tac | sed '0,/^G1 Z-10 F150$/s//G1 Z-9 F150/' | tac
no_pass|no pass at z -10|sed 's/^G1 Z-10 F150$/G1 Z-9.5 F150/'
CASES
  # Programs made for other options than those judged: cut the other way round, tabs taken away
  # or judged wider or higher or not asked, ramps judged shallower or as plunges, a finishing
  # allowance judged smaller.
  make_program panel --cutter 6 --depth -8 --feed 300 --direction conventional
  must_fail other_way "clockwise, not climb" panel.dxf panel.ngc --cutter 6 --depth -8 --feed 300
  options=(--cutter 6 --depth -10 --step 4 --feed 300)
  make_program panel "${options[@]}" --tabs 4,5,2
  sed '0,/^Z-8$/{/^Z-8$/d}' panel.ngc >no_tab.ngc
  must_fail tab_gone "moves over tabs, not 4" panel.dxf no_tab.ngc "${options[@]}" --tabs 4,5,2
  must_fail tab_wider "over a tab for 11.0000, not 13.0" panel.dxf panel.ngc "${options[@]}" --tabs 4,7,2
  must_fail tab_higher "no pass depth" panel.dxf panel.ngc "${options[@]}" --tabs 4,5,3
  must_fail tab_not_asked "no pass depth" panel.dxf panel.ngc "${options[@]}"
  make_program panel "${options[@]}" --ramp 10
  must_fail ramp_shallower "steeper than 5.0 degrees" panel.dxf panel.ngc "${options[@]}" --ramp 5
  must_fail ramp_not_asked "above the plunge feed" panel.dxf panel.ngc "${options[@]}"
  make_program panel "${options[@]}" --finish 0.5
  must_fail finish_smaller "is not reached by the cut" panel.dxf panel.ngc "${options[@]}" --finish 0.4
  # Pockets: a loop through the island, the wall loop of the first pocket lifted off, every loop
  # but the walls' lifted off (the floor between left standing), the pockets cut too high; the
  # pockets judged as cut the other way round, and deeper than cut.
  options=(--cutter 6 --depth -10 --step 4 --feed 300 --pocket POCKETS --pocket-depth -4)
  edited pockets "${options[@]}" <<'CASES'
island_cut|runs inside an island|sed '0,/^X-52.898$/s//X-40 Y15\nX-52.898 Y5.2/'
wall_left|the pocket's wall at|sed '/^X-13 Y26.979$/,/^G0 Z10$/s/^G1 Z-4 F150$/G1 Z0.5 F150/'
floor_left|the pocket's floor at|sed '1,/^X-13 Y26.979$/s/^G1 Z-4\( F150\)\?$/G1 Z0.5\1/'
pocket_high|no pocket pass depth|sed 's/^G1 Z-4\( F150\)\?$/G1 Z-3.5\1/'
CASES
  must_fail pocket_other_way "runs counter-clockwise, not conventional" pockets.dxf pockets.ngc "${options[@]}" --direction conventional
  must_fail pocket_deeper "has no pass at z -5" pockets.dxf pockets.ngc --cutter 6 --depth -10 --step 4 --feed 300 --pocket POCKETS --pocket-depth -5
  # Helices: one turn of the pocket's first helix dropping a millimetre more, the round cutout's
  # first helix turned round a centre beside its wall, the pocket's round one beside its island,
  # the round cutout's first helix moved 30 along X into the part, clear of every chain, its
  # second fed down to its start (no rapid vouches that the level move there is in the air); the
  # helices judged at a smaller angle.
  options=(--cutter 6 --depth -10 --step 4 --feed 300 --pocket POCKETS --pocket-depth -6 --ramp 10)
  edited helix "${options[@]}" <<'CASES'
helix_steep|steeper than 10.0 degrees|sed '0,/^G3 X70.629 Y23.319 Z-1.462 /s//G3 X70.629 Y23.319 Z-2.462 /'
helix_wall|a ramp comes within|sed '0,/^G3 X-61.75 Y25 Z-1.476 I-2.25 J0$/s//G3 X-61.75 Y25 Z-1.476 I-11 J0/'
helix_island|the pocket's cut comes within|sed '0,/^G3 X70.629 Y23.319 Z-1.462 I-2.25 J0$/s//G3 X70.629 Y23.319 Z-1.462 I-10 J0/'
helix_fed_down|the cutter cuts at z -2.333, no pass depth|sed '/^Z-2.333$/{N;s/^Z-2.333\nG1 X-61.75$/G1 Z-2.333 F150\nX-61.75/}'
helix_in_part|a ramp runs through the part|awk '$0 == "X-64" && !seen { on = 1; seen = 1 } on { sub(/X-64.294/, "X-34.294"); sub(/X-64$/, "X-34"); sub(/X-64 /, "X-34 "); sub(/X-61.75/, "X-31.75") } $0 == "G1 Y25" { on = 0 } { print }'
CASES
  must_fail helix_angle "steeper than 9.0 degrees" helix.dxf helix.ngc --cutter 6 --depth -10 --step 4 --feed 300 \
    --pocket POCKETS --pocket-depth -6 --ramp 9
  exit $status
  ;;
--vorl)
  options=(--cutter 6 --depth -8 --step 3 --tabs 4 --ramp 8 --feed 400)
  run vorl "$bin_dir/vorl" --dxf-options "--job ${options[*]}" --post linuxcnc panel.dxf
  "$python" "$here/check_job.py" panel.dxf panel.ngc "${options[@]}"
  exit
  ;;
--bad)
  status=0
  # Each: the status (1 for a wrong command line as for a drawing it cannot cut), a piece of
  # the message, the arguments.
  while IFS='|' read -r want message args; do
    read -ra argv <<<"$args"
    rm -f out.src out-*.src out.job
    "$bin_dir/vorldxf" "${argv[@]}" -o out.src >bad.out 2>bad.err </dev/null
    code=$?
    if [ $code -ne "$want" ] || ! grep -qF -- "$message" bad.err || compgen -G "out*" >/dev/null; then
      echo "vorldxf $args: status $code ($want expected), message:"; cat bad.err
      compgen -G "out*" >/dev/null && echo "and it left" out*
      status=1
    else
      echo "vorldxf $args: $(head -n 1 bad.err)"
    fi
  done <<'CASES'
1|a job needs the cutting feed|--job --cutter 6 --depth -10 jobplate.dxf
1|a job needs the cutter|--job --depth -10 --feed 300 jobplate.dxf
1|bottom below its top|--job --cutter 6 --feed 300 jobplate.dxf
1|bottom below its top|--job --cutter 6 --feed 300 --depth -5 --top -5 jobplate.dxf
1|--drill-depth 1 is not below|--job --cutter 6 --feed 300 --depth -5 --drill-depth 1 jobplate.dxf
1|two ways of cutting|--job --profile --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|belong to a profile|--job --side inside --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|belong to a job|--step 2 jobplate.dxf
1|needs a value above 0|--job --step 0 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|option '--finish' needs a value above 0|--job --finish -1 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|option '--tabs' needs N[,W[,H]]|--job --tabs 0 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|option '--tabs' needs N[,W[,H]]|--job --tabs 4,5,2,1 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|tabs of height 6 are not below the part's height (5)|--job --tabs 4,5,6 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|no room on the outline's lines for 40 tabs of width 10|--job --tabs 40,10 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|option '--ramp' needs an angle above 0 and below 45 degrees|--job --ramp 45 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|needs tool numbers|--job --drill-tools 2,,3 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|needs tool numbers|--job --drill-tools 0 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|--drill-tools names 1 tool for 2 drill sizes (5, 6)|--job --drill-tools 4 --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|does not close|--job --cutter 6 --feed 300 --depth -5 open.dxf
1|branch|--job --cutter 6 --feed 300 --depth -5 branch.dxf
1|no closed chains on layer MARKS|--job --layer MARKS --cutter 6 --feed 300 --depth -5 jobplate.dxf
1|does not fit|--job --cutter 14 --drill-max 5 --feed 300 --depth -5 jobplate.dxf
1|pockets need their floor: give --pocket-depth Z|--job --pocket POCKETS --cutter 6 --feed 300 --depth -5 pockets.dxf
1|--pocket-depth needs the pockets' layers|--job --pocket-depth -2 --cutter 6 --feed 300 --depth -5 pockets.dxf
1|--pocket-depth 1 is not below the top (0)|--job --pocket POCKETS --pocket-depth 1 --cutter 6 --feed 300 --depth -5 pockets.dxf
1|option '--pocket' needs layer names|--job --pocket POCKETS, --pocket-depth -2 --cutter 6 --feed 300 --depth -5 pockets.dxf
1|--stepover 4 leaves material between a pocket's loops|--job --pocket POCKETS --pocket-depth -2 --stepover 4 --cutter 6 --feed 300 --depth -5 pockets.dxf
1|needs more than 200000 statements: choose a larger --step or --stepover|--job --pocket POCKETS --pocket-depth -9 --step 0.000001 --cutter 6 --feed 300 --depth -10 pockets.dxf
1|no cutter of diameter 50 fits in the pocket|--job --pocket POCKETS --pocket-depth -2 --cutter 50 --drill-max 5 --feed 300 --depth -5 pockets.dxf
1|for one of its operations alone: take fewer entities (--layer) or simplify the drawing|--job --program --step 0.01 --cutter 6 --feed 300 --depth -10 jobplate.dxf
1|a job is made into several part programs with --program and --output|--job --cutter 6 --feed 300 --depth -10 sieve.dxf
CASES
  exit $status
  ;;
--split)
  status=0
  fault() { echo "$*"; status=1; }

  options=(--cutter 6 --depth -10 --step 4 --feed 300)
  vorl_job() {
    "$bin_dir/vorl" --dxf-options "--job ${options[*]}" --post linuxcnc "$@" >vorl.out 2>vorl.err </dev/null
  }

  vorl_job --sim-options '--grid 0.15 --threads 2' --plot sieve.dxf
  code=$?
  [ $code -eq 0 ] || fault "vorl on sieve.dxf: status $code"
  # The stage lines: the parts made, each through both sections, one post of both, a simulation of each.
  while IFS= read -r line; do
    grep -qxF -- "$line" <(sed 's/; wrote .*//' vorl.out) || fault "no stage line '$line'"
  done <<'LINES'
Drawing: vorldxf --program --job --cutter 6 --depth -10 --step 4 --feed 300 --output sieve.src sieve.dxf: 0 errors
Section 1: vorlsec1 sieve-1.src: 0 errors
Section 2: vorlsec2 sieve-1.PRO: 0 errors
Section 1: vorlsec1 sieve-2.src: 0 errors
Section 2: vorlsec2 sieve-2.PRO: 0 errors
Post: vorlpost --dialect linuxcnc --output sieve.ngc sieve-1.CLF sieve-2.CLF: 0 errors
Simulate: vorlsim --grid 0.15 --threads 2 --regions sieve-1.regions --picture sieve-1.sim.png sieve-1.CLF: 0 errors
Simulate: vorlsim --grid 0.15 --threads 2 --regions sieve-2.regions --picture sieve-2.sim.png sieve-2.CLF: 0 errors
Plot: ORBISCO sieve-1.CLF /FT: 0 errors
Plot: ORBISCO sieve-2.CLF /FT: 0 errors
LINES
  [ "$(wc -l <vorl.out)" -eq 10 ] || fault "vorl ran other stages than the 10 expected"
  # Each part's picture under its own name.
  for k in 1 2; do
    grep -qF "Plot: ORBISCO sieve-$k.CLF /FT: 0 errors; wrote sieve-$k.LP PPLOT.TEM sieve-$k.plot.png" vorl.out &&
      [ -s sieve-$k.plot.png ] || fault "no picture sieve-$k.plot.png"
  done
  [ -e PPLOT1.PNG ] && fault "PPLOT1.PNG left beside the parts' pictures"
  grep -qF "wrote sieve.LD sieve.regions sieve.job sieve-1.src sieve-1.regions sieve-2.src sieve-2.regions" vorl.out ||
    fault "the drawing's line does not name the parts it wrote"
  grep -qF "vorldxf: the job does not fit one part program" sieve.LD || fault "sieve.LD does not say why the job was split"
  printf 'VORL JOB 1\nPARTS 2\nsieve-1.src\nsieve-2.src\nEND\n' | cmp -s - sieve.job || fault "sieve.job is not the list of the two parts"
  [ -e sieve.src ] && fault "sieve.src written beside its parts"
  for k in 1 2; do
    grep -qxF " ****   0 ERRORS ****" sieve-$k.L1 || fault "Section 1 lists sieve-$k.src with errors"
    [ "$(head -n 2 sieve-$k.src | tr '\n' '|')" = "PNO/ SIEVE.DXF|REM/ GEOMETRY OF SIEVE.DXF|" ] ||
      fault "sieve-$k.src does not begin as a program made from sieve.dxf"
    tail -n 1 sieve-$k.src | grep -qx FIN || fault "sieve-$k.src does not end with FIN"
  done
  # Both parts hold what one canon holds: the first is full of holes of 1.5, the second drills the
  # rest and the holes of 2.5 and cuts the cutouts and the outline.
  holes1=$(grep -c '^GTO/.*,2$' sieve-1.src) holes2=$(grep -c '^GTO/.*,2$' sieve-2.src)
  [ $((holes1 + holes2)) -eq 4434 ] || fault "the parts drill $holes1 and $holes2 holes, not 4434 in all"
  grep -q '^REM/ OUTLINE' sieve-2.src || fault "the outline is not cut in the last part"
  "$python" "$here/check_job.py" sieve.dxf sieve.ngc "${options[@]}" >judge.out || { fault "sieve.ngc:"; head -20 judge.out; }
  [ $status -eq 0 ] && echo "sieve: $(cat judge.out)" || { cat vorl.out vorl.err; }
  # The judge reads the joined program as one, and fails on parts joined wrong: the second left
  # out, the two the other way round, the first twice.
  awk '/^\(CL DATA: sieve-2.CLF\)$/ { n++ } n < 2 || /^M2$/' sieve.ngc >part_lost.ngc
  cp sieve-1.CLF again.CLF && cp sieve-1.PRO again.PRO
  "$bin_dir/vorlpost" --dialect linuxcnc --output parts_swapped.ngc sieve-2.CLF sieve-1.CLF >/dev/null 2>&1 &&
    "$bin_dir/vorlpost" --dialect linuxcnc --output part_twice.ngc sieve-1.CLF again.CLF sieve-2.CLF >/dev/null 2>&1 ||
    fault "vorlpost does not join the parts in another order"
  while IFS='|' read -r wrong expected; do
    "$python" "$here/check_job.py" sieve.dxf "$wrong.ngc" "${options[@]}" >"$wrong.out"
    code=$?
    if [ $code -ne 1 ] || ! grep -qF -- "$expected" "$wrong.out"; then
      fault "$wrong: status $code, and not '$expected':"; head -5 "$wrong.out"
    else
      echo "$wrong: $(grep -m1 -F -- "$expected" "$wrong.out")"
    fi
  done <<'CASES'
part_lost|the hole at (60.0, 68.0) is not drilled
parts_swapped|a drill (tool 2) after the cutter
part_twice|drilled in 2 entries, not 1
CASES

  # Stale parts in a folder of their own.
  mkdir stale && cp sieve.dxf stale/plate.dxf && cd stale || exit 1
  vorl_job plate.dxf || fault "vorl on plate.dxf (the sieve): status $?"
  cp plate-2.src plate-3.src && cp plate-2.CLF plate-3.CLF
  vorl_job plate.dxf
  code=$?
  [ $code -eq 0 ] || fault "vorl with a third part left over: status $code"
  grep -q 'plate-3' vorl.out && fault "vorl ran or posted the third part left over: $(grep plate-3 vorl.out)"
  grep -qF -- "--output plate.ngc plate-1.CLF plate-2.CLF: 0 errors" vorl.out || fault "the post is not of the two parts"
  # The plate of the other cases fits one program: its own, not the parts left beside it.
  cp ../jobplate.dxf plate.dxf
  vorl_job plate.dxf
  code=$?
  [ $code -eq 0 ] || fault "vorl on a job that fits after a split one: status $code"
  grep -q 'plate-[0-9]' vorl.out && fault "vorl ran parts of the job before: $(grep 'plate-[0-9]' vorl.out)"
  grep -qF "Section 1: vorlsec1 plate.src: 0 errors" vorl.out || fault "the plate's program was not run"
  [ -e plate.job ] && fault "the list of the parts before is left beside plate.src"
  # A file of the list's name that is no list is the user's: kept, and not read.
  printf 'mine\n' >plate.job
  vorl_job plate.dxf || fault "vorl beside a plate.job of the user's: status $?"
  [ "$(cat plate.job)" = mine ] || fault "plate.job of the user's changed"
  "$python" "$here/check_job.py" plate.dxf plate.ngc "${options[@]}" >judge.out || { fault "plate.ngc:"; head judge.out; }
  # A part's name taken by the user's own program.
  printf 'PNO/ MINE\nFIN\n' >plate-4.src
  cp plate.ngc before.ngc
  vorl_job plate.dxf
  code=$?
  [ $code -eq 1 ] || fault "vorl with plate-4.src of the user's: status $code, 1 expected"
  grep -qxF "vorl: plate-4.src was not made from plate.dxf and is kept: choose another folder with --outdir, or remove it" vorl.err ||
    fault "no word of plate-4.src: $(cat vorl.err)"
  [ "$(cat plate-4.src)" = "$(printf 'PNO/ MINE\nFIN')" ] && cmp -s plate.ngc before.ngc || fault "the refused run changed files"
  [ $status -eq 0 ] && echo "stale parts: neither run nor posted; plate-4.src kept"
  exit $status
  ;;
esac

make_program "$name" "$@"
"$python" "$here/check_job.py" "$name.dxf" "$name.ngc" "$@" || { echo "--- $name.src"; cat "$name.src"; exit 1; }
