#!/usr/bin/env bash
# One drawing from its DXF to its tool path, judged on its own:
#   run_dxf_case.sh BIN SRCDIR NAME [vorldxf options]
# makes the test drawings (make_drawings.py), runs
#   vorldxf --profile=OUTLINE --cutter 10 --program [options] NAME.dxf -o NAME.src
# then vorlsec1 and vorlsec2 (each must end with status 0 and no error), and the two judges:
# check_canon.py (the canon holds the drawing) and check_profile.py (the tool path cuts the
# outline). --cutter, --side, --depth, --clearance, --start and --direction among the options go
# to the judge as well.
#   run_dxf_case.sh BIN SRCDIR --bad
# runs vorldxf on each bad drawing instead: status 1, a message, no output file.
#   run_dxf_case.sh BIN SRCDIR --get
# imports every good drawing (and the plate's layer HOLES alone, and the plate with names of
# its own letters) as statements for GET, takes
# them into a part program of two lines around the GET, and judges its canon; the long spline
# must be reduced with a warning, the entities off the XY plane skipped with warnings that name
# their handles.
set -u
bin_dir=$(cd "$1" && pwd) source_dir=$(cd "$2" && pwd) name=$3
shift 3
python=/usr/bin/python3
here=$source_dir/tests/dxf
if ! "$python" -c 'import ezdxf, numpy' 2>/dev/null; then
  echo "$python lacks ezdxf or numpy (Debian packages python3-ezdxf, python3-numpy)"
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-dxf.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC
case "$name" in
--bad) drawings=(notdxf binary empty open toomany) ;;
--get) drawings=(plate bulge slot flange block cam long lifted points array) ;;
*) drawings=("$name") ;;
esac
"$python" "$here/make_drawings.py" "$work" "${drawings[@]}" || { echo "the drawings could not be made"; exit 1; }
cd "$work" || exit 1

if [ "$name" = --bad ]; then
  status=0
  # The open outline only fails when a profile is asked of it.
  for bad in "${drawings[@]}"; do
    options=()
    [ $bad = open ] && options=(--profile=OUTLINE --cutter 10)
    "$bin_dir/vorldxf" "${options[@]}" --program "$bad.dxf" -o "$bad.src" >"$bad.out" 2>"$bad.err" </dev/null
    code=$?
    if [ $code -ne 1 ] || [ ! -s "$bad.err" ] || [ -e "$bad.src" ]; then
      echo "$bad.dxf: status $code (1 expected), $(wc -c <"$bad.err") bytes of message," \
        "output file $([ -e "$bad.src" ] && echo left || echo absent)"
      cat "$bad.out" "$bad.err"
      status=1
    else
      echo "$bad.dxf: $(head -n 1 "$bad.err")"
    fi
  done
  exit $status
fi

if [ "$name" = --get ]; then
  status=0
  # drawing[:layer][:names]
  for case in plate bulge slot flange block cam long lifted points array plate:HOLES plate::P=A,L=K,C=Q; do
    IFS=: read -r drawing only names <<<"$case"
    options=() judged=()
    [ -n "$only" ] && options=(--layer "$only") judged=(--layer "$only")
    [ -n "$names" ] && options+=(--names "$names") judged+=(--letters "$names")
    if ! "$bin_dir/vorldxf" "${options[@]}" "$drawing.dxf" -o geometry.inc >vorldxf.out 2>vorldxf.err </dev/null; then
      echo "$case: vorldxf failed"; cat vorldxf.out vorldxf.err; status=1; continue
    fi
    # The spline of 40 points is reduced, with a warning; each entity off the XY plane is
    # skipped with a warning that names its handle.
    if [ "$drawing" = long ] && [ ! -s vorldxf.err ]; then
      echo "$case: no warning that the spline of 40 points was reduced"; status=1
    fi
    if [ "$drawing" = lifted ]; then
      while read -r handle; do
        grep -qw "$handle" vorldxf.err || { echo "$case: no warning names the handle $handle"; status=1; }
      done <lifted.handles
    fi
    printf 'PNO/ GEOMETRY OF %s\nGET/geometry.inc\nFIN\n' "$drawing" >get.src
    rm -f get.CAN
    "$bin_dir/vorlsec1" get.src >vorlsec1.out 2>&1 </dev/null
    code=$?
    if [ $code -ne 0 ] || ! grep -qF " ****   0 ERRORS ****" vorlsec1.out; then
      echo "$case: vorlsec1 status $code"; cat geometry.inc vorlsec1.out; status=1; continue
    fi
    "$python" "$here/check_canon.py" "${judged[@]}" "$drawing.dxf" get.CAN >judge.out
    code=$?
    sed "s/^/$case: /" judge.out
    [ $code -eq 0 ] || status=1
  done
  exit $status
fi

# The judge must know the cutter, side, depth, clearance, start and direction that vorldxf was
# given.
cutter=10 passed=() judged=()
while [ $# -gt 0 ]; do
  option=$1 value=
  case "$option" in
  --cutter=*|--side=*|--depth=*|--clearance=*|--start=*|--direction=*)
    value=${option#*=} option=${option%%=*}; shift ;;
  --cutter|--side|--depth|--clearance|--start|--direction)
    [ $# -ge 2 ] || { echo "$option wants a value"; exit 2; }
    value=$2; shift 2 ;;
  *) passed+=("$option"); shift; continue ;;
  esac
  if [ "$option" = --cutter ]; then
    cutter=$value
  else
    passed+=("$option" "$value") judged+=("$option=$value")
  fi
done
passed=(--cutter "$cutter" "${passed[@]}")

run() {
  local what=$1
  shift
  "$@" >"$what.out" 2>&1 </dev/null
  local code=$?
  if [ $code -ne 0 ]; then
    echo "$what: status $code"; cat "$what.out"; exit 1
  fi
}
run vorldxf "$bin_dir/vorldxf" --profile=OUTLINE --program "${passed[@]}" "$name.dxf" -o "$name.src"
[ -s "$name.src" ] || { echo "vorldxf wrote no $name.src"; exit 1; }
run vorlsec1 "$bin_dir/vorlsec1" "$name.src"
run vorlsec2 "$bin_dir/vorlsec2" "$name.PRO"
for section in vorlsec1 vorlsec2; do
  if ! grep -qF " ****   0 ERRORS ****" "$section.out"; then
    echo "$section reports errors:"; cat "$name.src" "$section.out"; exit 1
  fi
done
status=0
"$python" "$here/check_canon.py" "$name.dxf" "$name.CAN" || status=1
"$python" "$here/check_profile.py" "$name.dxf" OUTLINE "$name.CAN" "$name.CLF" \
  --cutter "$cutter" "${judged[@]}" || status=1
if [ $status -ne 0 ]; then
  echo "--- $name.src"; cat "$name.src"
fi
exit $status
