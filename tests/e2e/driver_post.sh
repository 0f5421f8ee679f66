#!/usr/bin/env bash
# vorl with the real post processor: `vorl --post linuxcnc --plot examples/square.src` leaves
# the listings, the CL data, the G-code and the picture beside the source and prints the stage
# lines of README; the G-code is what vorlpost writes run by hand; the grbl dialect and the post's
# options pass through; a Section 2 error stops before the post (status 2, no G-code, no
# picture); a program without a feed stops at the post with its message, and --feed passed on
# posts it; the drawing's command of README runs from the DXF to G-code and a picture. Skipped
# (77) while vorlpost is not built.
# driver_post.sh <bin dir> <source dir> <vorldump>
set -u
bin=$(cd "$1" && pwd) source=$(cd "$2" && pwd) dump=$(realpath "$3")
[ -x "$bin/vorlpost" ] || { echo "skipped: vorlpost is not built here"; exit 77; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorl-driver-post.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC VORL_DISPLAY=headless
unset DISPLAY WAYLAND_DISPLAY
status=0
fail() { echo "FAIL: $*"; status=1; }
# The stage lines of want.txt are those of out.txt, and the guide $1 shows each of them.
stage_lines_shown() {
  diff -u want.txt out.txt || fail "the stage lines differ from those $1 shows"
  while IFS= read -r line; do
    grep -qxF -- "$line" "$source/$1" || fail "$1 does not show the line: $line"
  done <want.txt
}
cases=$source/tests/e2e/cases
cd "$scratch" || exit 1
mkdir examples alone
cp "$source/examples/square.src" examples/

# The command of README.
"$bin/vorl" --post linuxcnc --plot examples/square.src >out.txt 2>err.txt
code=$?
[ $code -eq 0 ] || fail "vorl --post linuxcnc --plot: status $code"
[ -s err.txt ] && fail "vorl wrote on standard error: $(cat err.txt)"
cat >want.txt <<'LINES'
Section 1: vorlsec1 square.src: 0 errors; wrote examples/square.L1 examples/square.PRO examples/square.CAN
Section 2: vorlsec2 square.PRO: 0 errors; wrote examples/square.L2 examples/square.CLF
Post: vorlpost --dialect linuxcnc --output square.ngc square.CLF: 0 errors; wrote examples/square.LG examples/square.ngc
Plot: ORBISCO square.CLF /FT: 0 errors; wrote examples/square.LP examples/PPLOT.TEM examples/PPLOT1.PNG
LINES
stage_lines_shown README.md
for file in square.L1 square.L2 square.LG square.LP square.PRO square.CAN square.CLF square.ngc PPLOT.TEM PPLOT1.PNG; do
  [ -e "examples/$file" ] || fail "no examples/$file"
done
cmp -s "$cases/driver_square/expected.file.square.L1" examples/square.L1 || fail "square.L1 differs from the Section 1 listing of example_square"
cmp -s "$cases/driver_square/expected.file.square.L2" examples/square.L2 || fail "square.L2 differs from the Section 2 listing of example_square"
"$dump" examples/square.CLF >decoded.txt 2>&1
diff -u "$cases/example_square/expected.square.CLF.txt" decoded.txt || fail "the CL data differ from example_square's"
(cd alone && "$bin/vorlpost" ../examples/square.CLF >/dev/null 2>&1) || fail "vorlpost run by hand failed"
cmp -s alone/square.ngc examples/square.ngc || fail "vorl's square.ngc differs from vorlpost's own"
grep -q 'F300' examples/square.ngc || fail "the G-code does not cut at the example's feed 300"

# grbl and an option of the post, into another folder.
"$bin/vorl" --post grbl --post-options '--line-numbers' --outdir g examples/square.src >out.txt 2>&1 || fail "vorl --post grbl: $(cat out.txt)"
(cd alone && "$bin/vorlpost" --dialect grbl --line-numbers ../g/square.CLF >/dev/null 2>&1) || fail "vorlpost --dialect grbl by hand failed"
cmp -s alone/square.nc g/square.nc || fail "vorl's square.nc differs from vorlpost's own"

# A Section 2 error stops before the post and the plot.
printf 'PNO/ SECTION 2 ERROR\nPNT/P1=1,2,3\nSPN/P1\nFIN\n' >bad.src
"$bin/vorl" --post linuxcnc --plot bad.src >out.txt 2>err.txt
code=$?
[ $code -eq 2 ] || fail "a Section 2 error: status $code, not 2"
grep -q '^Post:\|^Plot:' out.txt && fail "the post or the plot ran after the Section 2 error"
grep -qxF 'vorl: stopped after Section 2: 1 error (listing in bad.L2)' err.txt || fail "no stop at Section 2: $(cat err.txt)"
[ -e bad.ngc ] || [ -e PPLOT1.PNG ] && fail "G-code or a picture left after the Section 2 error"

# A program without a feed stops at the post, with the post's own message; --feed posts it.
grep -v '^FED/' examples/square.src >nofeed.src
"$bin/vorl" --post linuxcnc nofeed.src >out.txt 2>err.txt
code=$?
[ $code -eq 2 ] || fail "a program without a feed: status $code, not 2"
grep -q '^Post: vorlpost --dialect linuxcnc --output nofeed.ngc nofeed.CLF: 1 error; wrote nofeed.LG$' out.txt || fail "no failed post line: $(cat out.txt)"
grep -q '^vorlpost: ' err.txt || fail "the post's message is not repeated: $(cat err.txt)"
grep -qxF 'vorl: stopped after Post: 1 error (listing in nofeed.LG)' err.txt || fail "no stop at the post: $(cat err.txt)"
[ -e nofeed.ngc ] && fail "nofeed.ngc left by a failed post"
"$bin/vorl" --post linuxcnc --post-options '--feed 200' nofeed.src >out.txt 2>&1 || fail "--feed passed on: $(cat out.txt)"
grep -q 'F200' nofeed.ngc 2>/dev/null || fail "nofeed.ngc does not cut at the feed 200 passed on"

# The drawing's command of README and docs/dxf.md, on a copy of examples/bracket.dxf: the stage
# lines the guide shows (worked out from the stage rules: vorldxf and the two sections run in
# examples/, the files shown with that folder), and the G-code at the feed passed on.
cp "$source/examples/bracket.dxf" examples/
dxf_command="vorl --dxf-options '--profile=OUTLINE --cutter 8 --depth -5 --feed 300' --post linuxcnc --plot examples/bracket.dxf"
grep -qF -- "\`build/bin/$dxf_command\`" "$source/README.md" || fail "README does not show the drawing's command: $dxf_command"
grep -qxF -- "    $dxf_command" "$source/docs/dxf.md" || fail "docs/dxf.md does not show the drawing's command: $dxf_command"
"$bin/vorl" --dxf-options '--profile=OUTLINE --cutter 8 --depth -5 --feed 300' --post linuxcnc --plot examples/bracket.dxf >out.txt 2>err.txt
code=$?
[ $code -eq 0 ] || fail "the drawing's command: status $code: $(cat err.txt)"
[ -s err.txt ] && fail "the drawing's command wrote on standard error: $(cat err.txt)"
cat >want.txt <<'LINES'
Drawing: vorldxf --program --profile=OUTLINE --cutter 8 --depth -5 --feed 300 --output bracket.src bracket.dxf: 0 errors; wrote examples/bracket.LD examples/bracket.src
Section 1: vorlsec1 bracket.src: 0 errors; wrote examples/bracket.L1 examples/bracket.PRO examples/bracket.CAN
Section 2: vorlsec2 bracket.PRO: 0 errors; wrote examples/bracket.L2 examples/bracket.CLF
Post: vorlpost --dialect linuxcnc --output bracket.ngc bracket.CLF: 0 errors; wrote examples/bracket.LG examples/bracket.ngc
Plot: ORBISCO bracket.CLF /FT: 0 errors; wrote examples/bracket.LP examples/PPLOT.TEM examples/PPLOT1.PNG
LINES
stage_lines_shown docs/dxf.md
grep -q 'F300' examples/bracket.ngc 2>/dev/null || fail "bracket.ngc does not cut at the drawing's feed 300"

[ $status -eq 0 ] && echo "vorl with vorlpost: README's commands, grbl, options passed on, stops at Section 2 and at the post"
exit $status
