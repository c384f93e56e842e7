#!/usr/bin/env bash
# The game without options opens its menus: with --debug-log each scene says its name as it
# loads. Headless, the menus need --frames (nobody would end them); without a display and
# without --headless the game says in one line that it has no window and exits non-zero.
set -euo pipefail
game="$1"; dir="$2"
rm -rf "$dir" && mkdir -p "$dir"
err=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --headless --frames 20 --debug-log --data-dir "$dir" \
      --community-server "" 2>&1 >/dev/null)
grep -qx "scene: sceneFirst" <<<"$err"
grep -qx "scene: sceneSplashScreen" <<<"$err"
err=$(SDL_VIDEODRIVER=offscreen "$game" --headless --frames 3 --scene sceneCredits --debug-log --data-dir "$dir" 2>&1 >/dev/null)
grep -qx "scene: sceneCredits" <<<"$err"

if err=$(SDL_VIDEODRIVER=offscreen "$game" --headless --data-dir "$dir" 2>&1); then exit 1; fi
grep -q "never ends" <<<"$err"

set +e
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --frames 5 --data-dir "$dir" 2>&1 >/dev/null)
code=$?
set -e
[ "$code" -ne 0 ]
[ "$(grep -c '^cavewing: ' <<<"$err")" = 1 ]
grep -q "^cavewing: cannot open a window: .*--headless" <<<"$err"
