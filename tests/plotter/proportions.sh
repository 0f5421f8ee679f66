#!/usr/bin/env bash
# A square and a circle plotted with /FT, at 640 x 480 and at 640 x 350, must keep their proportions in the
# picture; with the design's own mapping (/SC) the picture is stretched 6.6 % in y, which the
# judge must see. The judge decodes the PNG itself and is proved on stretched pictures first.
set -eu
bin=$(cd "$1" && pwd) here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vorl-proportions.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
export VORL_DISPLAY=headless SOURCE_DATE_EPOCH=1000000000 TZ=UTC
unset DISPLAY WAYLAND_DISPLAY
/usr/bin/python3 "$here/measure_proportions.py" --self-test "$work"

# The square of side 40 from (10, 10), the circle of radius 20 about (90, 30) as 720 sides.
{
  echo '1 5 3 10 10 0'
  echo '2 5 5 50 10 0  50 50 0  10 50 0  10 10 0'
  echo '3 5 3 110 30 0'
  /usr/bin/python3 -c '
import math
points = [(90 + 20 * math.cos(2 * math.pi * k / 720), 30 + 20 * math.sin(2 * math.pi * k / 720)) for k in range(1, 721)]
for i in range(0, 720, 80):
    print("4 5 5 " + "  ".join("%.5f %.5f 0" % p for p in points[i:i + 80]))'
  echo '5 2 35'
} >shapes.txt
"$bin/clmake" shapes.txt shapes.CLF

status=0
plot() { # name, options...
  local name=$1; shift
  mkdir "$name" && (cd "$name" && printf '\n\n\n' | "$bin/ORBISCO" ../shapes.CLF "$@" >console.txt 2>&1)
}
plot fit /FT
/usr/bin/python3 "$here/measure_proportions.py" fit/PPLOT1.PNG || status=1
VORL_ADAPTER=10 plot fit350 /FT
/usr/bin/python3 "$here/measure_proportions.py" fit350/PPLOT1.PNG || status=1
# The design's mapping stays: at the scale the report recommends for x alone, the square is
# stretched, and the judge says so.
plot design /SC0.0809 /PX55 /PY25
if /usr/bin/python3 "$here/measure_proportions.py" design/PPLOT1.PNG; then
  echo "the design's /SC picture should be stretched in y"; status=1
fi
exit $status
