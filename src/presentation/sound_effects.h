#pragma once
// The game's sound effects, made by our own synthesiser when the sound manager starts: one
// recipe per effect id (variants of one effect share a recipe with other settings).
#include <vector>

#include "engine/audio/audio_clip.h"

namespace sfx {

// Samples of one effect (mono, kSampleRate); empty for an unknown id.
std::vector<float> SynthesiseEffect(int id);
// Whether the effect is made to loop (its end runs on into its start).
bool EffectLoops(int id);
// One effect as a clip (empty for an unknown id).
engine::AudioClip SynthesiseEffectClip(int id);
// Silence as long as the effect, for the null device, which only keeps time.
engine::AudioClip SilentEffectClip(int id);
// Every effect as a clip, indexed by id (SoundEffectIds::SFX_MAX of them).
std::vector<engine::AudioClip> SynthesiseAllEffects();

}  // namespace sfx
