#!/usr/bin/env bash
# Where a match's level comes from: --print-level shows it, a level file is played as written,
# and a missing or broken level file stops the game with a message naming it.
set -euo pipefail
game="$1"; dir="$2"
rm -rf "$dir" && mkdir -p "$dir"
"$game" --print-level --level 1 > "$dir/level1.txt"
grep -q '^cam;' "$dir/level1.txt"
# The printed level is a level file that plays.
"$game" --headless --frames 30 --level-file "$dir/level1.txt" --data-dir "$dir/data" > /dev/null
[ "$("$game" --print-level --level-file "$dir/level1.txt")" = "$(cat "$dir/level1.txt")" ]
if err=$("$game" --headless --frames 5 --level-file "$dir/missing.txt" --data-dir "$dir/data" 2>&1); then exit 1; fi
grep -q "missing.txt does not exist" <<<"$err"
printf 'cam;0;0;zero;' > "$dir/broken.txt"
if err=$("$game" --headless --frames 5 --level-file "$dir/broken.txt" --data-dir "$dir/data" 2>&1); then exit 1; fi
grep -q "broken.txt" <<<"$err"
# A generated level repeats with its seed, plays, and bad settings are refused with the reason.
a=$("$game" --generate "1;2;0;0;0;0" --seed 9 --print-level)
b=$("$game" --generate "1;2;0;0;0;0" --seed 9 --print-level)
[ "$a" = "$b" ]
grep -q '^cam;' <<<"$a"
"$game" --headless --frames 30 --generate "1;2;0;0;0;0" --seed 9 --data-dir "$dir/data" > /dev/null
if err=$("$game" --generate "9;9" --print-level 2>&1); then exit 1; fi
grep -q -- "--generate" <<<"$err"
