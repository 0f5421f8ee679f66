#!/usr/bin/env bash
# Builds the programs (not the tests) and runs the bundled example through vorl: Section 1,
# Section 2, the post processor and the plotter headless, each stage's listing
# printed; every output goes to build/example (the picture is build/example/PPLOT1.PNG).
# bash run-example.sh [example [plot options]]: another program of examples/, e.g. plate.
set -eu
cd "$(dirname "$0")"
# VORL_EXAMPLE_BUILT=1: the programs are in build/bin already (as for the test of the README's
# commands), so nothing is installed or built.
if [ "${VORL_EXAMPLE_BUILT:-}" != 1 ]; then
  bash scripts/prerequisites.sh
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target vorl_programs
fi
example=${1:-square}
shift || true
# Plot options: scale and translation that fit the square on the screen; any other example is
# fitted to the picture.
options=("$@")
if [ ${#options[@]} -eq 0 ]; then
  if [ "$example" = square ]; then options=(/SC0.15 /PX20 /PY20); else options=(/FT); fi
fi
# Section 1 runs in examples/, so the GET parts of a split program are found beside it. The post
# writes G-code for LinuxCNC; a program without FED is cut at 300 per minute.
build/bin/vorl --listing --post linuxcnc --post-options '--feed 300' --plot --plot-options "${options[*]}" \
  --outdir build/example "examples/$example.src"
echo "G-code for LinuxCNC, build/example/$example.ngc:"
cat "build/example/$example.ngc"
echo "Listings above; CL data in build/example/$example.CLF, the plot in build/example/PPLOT1.PNG, G-code in build/example/$example.ngc"
