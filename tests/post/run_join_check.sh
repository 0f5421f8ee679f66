#!/usr/bin/env bash
# Several CL files joined into one program, judged on LinuxCNC's interpreter and controller:
#   run_join_check.sh judge BIN   the three part programs of fixtures/join (a drill, a groove that
#                                 starts with a rapid at its cutting depth, an outline with the
#                                 groove's tool and then another) through vorlsec1 and vorlsec2;
#                                 each posted alone and judged against its CL data
#                                 (check_post.py, in mm); all three joined, in both dialects, in mm and
#                                 in inch with line numbers, and judged against the programs alone
#                                 (check_join.py); the judge shown failing on joined programs
#                                 spoiled by hand; three examples joined the same way
#   run_join_check.sh sim BIN     the three joined in mm, run on the simulated LinuxCNC mill
# Exit status 77 (skipped) when rs274 or LinuxCNC is missing; under CI they must be there.
set -u
mode=$1 bin_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
for tool in rs274 linuxcnc; do
  if ! command -v $tool >/dev/null; then
    if [ "${CI:-}" = true ]; then
      echo "$tool (Debian package linuxcnc-uspace) is missing: the join check cannot run"
      exit 1
    fi
    echo "$tool is missing (sudo apt-get install linuxcnc-uspace): the join check is skipped"
    exit 77
  fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-join.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC
check_post=(python3 "$here/check_post.py" --vocabulary "$source_dir/data/VORL.TBL")
check_join=(python3 "$here/check_join.py")
status=0

