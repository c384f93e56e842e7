#!/usr/bin/env bash
# Builds Release and runs every benchmark. Extra arguments go to each benchmark program
# (for example --benchmark_filter=Terrain --benchmark_repetitions=5).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" release Release
for b in "$here"/build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
