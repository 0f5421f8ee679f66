#!/usr/bin/env bash
# The cutter's band drawn by two plotters, pixel for pixel: every example and the million-point
# spiral at several scales and cutters, and on the displays of 640 x 200 and 640 x 350 pixels,
# each picture compared byte for byte.
#
#   bash bench/band_identity.sh REFERENCE-BIN [BIN]     (BIN: build/bin by default)
#
# REFERENCE-BIN holds the ORBISCO to compare with (a build of another revision). Prints one
# line a picture and exits with 1 when any differs, or when a band draws nothing.
set -eu
cd "$(dirname "$0")/.."
ref=$(cd "$1" && pwd)
new=$(cd "${2:-build/bin}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-band.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
# picture <folder> <CL file> <options...>: the PNG of each plotter, compared; ADAPTER, when set,
# is the display's adapter code (8: 640 x 350, 1: 640 x 200; 640 x 480 otherwise).
picture() {
  local dir=$1 cl=$2; shift 2
  local run adapter=${ADAPTER:-13}
  for run in ref new; do
    local bin=$ref
    [ "$run" = new ] && bin=$new
    (cd "$dir" && rm -f PPLOT1.PNG && printf '\n\n\n' | VORL_DISPLAY=headless VORL_ADAPTER=$adapter "$bin/ORBISCO" "$cl" "$@" >/dev/null 2>&1 || true
     [ -s PPLOT1.PNG ] && mv PPLOT1.PNG "$run.png")
  done
  if [ ! -s "$dir/ref.png" ] || ! cmp -s "$dir/ref.png" "$dir/new.png"; then
    echo "DIFFERENT: $cl $* (adapter $adapter)"
    failed=1
  else
    echo "same: $cl $* (adapter $adapter)"
  fi
  rm -f "$dir/ref.png" "$dir/new.png"
}
for source in examples/*.src; do
  name=$(basename "$source" .src)
  "$new/vorl" --outdir "$work/$name" "$source" >/dev/null 2>&1
  for options in "/FT /CU" "/FT /CU0.5" "/FT /GE /CU2" "/SC0.15 /CU1" "/SC0.5 /PX-5 /CU0.2" "/SC3 /CU4"; do
    # shellcheck disable=SC2086
    picture "$work/$name" "$name.CLF" $options
  done
done
mkdir "$work/spiral"
printf '1 2 36 "ONE MILLION POINTS\\n"\n1 5 3 0.2 0 -5\n!spiral 2 1000000\n3 2 35\n' >"$work/spiral/million.txt"
(cd "$work/spiral" && "$new/clmake" million.txt million.CLF >/dev/null)
for options in "/CU1" "/CU0.05" "/SC0.3 /CU0.5" "/SC4 /CU3"; do
  # shellcheck disable=SC2086
  picture "$work/spiral" million.CLF $options
done
for adapter in 8 1; do
  ADAPTER=$adapter picture "$work/spiral" million.CLF /CU1
  for source in examples/*.src; do
    name=$(basename "$source" .src)
    ADAPTER=$adapter picture "$work/$name" "$name.CLF" /FT /CU
  done
done
# A band that draws nothing would compare equal on both sides: the spiral's band must show.
(cd "$work/spiral" && printf '\n' | VORL_DISPLAY=headless "$new/ORBISCO" million.CLF >/dev/null 2>&1 && mv PPLOT1.PNG plain.png &&
 printf '\n' | VORL_DISPLAY=headless "$new/ORBISCO" million.CLF /CU1 >/dev/null 2>&1 && mv PPLOT1.PNG band.png)
if cmp -s "$work/spiral/plain.png" "$work/spiral/band.png"; then
  echo "the band draws nothing"
  failed=1
fi
exit $failed
