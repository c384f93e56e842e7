#!/usr/bin/env bash
# A local match flown by four AI pilots is recorded (--record, and the data folder's recent
# replays); watched headless, the replay ends with the same results and terrain. The terrain
# was cut (its hash is not the untouched level's), so the cuts came from the recording.
set -euo pipefail
game="$1"; dir="$2"
rm -rf "$dir" && mkdir -p "$dir"
"$game" --headless --ai-only --level 1 --time-limit 1 --score-target 0 --speed 30 --seed 3 \
  --data-dir "$dir/data" --results-json "$dir/played.json" --record "$dir/match.cwreplay" > /dev/null
ls "$dir"/data/replays/replay-*.cwreplay > /dev/null
"$game" --headless --replay "$dir/match.cwreplay" --data-dir "$dir/watch" --results-json "$dir/watched.json" > "$dir/watched.txt"
grep -q '^MATCH OVER' "$dir/watched.txt"
diff "$dir/played.json" "$dir/watched.json"
# Watching records nothing.
[ ! -e "$dir/watch/replays" ]
"$game" --headless --frames 1 --level 1 --data-dir "$dir/data" --results-json "$dir/untouched.json" > /dev/null
hash() { grep -o '"terrainHash":"[0-9a-f]*"' "$1"; }
[ "$(hash "$dir/played.json")" != "$(hash "$dir/untouched.json")" ]

# A run stopped inside the match keeps what was flown, and its replay stops there too.
"$game" --headless --ai-only --level 2 --frames 900 --seed 4 --data-dir "$dir/data" \
  --results-json "$dir/cut.json" --record "$dir/cut.cwreplay" > /dev/null
"$game" --headless --replay "$dir/cut.cwreplay" --data-dir "$dir/watch" --results-json "$dir/cut-watched.json" > /dev/null
diff "$dir/cut.json" "$dir/cut-watched.json"

# The setting of how many recent replays stay, saved and then kept to.
"$game" --headless --frames 200 --level 2 --data-dir "$dir/data" --replays-kept 1 > /dev/null
"$game" --headless --frames 200 --level 2 --data-dir "$dir/data" > /dev/null
[ "$(ls "$dir"/data/replays/replay-*.cwreplay | wc -l)" = 1 ]

# A cut-short file is refused with the reason, before anything starts.
head -c 300 "$dir/match.cwreplay" > "$dir/short.cwreplay"
if err=$("$game" --headless --replay "$dir/short.cwreplay" --data-dir "$dir/watch" 2>&1); then exit 1; fi
grep -q "cut short" <<<"$err"
# A replay that cannot be written is an error, after the match.
if "$game" --headless --frames 120 --data-dir "$dir/data" --record "$dir/no-such-dir/m.cwreplay" > /dev/null 2>&1; then
  exit 1
fi
