/*
 * Converts float samples to 16-bit stereo at another rate and speed by stepping through the input
 * at a fractional stride and blending neighbouring frames.
 */
#include "engine/audio/detail/resample.h"

#include <cmath>

namespace engine::detail {

namespace {

// Clamped before the cast, because converting an out-of-range float to an integer is undefined. 1
// becomes 32767 and -1 becomes -32767.
int16_t toInt16(float s) {
    const float scaled = std::round(s * 32767.0f);
    return static_cast<int16_t>(scaled < -32768.0f ? -32768.0f : (scaled > 32767.0f ? 32767.0f : scaled));
}

}  // namespace

size_t resampledFrames(size_t inFrames, int inRate, int outRate, float pitch) {
    if (inFrames == 0 || inRate <= 0 || outRate <= 0 || !(pitch > 0.0f))
        return 0;
    // Input frames consumed per output frame: 22050 Hz into 44100 at pitch 1 gives 0.5, so 100
    // frames become 200. The 1e-9 keeps rounding noise just above a whole number from adding a
    // frame.
    const double step = static_cast<double>(inRate) * pitch / outRate;
    return static_cast<size_t>(std::ceil(static_cast<double>(inFrames) / step - 1e-9));
}

void resampleToStereo16(const float* in, size_t inFrames, int inChannels, int inRate, int outRate,
                        float pitch, std::vector<int16_t>& out) {
    const size_t frames = resampledFrames(inFrames, inRate, outRate, pitch);
    out.assign(frames * kMixerChannels, 0);
    if (frames == 0 || (inChannels != 1 && inChannels != 2))
        return;
    const double step = static_cast<double>(inRate) * pitch / outRate;
    const size_t ch = static_cast<size_t>(inChannels);
    for (size_t i = 0; i < frames; ++i) {
        // Computed from i each time, so rounding errors do not add up over a long clip.
        const double pos = static_cast<double>(i) * step;
        size_t i0 = static_cast<size_t>(pos);
        if (i0 >= inFrames)
            i0 = inFrames - 1;
        // On the last input frame both neighbours are the same, so t has no effect and the sample
        // is held.
        const size_t i1 = i0 + 1 < inFrames ? i0 + 1 : i0;
        const float t = static_cast<float>(pos - static_cast<double>(i0));
        const float l = in[i0 * ch] + (in[i1 * ch] - in[i0 * ch]) * t;
        const float r = ch == 2 ? in[i0 * ch + 1] + (in[i1 * ch + 1] - in[i0 * ch + 1]) * t : l;
        out[i * 2] = toInt16(l);
        out[i * 2 + 1] = toInt16(r);
    }
}

}  // namespace engine::detail
