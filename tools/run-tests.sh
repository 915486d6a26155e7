#!/usr/bin/env bash
# Configures, builds and runs every test (unit, GUI and the end-to-end run of the program) under
# a virtual X display. Build folder: build/ (or $TOLVANE_BUILD_DIR). Extra arguments go to ctest.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_BENCH=ON
cmake --build "$build"
cd "$build"
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
