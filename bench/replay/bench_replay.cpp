// Writing and reading a replay the size of a five-minute level of four pilots: what saving at
// the match's end and opening a replay cost. The counters give the file's size.
#include <benchmark/benchmark.h>

#include <cmath>

#include "replay/replay_format.h"

namespace {

// Four ships circling, a dozen shots in flight, an explosion a second: 5 minutes of poses every
// third step of 0.02 s.
replay::Match fiveMinutes() {
    replay::Match m;
    replay::Level& l = m.levels.emplace_back();
    l.levelString = std::string(40000, 'x');
    for (int p = 0; p < 4; ++p)
        l.roster.push_back({"Pilot " + std::to_string(p), "FI", "0", p, 0xFF00FF});
    l.steps = 15000;
    for (uint32_t step = 3; step <= l.steps; step += 3) {
        replay::Frame& f = l.frames.emplace_back();
        f.step = step;
        const float t = static_cast<float>(step) * 0.02f;
        for (uint8_t p = 0; p < 4; ++p)
            f.ships.push_back({p, 1, static_cast<int32_t>(16000 * std::cos(t * 0.3f + p)),
                               static_cast<int32_t>(16000 * std::sin(t * 0.3f + p)),
                               static_cast<uint16_t>(step * 40), static_cast<uint8_t>(step % 5 == 0)});
        for (int s = 0; s < 12; ++s)
            f.shots.push_back({0, static_cast<int32_t>(800 * s + step * 9), static_cast<int32_t>(-400 * s),
                               static_cast<uint8_t>(s * 20)});
        if (step % 50 == 0) {
            replay::Event& e = l.events.emplace_back();
            e.step = step;
            e.text = "0";
            e.x = 100.0f + t;
            e.y = -50.0f;
            e.radius = 60.0f;
            e.destroyLand = true;
            e.bulletType = 1;
        }
    }
    return m;
}

void BM_ReplayEncodeFiveMinutes(benchmark::State& state) {
    const replay::Match m = fiveMinutes();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> file = replay::Encode(m);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["fileBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReplayEncodeFiveMinutes)->Unit(benchmark::kMillisecond);

void BM_ReplayDecodeFiveMinutes(benchmark::State& state) {
    const std::vector<uint8_t> file = replay::Encode(fiveMinutes());
    for (auto _ : state) {
        replay::Match m;
        std::string why;
        benchmark::DoNotOptimize(replay::Decode(file, m, why));
    }
    state.counters["fileBytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_ReplayDecodeFiveMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
