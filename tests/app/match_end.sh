#!/usr/bin/env bash
# A headless match flown by the AI runs to its end by itself: the summary on standard output,
# exit 0, and the results file with every pilot and the terrain hash.
set -euo pipefail
game="$1"; dir="$2"
rm -rf "$dir" && mkdir -p "$dir"
out=$("$game" --headless --ai-only --level 1 --time-limit 1 --score-target 0 --speed 30 --seed 3 \
      --data-dir "$dir/data" --results-json "$dir/results.json")
grep -q '^MATCH OVER' <<<"$out"
[ "$(grep -c '^ *[0-9]\. ' <<<"$out")" = 4 ]
json=$(cat "$dir/results.json")
grep -q '"matchEnded":true' <<<"$json"
grep -Eq '"terrainHash":"[0-9a-f]{16}"' <<<"$json"
[ "$(grep -o '"name":' <<<"$json" | wc -l)" = 4 ]
for field in kills deaths suicides score; do
  [ "$(grep -o "\"$field\":-\?[0-9]*" <<<"$json" | wc -l)" = 4 ]
done
# A run stopped inside a level still writes what was flown, marked as not ended.
"$game" --headless --frames 90 --level 2 --data-dir "$dir/data" --results-json "$dir/cut.json" > "$dir/cut.txt"
grep -q '^MATCH STOPPED' "$dir/cut.txt"
grep -q '"matchEnded":false' "$dir/cut.json"
grep -Eq '"terrainHash":"[0-9a-f]{16}"' "$dir/cut.json"
# A results file that cannot be written is an error, after the match.
if "$game" --headless --frames 5 --data-dir "$dir/data" --results-json "$dir/no-such-dir/r.json" > /dev/null 2>&1; then
  exit 1
fi
# Headless with neither a time limit nor a score target the match would never end: refused.
if err=$("$game" --headless --time-limit 0 --score-target 0 --data-dir "$dir/data" 2>&1); then exit 1; fi
grep -q "never ends" <<<"$err"
