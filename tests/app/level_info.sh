#!/usr/bin/env bash
# --level-info prints one JSON object for a good level and an error object (exit non-zero) for a bad one.
set -euo pipefail
game="$1"; dir="$2"
mkdir -p "$dir"
good='cam;0;0;1600;sX;0;sY;1;gra;20;bg;2;bgm;4;a1+;100;200;0;'
out=$(printf '%s' "$good" | "$game" --level-info -)
grep -q '"gravity":20' <<<"$out"
grep -q '"spawnPoint":{"0":1}' <<<"$out"
printf 'cam;0;0;zero;' > "$dir/bad.txt"
if out=$("$game" --level-info "$dir/bad.txt"); then exit 1; fi
grep -q '^{"error":".*cam' <<<"$out"
if "$game" --level-info "$dir/does-not-exist.txt" >/dev/null; then exit 1; fi
