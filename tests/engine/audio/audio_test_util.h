#pragma once
// Clips and devices for the audio tests.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"

namespace engine::testing {

// A sine tone of the given length; rate 44100 unless asked otherwise.
inline AudioClip tone(double seconds, int channels = 1, int rate = 44100) {
    const size_t frames = static_cast<size_t>(std::lround(seconds * rate));
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(static_cast<float>(i / static_cast<size_t>(channels)) * 0.05f);
    return AudioClip::fromFloat(samples, {channels, rate}, "tone");
}

// The mixer on SDL's dummy driver (what CTest sets), or the forced null device.
inline AudioDeviceOptions deviceOptions(bool forceNull, int channels = 32) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return {forceNull, channels};
}

inline const char* modeName(bool forceNull) {
    return forceNull ? "NullDevice" : "Mixer";
}

}  // namespace engine::testing