cp "$here"/fixtures/join/*.src "$source_dir"/examples/{square,plate,fixture}.src "$source_dir"/examples/fixture_*.inc "$work/"
cd "$work" || exit 2
names=(drill pocket outline)
[ "$mode" = judge ] && names+=(square plate fixture)
for name in "${names[@]}"; do
  "$bin_dir/vorlsec1" $name.src >sec1.out 2>&1 </dev/null && "$bin_dir/vorlsec2" $name.PRO >sec2.out 2>&1 </dev/null ||
    { echo "$name: Section 1 or 2 failed"; cat sec1.out sec2.out; exit 1; }
done
fixture_files=(drill.CLF pocket.CLF outline.CLF)

if [ "$mode" = sim ]; then
  # The controller itself runs the joined program to its end without an error, at the highest
  # feed override (no tapping here, which would ignore it).
  sim=${VORL_LINUXCNC_SIM:-/work/shared/tools/linuxcnc-sim/run}
  if [ ! -x "$sim" ]; then
    echo "the simulated mill ($sim) is not here: the join is not run on it"
    exit 77
  fi
  "$bin_dir/vorlpost" --output job.ngc "${fixture_files[@]}" >post.out 2>&1 </dev/null ||
    { echo "vorlpost of the join failed"; cat post.out; exit 1; }
  results=$("$sim" --override 50 job.ngc 2>sim.err) || { echo "the simulated mill did not run:"; cat sim.err; exit 1; }
  python3 - "$results" <<'EOF'
import json, sys
failed = False
for run in json.loads(sys.argv[1]):
    name = run["program"].rsplit("/", 1)[-1]
    # Where the outline's last hole leaves the tool: X-45 Y45 at Z25.
    if run["ok"] and not run["errors"] and not run["controller_died"] and run["final"] == [-45.0, 45.0, 25.0]:
        print(f"OK {name} runs on the simulated mill in {run['seconds']} s to its end at {run['final']}")
    else:
        print(f"{name}: the simulated mill: ok {run['ok']}, errors {run['errors']}, ending at {run['final']}")
        failed = True
sys.exit(1 if failed else 0)
EOF
  exit
fi

# join_case LABEL EXTENSION CUTTERS... -- OPTIONS... -- FILES...; CUTTERS: one spec a file, as
# check_post.py takes it (each file's tools and cutters, worked out from its statements).
join_case() {
  local label=$1 extension=$2; shift 2
  local cutters=() options=() files=() pairs=() k=0
  while [ "$1" != -- ]; do cutters+=("$1"); shift; done; shift
  while [ "$1" != -- ]; do options+=("$1"); shift; done; shift
  files=("$@")
  local dialect=linuxcnc units=mm feed=250
  for ((i = 0; i < ${#options[@]}; i++)); do
    case ${options[i]} in --dialect) dialect=${options[i + 1]} ;; --units) units=${options[i + 1]} ;; esac
  done
  for file in "${files[@]}"; do
    local alone=${file%.CLF}.$label.alone.$extension
    if ! "$bin_dir/vorlpost" "${options[@]}" --feed $feed --output "$alone" "$file" >post.out 2>&1 </dev/null; then
      echo "$label: $file alone: vorlpost failed"; cat post.out; status=1; return
    fi
    # In inch, the post tolerance is finer than the REAL points of these mm-sized circles hold
    # their end (a full circle ends 0.0003 past its start): they are judged alone in mm.
    if [ $units = mm ]; then
      "${check_post[@]}" --along --dialect $dialect --units $units --feed $feed --cutters="${cutters[k]}" \
        "$file" "$alone" >check.out || { echo "$label: $file alone:"; cat check.out; status=1; }
    fi
    pairs+=("$file=$alone")
    k=$((k + 1))
  done
  if ! "$bin_dir/vorlpost" "${options[@]}" --feed $feed --output "job.$label.$extension" "${files[@]}" \
      >post.out 2>&1 </dev/null; then
    echo "$label: vorlpost of the join failed"; cat post.out; status=1; return
  fi
  "${check_join[@]}" "job.$label.$extension" "${pairs[@]}" || status=1
}

fixture_cutters=("3=6.8,0" "5=10,0" "5=10,0 7=12,0")
fixture_files=(drill.CLF pocket.CLF outline.CLF)
join_case linuxcnc ngc "${fixture_cutters[@]}" -- --dialect linuxcnc -- "${fixture_files[@]}"
join_case linuxcnc_inch ngc "${fixture_cutters[@]}" -- --units inch --line-numbers -- "${fixture_files[@]}"
join_case grbl nc "${fixture_cutters[@]}" -- --dialect grbl -- "${fixture_files[@]}"
join_case grbl_inch nc "${fixture_cutters[@]}" -- --dialect grbl --units inch --line-numbers -- "${fixture_files[@]}"
# Examples: a square with no tool named, the link plate, then the fixture's four tools.
join_case examples ngc "-=10,0" "-=10,0" "1=16,0 2=12,0 3=6.8,0 4=8,0" -- --dialect linuxcnc -- \
  square.CLF plate.CLF fixture.CLF

# The judge fails the joined program spoiled by hand: each change below, one at a time.
job=job.linuxcnc.ngc
pairs=(drill.CLF=drill.linuxcnc.alone.ngc pocket.CLF=pocket.linuxcnc.alone.ngc outline.CLF=outline.linuxcnc.alone.ngc)
spoil() {
  local what=$1 program=$2
  if cmp -s "$job" "$program"; then echo "the spoiled program '$what' is the program itself"; status=1; return; fi
  "${check_join[@]}" "$program" "${pairs[@]}" >judged.out 2>&1
  local judged=$?
  # Failed as a judge fails: status 1 and a fault named, not a crash.
  if [ $judged -eq 1 ] && grep -q "^$program: " judged.out && ! grep -q Traceback judged.out; then
    echo "OK the join judge fails a program with $what: $(head -1 judged.out)"
  else
    echo "the join judge passes a program with $what (status $judged):"; cat judged.out; status=1
  fi
}
# The tool left at the groove's depth: across to the outline below the part's top.
awk '$0 == "G0 Z50" { held = $0; next } held != "" && $0 != "(CL DATA: outline.CLF)" { print held }
     { held = ""; print }' "$job" >spoiled.ngc
spoil "no retract before the outline" spoiled.ngc
sed "s/^G0 X28 Y0$/G0 X28 Y0 Z-4/" "$job" >spoiled.ngc
spoil "a rapid down and across to the groove" spoiled.ngc
awk '$0 == "G0 Z50" && ++n == 1 { $0 = "G0 Z5" } { print }' "$job" >spoiled.ngc
spoil "a retract below the clearance" spoiled.ngc
awk '$0 == "(CL DATA: pocket.CLF)" && ++n == 2 { print "M5 M9"; print "M2" } { print }' "$job" >spoiled.ngc
spoil "the drill's own program end kept" spoiled.ngc
sed '/^T5 M6$/d' "$job" >spoiled.ngc
spoil "the groove's tool change left out" spoiled.ngc
awk '$0 == "(TOOL 7: D12 R0)" { print "(TOOL 5: D10 R0)"; print "T5 M6"; print "G43 H5" } { print }' "$job" |
  sed '/^T7 M6$/d; /^G43 H7$/d; /^(TOOL 7: /d' >spoiled.ngc
spoil "the chamfer spots made with the groove's tool" spoiled.ngc
awk '$0 == "(CL DATA: pocket.CLF)" && ++n == 2 { next } { print }' "$job" >spoiled.ngc
spoil "no comment where the groove starts" spoiled.ngc
sed '/^Y55$/d' "$job" >spoiled.ngc
spoil "a side of the outline lost" spoiled.ngc
sed 's/^G1 Z-8 F300$/G1 Z-8 F400/' "$job" >spoiled.ngc
spoil "the outline cut at the groove's feed" spoiled.ngc
sed 's/^G0 X-55 Y-55$/G1 X-55 Y-55 F300/' "$job" >spoiled.ngc
spoil "a feed across to the outline" spoiled.ngc

exit $status
