#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tolvane need, those that are
# missing only. Runs apt-get through sudo when not root; never asks anything.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    libgtk2.0-dev libgtkglext1-dev libglew-dev libgl-dev libosmesa6-dev
    libgtest-dev libbenchmark-dev libosd-dev
    clang libclang-rt-dev
    xvfb xauth xdotool x11-utils libgl1-mesa-dri imagemagick openbox locales
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [[ $status == installed ]] || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
    echo "install-deps: all packages are installed"
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${missing[@]}" </dev/null
