#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (build/fuzz) and runs each for a bounded time,
# starting from its seed corpus in tests/fuzz/corpus. A crash stops the run with the input
# written under build/fuzz/findings/<harness>/; turn it into a unit test, then fix it.
#   scripts/fuzz.sh [seconds per harness, default 20]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-20}"
harnesses=(packet match_data lan_datagram level_string terrain_snapshot server_list_answer master_host_api replay)
if ! command -v clang++ >/dev/null; then
  echo "fuzz: skipped, clang++ is not installed (deps/apt-packages.txt has it)"
  exit 0
fi
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=true
jobs="$(nproc 2>/dev/null || echo 2)"
CC=clang CXX=clang++ cmake -S "$here" -B "$here/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCAVEWING_FUZZ=ON -DCAVEWING_TESTS=OFF -DCAVEWING_BENCH=OFF >/dev/null
cmake --build "$here/build/fuzz" --parallel "$jobs" --target "${harnesses[@]/#/fuzz_}"
for h in "${harnesses[@]}"; do
  work="$here/build/fuzz/corpus/$h" findings="$here/build/fuzz/findings/$h"
  rm -rf "$work" && mkdir -p "$work" "$findings"
  echo "== fuzz_$h for ${seconds}s"
  # New inputs go to a scratch folder; the seeds in the tree are only read.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$here/build/fuzz/tests/fuzz/fuzz_$h" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$here/tests/fuzz/corpus/$h" \
    2>"$here/build/fuzz/$h.log" || { tail -n 60 "$here/build/fuzz/$h.log"; echo "fuzz: fuzz_$h failed"; exit 1; }
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$here/build/fuzz/$h.log" | tail -n 2
done
echo "fuzz: every harness ran ${seconds}s without a finding"
