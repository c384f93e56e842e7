#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a Debug build and once
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

echo "== Debug build and tests"
"$here/scripts/build.sh" debug Debug
ctest --test-dir "$here/build/debug" --output-on-failure --parallel "$jobs" --timeout 300

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
"$here/scripts/build.sh" asan Debug -DCAVEWING_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$here/build/asan" --output-on-failure --parallel "$jobs" --timeout 600
