#!/usr/bin/env bash
# The post check: LinuxCNC's stand-alone interpreter judges what vorlpost makes of the CL data.
#   run_post_check.sh fixtures BIN       the judge itself (judge_fixtures.py): the hand-written
#                                        programs for fixtures/judge.src pass, every change
#                                        of fixtures/changes.txt is judged as it says
#   run_post_check.sh comments BIN       the comment check (check_comments.py): the CL data of
#                                        fixtures/comments/injection.txt, whose texts begin with
#                                        every word a controller acts on, posted in both dialects,
#                                        with and without line numbers, and judged; the check
#                                        itself fails each wrong program of fixtures/comments
#   run_post_check.sh example BIN NAME   examples/NAME.src through vorlsec1, vorlsec2 and vorlpost
#                                        in both dialects, mm and inch (with line numbers),
#                                        each program judged
# Exit status 77 (skipped) when rs274 is missing; under CI it must be there.
set -u
mode=$1 bin_dir=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
check=("python3" "$here/check_post.py" --vocabulary "$source_dir/data/VORL.TBL")
if ! command -v rs274 >/dev/null; then
  if [ "${CI:-}" = true ]; then
    echo "rs274 (Debian package linuxcnc-uspace) is missing: the post check cannot run"
    exit 1
  fi
  echo "rs274 is missing (sudo apt-get install linuxcnc-uspace): the post check is skipped"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-post.XXXXXX")
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC

# Section 1 and Section 2 for one part program in the work folder; its GET files come along.
cl_data() {
  local source=$1 name
  name=$(basename "$source" .src)
  cp "$source" "$work/"
  for part in "$(dirname "$source")/${name}"_*.inc; do [ -e "$part" ] && cp "$part" "$work/"; done
  (cd "$work" && "$bin_dir/vorlsec1" "$name.src" >sec1.out 2>&1 </dev/null &&
    "$bin_dir/vorlsec2" "$name.PRO" >sec2.out 2>&1 </dev/null) ||
    { echo "$name: Section 1 or 2 failed"; cat "$work/sec1.out" "$work/sec2.out"; exit 1; }
}

status=0
case "$mode" in
fixtures)
  cl_data "$here/fixtures/judge.src"
  python3 "$here/judge_fixtures.py" --vocabulary "$source_dir/data/VORL.TBL" "$work/judge.CLF" "$here/fixtures" || status=1
  ;;
comments)
  comments=("python3" "$here/check_comments.py")
  fixtures=$here/fixtures/comments
  "${comments[@]}" "$fixtures/good.ngc" >/dev/null || { echo "the comment check refuses good.ngc"; status=1; }
  for wrong in message.ngc print.ngc log.ngc long.ngc realtime.nc; do
    dialect=linuxcnc; [ "${wrong##*.}" = nc ] && dialect=grbl
    "${comments[@]}" --dialect $dialect "$fixtures/$wrong" >/dev/null && { echo "the comment check passes $wrong"; status=1; }
  done
  "$bin_dir/clmake" "$fixtures/injection.txt" "$work/injection.CLF" || exit 1
  for dialect in linuxcnc grbl; do
    for numbers in "" --line-numbers; do
      program="$work/injection.$dialect$numbers.txt"
      if ! (cd "$work" && "$bin_dir/vorlpost" --dialect $dialect --feed 100 $numbers --output "$program" \
          injection.CLF >post.out 2>&1 </dev/null); then
        echo "injection ($dialect $numbers): vorlpost failed:"; cat "$work/post.out"; status=1; continue
      fi
      grep -q "ISN 15: a comment of .* characters is longer than $dialect takes; cut to" "$work/post.out" ||
        { echo "injection ($dialect $numbers): no warning for the comment cut to fit:"; cat "$work/post.out"; status=1; }
      "${comments[@]}" --dialect $dialect "$program" || status=1
    done
  done
  ;;
