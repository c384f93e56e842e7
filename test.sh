#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a Debug build and once
# with AddressSanitizer and UndefinedBehaviorSanitizer; then the tests labelled "ai" (path
# searches on worker threads) and "threads" (LAN discovery's receive thread, the community
# server's HTTP workers and the host list it shares through Redis) once more with
# ThreadSanitizer; last, every libFuzzer harness for 20 s (scripts/fuzz.sh, clang).
#   ./test.sh          all four
#   ./test.sh --tsan   only the ThreadSanitizer step (build/tsan, ctest -L 'ai|threads')
set -euo pipefail
tsan_only=0
if [ "${1:-}" = "--tsan" ]; then tsan_only=1; fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

run_tsan() {
  echo "== ThreadSanitizer build and the ai and threads tests"
  CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true cmake -S "$here" -B "$here/build/tsan" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DCAVEWING_TSAN=ON -DCAVEWING_BENCH=OFF >/dev/null
  cmake --build "$here/build/tsan" --parallel "$jobs" --target ai_tests net_lan_tests master_tests net_tests \
    menu_connector_tests master_shared_list_tests master_shared_nat_tests cavewing-master
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$here/tests/tsan_suppressions.txt" \
    ctest --test-dir "$here/build/tsan" -L 'ai|threads' --output-on-failure --parallel "$jobs" --timeout 600
}
if [ "$tsan_only" = 1 ]; then
  run_tsan
  exit 0
fi

echo "== Debug build and tests"
"$here/scripts/build.sh" debug Debug
ctest --test-dir "$here/build/debug" --output-on-failure --parallel "$jobs" --timeout 300

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
"$here/scripts/build.sh" asan Debug -DCAVEWING_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$here/build/asan" --output-on-failure --parallel "$jobs" --timeout 600

run_tsan

echo "== libFuzzer harnesses, 20 s each"
"$here/scripts/fuzz.sh" 20
