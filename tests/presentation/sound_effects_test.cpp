// The synthesised effects: every id has a clean sound of its own, variants stay near their
// siblings, loops run on without a click.
#include "presentation/sound_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/identifiers/sound_effect_ids.h"
#include "presentation/sound_synth.h"
#include "sound_fingerprint.h"

namespace {

using Ids = SoundEffectIds;

// Effects that are variants of one sound (the explosions of all three sizes count as one).
int family(int id) {
    // Both ends are included, and the ranges must not overlap, as the first match wins.
    struct Range {
        int first, last;
    };
    static constexpr Range kFamilies[] = {{3, 5},   {11, 15}, {16, 24}, {30, 32}, {39, 41},
                                          {42, 44}, {45, 47}, {48, 50}, {54, 56}};
    for (const Range& r : kFamilies)
        if (id >= r.first && id <= r.last)
            return r.first;
    // Negative and different for each id (0 gives -1, 7 gives -8), so it never equals the first id
    // of a range. The sibling test relies on the sign to skip effects without variants.
    return -1 - id;  // a family of its own
}

class SoundEffects : public ::testing::Test {
protected:
    // Synthesised once for the whole suite. The order of the loop makes the index in samples the
    // effect id.
    static void SetUpTestSuite() {
        for (int id = 0; id < Ids::SFX_MAX; ++id)
            samples.push_back(sfx::SynthesiseEffect(id));
    }
    static inline std::vector<std::vector<float>> samples;
};

TEST_F(SoundEffects, EveryIdHasACleanClip) {
    const std::vector<engine::AudioClip> clips = sfx::SynthesiseAllEffects();
    ASSERT_EQ(clips.size(), static_cast<size_t>(Ids::SFX_MAX));
    for (int id = 0; id < Ids::SFX_MAX; ++id) {
        const std::vector<float>& s = samples[static_cast<size_t>(id)];
        EXPECT_TRUE(clips[static_cast<size_t>(id)].error().empty()) << id;
        // A twentieth of the sample rate is 50 ms, whatever the rate is.
        EXPECT_GT(s.size(), static_cast<size_t>(sfx::kSampleRate / 20)) << id;
        float peak = 0.0f;
        for (float x : s) {
            // Has to be checked before the peak: std::max(peak, NaN) returns peak, so a NaN would
            // leave no trace in the result.
            ASSERT_TRUE(std::isfinite(x)) << id;
            peak = std::max(peak, std::fabs(x));
        }
        EXPECT_LE(peak, 0.86f) << id << ": headroom for the mix";
        EXPECT_GE(peak, 0.59f) << id;
        // Loops are exempt because they need not begin and end in silence; what they need is a
        // smooth seam, which the next test measures.
        if (!sfx::EffectLoops(id)) {
            EXPECT_EQ(s.front(), 0.0f) << id << " starts cleanly";
            EXPECT_EQ(s.back(), 0.0f) << id << " stops cleanly";
        }
    }
    EXPECT_TRUE(sfx::SynthesiseEffect(Ids::SFX_NONE).empty());
    EXPECT_TRUE(sfx::SynthesiseEffect(Ids::SFX_MAX).empty());
    // Made again after all the others, so the result must not depend on what was synthesised
    // before it.
    EXPECT_EQ(sfx::SynthesiseEffect(Ids::SFX_BOING_2), samples[Ids::SFX_BOING_2]) << "the same every time";
}

// The seam (last sample to first) must be no bigger a step than the sound itself takes, and the
// level around it no different from the rest.
TEST_F(SoundEffects, LoopsRunOnWithoutAClick) {
    int loops = 0;
    for (int id = 0; id < Ids::SFX_MAX; ++id) {
        if (!sfx::EffectLoops(id))
            continue;
        ++loops;
        const std::vector<float>& s = samples[static_cast<size_t>(id)];
        std::vector<float> steps;
        for (size_t i = 1; i < s.size(); ++i)
            steps.push_back(std::fabs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        // The step that 99.9 % of the sorted steps do not exceed, so a few sharp jumps inside the
        // sound cannot excuse a bad seam. With 44099 steps this is index 44054, and 44 steps lie
        // above it. The multiplication must come first, since 999 / 1000 is 0 in whole numbers.
        const float typical = steps[steps.size() * 999 / 1000];
        const float seam = std::fabs(s.front() - s.back());
        EXPECT_LE(seam, typical) << "effect " << id << " clicks at its loop point";
    }
    // Without the count, an effect that lost its loop flag would just be skipped above and the
    // test would still pass.
    EXPECT_EQ(loops, 7) << "heal, flamer, machine gun, thrust, no fuel and the two warnings";
}

TEST_F(SoundEffects, EveryClipDiffersFromEveryOtherAndVariantsStayNearTheirSiblings) {
    std::vector<sound_fingerprint::Fingerprint> prints;
    for (const auto& s : samples)
        prints.push_back(sound_fingerprint::make(s, sfx::kSampleRate));
    float closest = 1e9f;
    int closeA = -1, closeB = -1;
    for (int a = 0; a < Ids::SFX_MAX; ++a) {
        // Each distance goes into one of these two minima, depending on whether b is in a's
        // family. An effect without variants never finds a sibling and keeps 1e9.
        float nearestSibling = 1e9f, nearestStranger = 1e9f;
        for (int b = 0; b < Ids::SFX_MAX; ++b) {
            if (a == b)
                continue;
            const float d =
                sound_fingerprint::distance(prints[static_cast<size_t>(a)], prints[static_cast<size_t>(b)]);
            if (d < closest) {
                closest = d;
                closeA = a;
                closeB = b;
            }
            (family(a) == family(b) ? nearestSibling : nearestStranger) =
                std::min(family(a) == family(b) ? nearestSibling : nearestStranger, d);
        }
        // Only ids within a listed range have siblings; for the others nearestSibling is still 1e9
        // and the comparison would fail.
        if (family(a) >= 0) {
            EXPECT_LT(nearestSibling, nearestStranger)
                << "variant " << a << " sounds more like another effect than like its own";
        }
    }
    // Printed on success too, so that whoever changes a sound sees how much room is left above the
    // 3 dB limit.
    std::printf("closest pair: %d and %d, %.1f dB apart\n", closeA, closeB, closest);
    EXPECT_GT(closest, 3.0f) << closeA << " and " << closeB << " sound alike";
}

}  // namespace
