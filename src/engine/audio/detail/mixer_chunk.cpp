/*
 * Finds or builds the mixer copy of a clip at one pitch, keeping the copies in the clip as a small
 * least-recently-used cache. A miss resamples the clip, wraps the result in a Mix_Chunk and stores
 * it, so the next play at that pitch costs only a search.
 */
#include "engine/audio/detail/mixer_chunk.h"

#include <algorithm>

#include "engine/audio/detail/resample.h"

namespace engine::detail {

std::shared_ptr<MixerChunk> mixerChunkFor(ClipData& clip, int pitchCents) {
    // The counter serves as a clock: a larger lastUse means more recently used.
    ++clip.useCounter;
    for (auto& v : clip.variants)
        if (v.pitchCents == pitchCents) {
            v.lastUse = clip.useCounter;
            return v.chunk;
        }
    if (clip.frames == 0)
        return nullptr;

    auto made = std::make_shared<MixerChunk>();
    resampleToStereo16(clip.samples.data(), clip.frames, clip.channels, clip.sampleRate, kMixerRate,
                       static_cast<float>(pitchCents) / 100.0f, made->pcm);
    const size_t bytes = made->pcm.size() * sizeof(int16_t);
    // The mixer takes the length as 32 bits, so a larger size would be cut off by the cast.
    if (bytes == 0 || bytes > 0xFFFFFFFFu)
        return nullptr;
    // The mixer keeps this pointer without copying, so pcm must not be resized from here on.
    made->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(made->pcm.data()), static_cast<Uint32>(bytes));
    if (!made->chunk)
        return nullptr;

    // Room is made only once the new copy exists, so a failure evicts nothing.
    if (clip.variants.size() >= kMaxPitchVariants) {
        auto oldest = std::min_element(clip.variants.begin(), clip.variants.end(),
                                       [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        clip.variants.erase(oldest);
    }
    clip.variants.push_back({pitchCents, clip.useCounter, made});
    return made;
}

}  // namespace engine::detail
