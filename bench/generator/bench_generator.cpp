// Cave generation, the whole way from settings text to level string, as a host runs it
// before a match: a fresh seed each time, so retried attempts count as they come.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "generator/generate_level.h"

namespace {

void runGenerate(benchmark::State& state, const char* settings) {
    uint64_t seed = 1;
    for (auto _ : state) {
        GeneratedLevel level = GenerateLevelFromText(settings, seed++);
        if (!level.ok) {
            state.SkipWithError(level.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(level.level.data());
    }
}

// The biggest cave, every player slot of a full match, some of every enemy.
void BM_GenerateLarge(benchmark::State& state) {
    runGenerate(state, "2;8;2;2;2;2");
}
BENCHMARK(BM_GenerateLarge)->Unit(benchmark::kMillisecond);

// A small cave crowded with players and enemies fails most attempts: the slowest settings.
void BM_GenerateSmallCrowded(benchmark::State& state) {
    runGenerate(state, "0;8;0;3;3;3");
}
BENCHMARK(BM_GenerateSmallCrowded)->Unit(benchmark::kMillisecond);

}  // namespace
