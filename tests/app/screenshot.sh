#!/usr/bin/env bash
# A headless run saves its last frame as a PNG of the window's size, and not a blank one.
set -euo pipefail
game="$1"; out="$2"; shift 2  # further arguments go to the game
rm -f "$out"
"$game" --headless --frames 60 --width 320 --height 240 --data-dir "$(dirname "$out")/shot-data" --screenshot "$out" "$@"
[ "$(head -c 8 "$out" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]
# PNG header: width and height as big-endian words at bytes 16..23.
[ "$(od -An -tu1 -j16 -N8 "$out" | tr -s ' ' | sed 's/^ //')" = "0 0 1 64 0 0 0 240" ]
# A frame of one colour compresses to almost nothing; the match (or the widget demo) does not.
[ "$(stat -c %s "$out")" -gt 1500 ]
