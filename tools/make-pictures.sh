#!/usr/bin/env bash
# Renders the pictures in docs/pictures/ from the example scenes that show what the program
# makes and from the steps of README.md's first-model guide: each scene through
# `tolvane-cli render` (the start view, 1280 x 1024, no display needed), then shrunk to 40% with
# ImageMagick's convert when it is there. Builds tolvane-cli first when it is missing or out of
# date. The scenes themselves come from build/make_examples (tests/support/examples.h).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TOLVANE_BUILD_DIR:-$root/build}
scenes=(mug pawns gear guide-1-polygon guide-2-split guide-3-box guide-4-roof guide-5-sharp-colors)

if [[ ! -f $build/build.ninja ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target tolvane-cli

mkdir -p "$root/docs/pictures"
for name in "${scenes[@]}"; do
    out=$root/docs/pictures/$name.png
    "$build/tolvane-cli" render "$root/examples/$name.pvn" "$out" >/dev/null
    if command -v convert >/dev/null; then
        convert "$out" -resize 40% -strip "$out"
    fi
    echo "$out"
done
