#!/usr/bin/env bash
# Remakes the snapshots of the layer gallery in docs/:
#   tools/layer-gallery/make-snapshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target layer-gallery -j 8
mkdir -p "$root/docs"
cd "$root"
SFX_DISPLAY=headless SFX_SCREEN=800x600 SFX_SCRIPT=tools/layer-gallery/snapshots.script "$build/layer-gallery"
echo "snapshots written to $root/docs"
