#!/usr/bin/env bash
# Builds the system and its tests and runs every test.
# VORL_SANITIZE=ON builds with the address and undefined-behaviour sanitizers; BUILD_DIR picks the folder.
set -eu
cd "$(dirname "$0")"
bash scripts/prerequisites.sh
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORL_SANITIZE="${VORL_SANITIZE:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
