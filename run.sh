#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it. Arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" release Release
if [ $# -eq 0 ]; then
  echo "Cavewing: you against three AI pilots. Arrows or WASD fly, Space fires gun 1, Down fires gun 2,"
  echo "Escape leaves the match; ./run.sh --help lists the options."
fi
exec "$here/build/release/src/app/cavewing" "$@"
