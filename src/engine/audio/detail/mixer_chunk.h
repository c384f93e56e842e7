#pragma once
// Engine-internal: one mixer-ready copy of a clip. Its samples live here; SDL_mixer only points
// at them, so the chunk is freed (which also stops any channel still using it) before them.
#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/detail/clip_data.h"

namespace engine::detail {

struct MixerChunk {
    std::vector<int16_t> pcm;
    Mix_Chunk* chunk = nullptr;

    MixerChunk() = default;
    MixerChunk(const MixerChunk&) = delete;
    MixerChunk& operator=(const MixerChunk&) = delete;
    ~MixerChunk() {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
};

// The copy of clip at this pitch (hundredths), made on first use; null when the mixer refuses.
std::shared_ptr<MixerChunk> mixerChunkFor(ClipData& clip, int pitchCents);

}  // namespace engine::detail
