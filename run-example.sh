#!/usr/bin/env bash
# Builds the system and runs the bundled example through all three stages: Section 1, Section 2
# and the plotter (headless: the picture goes to build/example/PPLOT1.PNG).
# bash run-example.sh [example [plot options]]: another program of examples/, e.g. plate.
set -eu
cd "$(dirname "$0")"
bash scripts/prerequisites.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
example=${1:-square}
shift || true
# Plot options: scale and translation that fit the square on the screen; any other example is
# fitted to the picture.
options=("$@")
if [ ${#options[@]} -eq 0 ]; then
  if [ "$example" = square ]; then options=(/SC0.15 /PX20 /PY20); else options=(/FT); fi
fi
mkdir -p build/example
cp "examples/$example.src" build/example/
# A program split over GET files brings its parts.
for part in examples/"$example"_*.inc; do [ -e "$part" ] && cp "$part" build/example/; done
cd build/example
../bin/vorlsec1 "$example.src"
../bin/vorlsec2 "$example.PRO"
VORL_DISPLAY=headless ../bin/ORBISCO "$example.CLF" ${options[@]+"${options[@]}"} </dev/null
# The post step: G-code for LinuxCNC; a program without FED is cut at 300 per minute.
../bin/vorlpost --feed 300 "$example.CLF"
echo "G-code for LinuxCNC, build/example/$example.ngc:"
cat "$example.ngc"
echo "Listing above; CL data in build/example/$example.CLF, the plot in build/example/PPLOT1.PNG, G-code in build/example/$example.ngc"
