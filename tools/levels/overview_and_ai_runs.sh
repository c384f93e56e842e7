#!/usr/bin/env bash
# Pictures of every shipped level, and a short AI match on each.
#   tools/levels/overview_and_ai_runs.sh BUILD_DIR OUT_DIR [MINUTES]
# BUILD_DIR holds the built game (src/app/cavewing) and the overview tool
# (tests/levels/level_overview_shot); OUT_DIR gets level_<id>.png and ai_<id>.json, one per level.
set -euo pipefail
build=${1:?usage: overview_and_ai_runs.sh BUILD_DIR OUT_DIR [MINUTES]}
out=${2:?usage: overview_and_ai_runs.sh BUILD_DIR OUT_DIR [MINUTES]}
minutes=${3:-3}
mkdir -p "$out"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for id in 1 2 3 4 5 6 7 8 9 100; do
    "$build/tests/levels/level_overview_shot" "$out/level_$id.png" "builtin:$id" 1400
    "$build/src/app/cavewing" --level "$id" --ai-only --headless --time-limit "$minutes" --score-target 0 \
        --speed 8 --seed 7 --data-dir "$out/data" --results-json "$out/ai_$id.json" > "$out/ai_$id.log" 2>&1
    echo "level $id: $(tr -d '\n' < "$out/ai_$id.json" | head -c 300)"
done
