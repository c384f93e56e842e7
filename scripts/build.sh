#!/usr/bin/env bash
# Configures and builds one build type into build/<name>.
# Usage: scripts/build.sh <name> <CMAKE_BUILD_TYPE> [extra cmake options...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="$1"; type="$2"; shift 2
# Clones in other folders (CI) share the compiler cache.
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$here/build/$name" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
cmake --build "$here/build/$name" --parallel "$jobs"