example)
  name=$3
  cl_data "$source_dir/examples/$name.src"
  # The examples set no feed before some cuts; the post is given one.
  feed=250
  # Each example's cutters, worked out from its CUTR, LTL and TNO statements: the tool named
  # ("-": none is) with the CUTR in force at the first motion after it; "none": no CUTR.
  case $name in
  bmill) cutters="" ;; # its BMILL records make no motion: no cutter is in force at one
  bolt_circle) cutters="1=none 2=none 3=none 4=none 5=none 6=none" ;;
  bolt_copy | frame) cutters="-=8,0" ;;
  bore) cutters="12=25,1 -=25,1" ;; # TNO/12 stands before CUTR/25,1, its first motion after both; grbl names no tool
  cam_plate | plate | square) cutters="-=10,0" ;;
  pocket) cutters="-=1,0" ;;
  profile) cutters="-=4,0" ;;
  fixture) cutters="1=16,0 2=12,0 3=6.8,0 4=8,0" ;; # CUTR/D after each LTL/K of fixture_tool.inc
  *) cutters="" ;;
  esac
  for dialect in linuxcnc grbl; do
    extension=ngc; [ $dialect = grbl ] && extension=nc
    for units in mm inch; do
      program="$work/$name.$units.$extension"
      # The inch programs carry line numbers too, so rs274 reads those as well.
      numbers=(); [ $units = inch ] && numbers=(--line-numbers)
      # GRBL cannot tap: a program with a tapping cycle is refused, naming the cycle's ISN.
      if [ $dialect = grbl ] && grep -q '^CYC/TAP' "$source_dir/examples/$name.src"; then
        if (cd "$work" && "$bin_dir/vorlpost" --dialect $dialect --units $units --feed $feed \
            --output "$program" "$name.CLF" >post.out 2>&1 </dev/null) ||
            ! grep -q '^vorlpost: ISN [0-9]*: CYC/TAP: grbl cannot keep the feed in step' "$work/post.out" ||
            [ -e "$program" ]; then
          echo "$name ($dialect, $units): the tapping cycle is not refused:"; cat "$work/post.out"; status=1
        else
          echo "OK $name ($dialect, $units): the tapping cycle refused"
        fi
        continue
      fi
      if ! (cd "$work" && "$bin_dir/vorlpost" --dialect $dialect --units $units --feed $feed \
          "${numbers[@]}" --output "$program" "$name.CLF" >post.out 2>&1 </dev/null); then
        echo "$name ($dialect, $units): vorlpost failed:"; cat "$work/post.out"; status=1; continue
      fi
      # One block may pass several CL points on its way: an arc through the points of a circle.
      "${check[@]}" --along --dialect $dialect --units $units --feed $feed --cutters="$cutters" \
        "$work/$name.CLF" "$program" || status=1
      [ $units = mm ] || continue
      # The judge refuses the program with its first arc's centre a fifth nearer its start (a
      # fitted arc bulging off its chords, or one off its CL circle).
      awk '!done && /(^| )G[23] / { for (i = 1; i <= NF; i++) if ($i ~ /^[IJK]/)
             $i = substr($i, 1, 1) sprintf("%.3f", substr($i, 2) * 0.8); done = 1 } { print }' \
        "$program" >"$work/wrong.$extension"
      if ! cmp -s "$program" "$work/wrong.$extension" &&
          "${check[@]}" --along --dialect $dialect --units $units --feed $feed --cutters="$cutters" \
            "$work/$name.CLF" "$work/wrong.$extension" >/dev/null; then
        echo "$name ($dialect, $units): the judge passes a program whose first arc is off"; status=1
      fi
      # The judge refuses the program with another cutter in its header, or before a tool change
      # (where there is one; every program has a header).
      for change in '/^\(TOOLS:/{s/D([0-9.]+| not known)/D7.5/;s/none named\)$/none named, the cutter D7.5 R0)/}' \
          's/^\(TOOL ([0-9]+): D[^)]*\)/(TOOL \1: D7.5 R0)/'; do
        sed -E "$change" "$program" >"$work/wrong.$extension"
        if cmp -s "$program" "$work/wrong.$extension"; then
          [ "${change:0:1}" = / ] && { echo "$name ($dialect, $units): the header has no tool list to change"; status=1; }
          continue
        fi
        if "${check[@]}" --along --dialect $dialect --units $units --feed $feed --cutters="$cutters" \
            "$work/$name.CLF" "$work/wrong.$extension" >/dev/null; then
          echo "$name ($dialect, $units): the judge passes a program with a wrong cutter ($change)"; status=1
        fi
      done
    done
  done
  ;;
*)
  echo "usage: run_post_check.sh fixtures BIN | comments BIN | example BIN NAME"; exit 2 ;;
esac
exit $status
