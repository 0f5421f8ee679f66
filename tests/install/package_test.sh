#!/usr/bin/env bash
# Installing and packaging: `cmake --install` lays out bin, share/vorl, share/doc/vorl and
# share/man/man1; `cpack -G DEB` makes a package that, unpacked into a scratch root with
# dpkg-deb -x, runs the worked example with its own programs and vocabulary and nothing of the
# build tree (the search path holds only the system's folders; the example comes from the
# package's examples). The CL data and the picture are those of the case example_square.
# package_test.sh <build dir> <source dir> <vorldump>
set -u
build=$1 source=$2 dump=$3
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorl-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
programs=(vorlsec1 vorlsec2 ORBISCO vorlxrf vorl)
[ -x "$build/bin/vorlpost" ] && programs+=(vorlpost)

# The layout of an install.
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null || fail "cmake --install failed"
for program in "${programs[@]}"; do
  [ -x "$scratch/prefix/bin/$program" ] || fail "bin/$program not installed"
  [ -f "$scratch/prefix/share/man/man1/$program.1" ] || fail "share/man/man1/$program.1 not installed"
done
for file in share/vorl/VORL.TBL share/doc/vorl/README.md share/doc/vorl/docs/language.md \
            share/doc/vorl/docs/images/square.png share/doc/vorl/examples/square.src \
            share/doc/vorl/examples/fixture_tool.inc; do
  [ -f "$scratch/prefix/$file" ] || fail "$file not installed"
done
[ -e "$scratch/prefix/bin/VORL.TBL" ] && fail "VORL.TBL installed in bin, not only in share/vorl"
for tool in vorldump clmake window_shot; do
  [ -e "$scratch/prefix/bin/$tool" ] && fail "the test tool $tool was installed"
done
cmp -s "$source/data/VORL.TBL" "$scratch/prefix/share/vorl/VORL.TBL" || fail "share/vorl/VORL.TBL differs from data/VORL.TBL"

# The package.
(cd "$build" && cpack -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack -G DEB failed"; }
deb=$(ls "$scratch"/package/vorl_*.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  fail "no vorl_*.deb made"; exit $status
fi
dpkg-deb -f "$deb" Package | grep -qx vorl || fail "the package is not named vorl"
dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "the package names no dependencies: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb -x failed"
root=$scratch/root/usr
for program in "${programs[@]}"; do
  [ -x "$root/bin/$program" ] || fail "the package holds no usr/bin/$program"
done
[ -f "$root/share/vorl/VORL.TBL" ] || fail "the package holds no usr/share/vorl/VORL.TBL"

# The example, run from the unpacked root in a folder of its own.
mkdir "$scratch/work"
cd "$scratch/work" || exit 1
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC PATH=/usr/bin:/bin
unset DISPLAY WAYLAND_DISPLAY
post=()
[ -x "$root/bin/vorlpost" ] && post=(--post linuxcnc)
"$root/bin/vorl" "${post[@]}" --plot --plot-options '/SC0.15 /PX20 /PY20' --outdir out "$root/share/doc/vorl/examples/square.src" >vorl.out 2>&1
code=$?
cat vorl.out
[ $code -eq 0 ] || fail "vorl from the package: status $code"
grep -q 'UNABLE TO ACCESS' out/square.L1 out/square.L2 2>/dev/null && fail "the packaged programs did not find their vocabulary"
"$dump" out/square.CLF >decoded.CLF 2>&1
diff -u "$source/tests/e2e/cases/example_square/expected.square.CLF.txt" decoded.CLF || fail "the CL data differ from example_square's"
cmp -s "$source/tests/e2e/cases/example_square/expected.file.PPLOT1.PNG" out/PPLOT1.PNG || fail "the picture differs from example_square's"
if [ ${#post[@]} -gt 0 ]; then
  [ -s out/square.ngc ] || fail "no G-code out/square.ngc"
else
  echo "vorlpost is not built here: the post stage is not run from the package"
fi
[ $status -eq 0 ] && echo "installed and packaged: $(basename "$deb") runs the example"
exit $status
