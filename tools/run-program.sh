#!/usr/bin/env bash
# Builds tolvane and starts it from the repository root (it reads icons/ from the working
# directory) on examples/cube.pvn, or on the scene file given as argument.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target tolvane
# A scene named relative to where the script was started, found after the change of folder.
scene=$(realpath -m "${1:-$root/examples/cube.pvn}")
cd "$root"
if [[ -z ${DISPLAY:-} ]]; then
    echo "run-program: no X display (DISPLAY is not set)" >&2
    exit 1
fi
exec "$build/tolvane" "$scene"
