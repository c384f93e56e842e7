#pragma once
// Engine-internal: what the copies of an AudioClip share.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine::detail {

struct MixerChunk;  // detail/mixer_chunk.h (needs SDL_mixer)

struct ClipData {
    std::string name;
    std::string error;
    std::vector<float> samples;  // interleaved, -1..1
    int channels = 1;
    int sampleRate = 0;
    size_t frames = 0;

    // Mixer-ready copies, one per pitch (in hundredths), least recently used dropped first.
    // A playing voice holds its own reference, so dropping one never cuts a sound.
    struct Variant {
        int pitchCents = 100;
        unsigned long long lastUse = 0;
        std::shared_ptr<MixerChunk> chunk;
    };
    std::vector<Variant> variants;
    unsigned long long useCounter = 0;
};

inline constexpr size_t kMaxPitchVariants = 16;

}  // namespace engine::detail
