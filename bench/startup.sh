#!/usr/bin/env bash
# Start-up: from launch to the first drawn frame of the first screen (the main menu), as the
# wall time of `cavewing --scene sceneFirst --frames 1`, which quits right after presenting that
# frame (so the figure also holds the shut-down: it is an upper bound). Runs each way RUNS times
# and prints the median: with SDL's offscreen driver, and in a real 1920x1080 window under Xvfb
# when Xvfb is installed (the X server is started once, outside the timing).
# Usage: bench/startup.sh [path/to/cavewing]   (default: build/release/src/app/cavewing)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$here/build/release/src/app/cavewing}"
runs="${RUNS:-11}"
[ -x "$game" ] || { echo "startup.sh: no game at $game (build Release first)" >&2; exit 1; }
data="$(mktemp -d)"
xpid=""
cleanup() {
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null || true; wait "$xpid" 2>/dev/null || true; fi
  rm -rf "$data"
}
trap cleanup EXIT

median_ms() {  # runs the game $runs times with the variable $1 and options $2.., prints the median in ms
  local times=() setting="$1"
  shift
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    env "$setting" SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --scene sceneFirst --frames 1 \
      --width 1920 --height 1080 "$@" >/dev/null
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

# The first run after a build pays for cold caches: one untimed start.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --scene sceneFirst --frames 1 >/dev/null
echo "startup offscreen 1920x1080: median $(median_ms SDL_VIDEODRIVER=offscreen) ms over $runs runs"

if command -v Xvfb >/dev/null; then
  exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null)
  xpid=$!
  read -r -t 10 display <&3 || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display"
  echo "startup Xvfb window 1920x1080: median $(median_ms SDL_VIDEODRIVER=x11) ms over $runs runs"
  echo "startup Xvfb window 1920x1080, --renderer software: median $(median_ms SDL_VIDEODRIVER=x11 --renderer software) ms over $runs runs"
fi
