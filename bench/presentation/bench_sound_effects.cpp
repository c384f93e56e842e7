// What the sound manager's start costs: synthesising all 57 effects, and the mixer copies a
// first play makes (resampled to 44.1 kHz stereo). Counters: seconds of sound made, and the
// smallest fingerprint distance between two effects (dB; see tests/presentation).
#include <benchmark/benchmark.h>

#include "../../tests/presentation/sound_fingerprint.h"
#include "common/identifiers/sound_effect_ids.h"
#include "presentation/sound_effects.h"
#include "presentation/sound_synth.h"

namespace {

void BM_SynthesiseAllEffects(benchmark::State& state) {
    double seconds = 0.0;
    for (auto _ : state) {
        const std::vector<engine::AudioClip> clips = sfx::SynthesiseAllEffects();
        seconds = 0.0;
        for (const engine::AudioClip& c : clips)
            seconds += c.length();
        benchmark::DoNotOptimize(clips.data());
    }
    state.counters["sound_s"] = seconds;
}
BENCHMARK(BM_SynthesiseAllEffects)->Unit(benchmark::kMillisecond);

void BM_ClosestPairOfEffects(benchmark::State& state) {
    std::vector<std::vector<float>> samples;
    for (int id = 0; id < SoundEffectIds::SFX_MAX; ++id)
        samples.push_back(sfx::SynthesiseEffect(id));
    float closest = 0.0f;
    for (auto _ : state) {
        std::vector<sound_fingerprint::Fingerprint> prints;
        for (const auto& s : samples)
            prints.push_back(sound_fingerprint::make(s, sfx::kSampleRate));
        closest = 1e9f;
        for (size_t a = 0; a < prints.size(); ++a)
            for (size_t b = a + 1; b < prints.size(); ++b)
                closest = std::min(closest, sound_fingerprint::distance(prints[a], prints[b]));
    }
    state.counters["closest_dB"] = closest;
}
BENCHMARK(BM_ClosestPairOfEffects)->Unit(benchmark::kMillisecond);

}  // namespace
