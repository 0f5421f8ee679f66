#!/usr/bin/env bash
# Installing and packaging: `cmake --install` lays out bin, share/vorl, share/doc/vorl and
# share/man/man1; the README's `cmake --build build --target deb` makes a release package: under
# 2 MB, its programs stripped, a man page for each, the examples' sources and drawings and
# nothing that running them writes. Unpacked into a scratch root with dpkg-deb -x, it runs the
# worked example with its own programs and vocabulary and nothing of the build tree (the search
# path holds only the system's folders; the example comes from the package's examples). The CL
# data and the picture are those of the case example_square.
# package_test.sh <build dir> <source dir> <vorldump>
set -u
build=$1 source=$2 dump=$3
for tool in cpack dpkg-deb readelf; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorl-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }
# The programs: one man page each.
programs=()
for page in "$source"/docs/man/*.1; do programs+=("$(basename "$page" .1)"); done
[ ${#programs[@]} -ge 7 ] || fail "only ${#programs[@]} man pages in docs/man"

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

# The package, as the README makes it.
rm -f "$build"/vorl_*.deb
cmake --build "$build" --target deb >"$scratch/deb.log" 2>&1 || { tail -30 "$scratch/deb.log"; fail "the deb target failed"; }
deb=$(ls "$build"/vorl_*.deb 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  fail "no vorl_*.deb made"; exit $status
fi
grep -q "CMAKE_BUILD_TYPE:STRING=Release" "$build/release/CMakeCache.txt" || fail "the package is not built Release"
grep -q "VORL_TESTS:BOOL=OFF" "$build/release/CMakeCache.txt" || fail "the package's build builds the tests"
size=$(stat -c %s "$deb")
[ "$size" -lt 2000000 ] || fail "the package is $size bytes, not under 2 MB"
dpkg-deb -f "$deb" Package | grep -qx vorl || fail "the package is not named vorl"
dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "the package names no dependencies: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -x "$deb" "$scratch/root" || fail "dpkg-deb -x failed"
root=$scratch/root/usr
for program in "${programs[@]}"; do
  [ -x "$root/bin/$program" ] || fail "the package holds no usr/bin/$program"
done
[ -f "$root/share/vorl/VORL.TBL" ] || fail "the package holds no usr/share/vorl/VORL.TBL"
# Every program stripped and with its man page; every man page a program's.
for program in "$root"/bin/*; do
  name=$(basename "$program")
  readelf -S "$program" | grep -q '\.symtab' && fail "usr/bin/$name is not stripped"
  readelf -S "$program" | grep -q '\.debug_info' && fail "usr/bin/$name holds debugging information"
  [ -f "$root/share/man/man1/$name.1" ] || fail "usr/bin/$name has no man page"
done
for page in "$root"/share/man/man1/*.1; do
  [ -x "$root/bin/$(basename "$page" .1)" ] || fail "the man page $(basename "$page") has no program"
done
# The examples: their sources and drawings, as the checkout holds them, and no output.
(cd "$source/examples" && git ls-files '*.src' '*.inc' '*.dxf' 2>/dev/null || ls *.src *.inc *.dxf) | sort >"$scratch/examples.expected"
(cd "$root/share/doc/vorl/examples" && ls -A) | sort >"$scratch/examples.packaged"
diff -u "$scratch/examples.expected" "$scratch/examples.packaged" || fail "the package's examples are not the sources and drawings"
dpkg-deb -c "$deb" | grep -E '\.(PRO|CAN|CLF|L1|L2|LG|LP|ngc|nc|TEM|PNG)$' | grep -v /docs/images/ && fail "the package holds outputs"

# The example, run from the unpacked root in a folder of its own.
mkdir "$scratch/work"
cd "$scratch/work" || exit 1
export SOURCE_DATE_EPOCH=1000000000 TZ=UTC PATH=/usr/bin:/bin
unset DISPLAY WAYLAND_DISPLAY
"$root/bin/vorl" --post linuxcnc --plot --plot-options '/SC0.15 /PX20 /PY20' --outdir out "$root/share/doc/vorl/examples/square.src" >vorl.out 2>&1
code=$?
cat vorl.out
[ $code -eq 0 ] || fail "vorl from the package: status $code"
grep -q 'UNABLE TO ACCESS' out/square.L1 out/square.L2 2>/dev/null && fail "the packaged programs did not find their vocabulary"
"$dump" out/square.CLF >decoded.CLF 2>&1
diff -u "$source/tests/e2e/cases/example_square/expected.square.CLF.txt" decoded.CLF || fail "the CL data differ from example_square's"
cmp -s "$source/tests/e2e/cases/example_square/expected.file.PPLOT1.PNG" out/PPLOT1.PNG || fail "the picture differs from example_square's"
[ -s out/square.ngc ] || fail "no G-code out/square.ngc"
[ $status -eq 0 ] && echo "installed and packaged: $(basename "$deb"), $size bytes, runs the example"
exit $status
