#!/usr/bin/env bash
# A damaged preference file must not stop the game: it is set aside and the game starts.
set -euo pipefail
game="$1"; dir="$2"
rm -rf "$dir" && mkdir -p "$dir"
printf 'this is not a database' > "$dir/prefs.sqlite3"
err=$("$game" --headless --frames 5 --data-dir "$dir" 2>&1 >/dev/null)
ls "$dir"/prefs.sqlite3.damaged-* >/dev/null
grep -q "prefs.sqlite3.damaged-" <<<"$err"
[ "$(cat "$dir"/prefs.sqlite3.damaged-*)" = "this is not a database" ]
