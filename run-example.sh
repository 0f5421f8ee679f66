#!/usr/bin/env bash
# Builds the system and runs Section 1 on the bundled example part program.
set -eu
cd "$(dirname "$0")"
bash scripts/prerequisites.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p build/example
cp examples/square.src build/example/
cd build/example
../bin/vorlsec1 square.src
