#pragma once
// Engine-internal: turns a clip's samples into the mixer's format (stereo, signed 16 bits, the
// mixer's rate), sped up or slowed down by a pitch factor. Linear interpolation is enough for
// the game's synthesised effects.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::detail {

inline constexpr int kMixerRate = 44100;
inline constexpr int kMixerChannels = 2;

// Output frames for inFrames at inRate played at pitch into outRate: as long as the clip
// lasts at that speed (the last input frame is held, never extrapolated).
size_t resampledFrames(size_t inFrames, int inRate, int outRate, float pitch);

// Replaces out with the stereo frames (left, right interleaved).
void resampleToStereo16(const float* in, size_t inFrames, int inChannels, int inRate, int outRate,
                        float pitch, std::vector<int16_t>& out);

}  // namespace engine::detail
