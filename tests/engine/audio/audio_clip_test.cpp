/*
 * Builds clips from float and 16-bit sample buffers and checks their frame count, length, refusal
 * reasons and sample repair, then calls the pitch quantiser and the two resampling helpers
 * directly. No device or engine takes part, so the results are plain arithmetic on small buffers.
 * The detail headers give access to the stored samples and to the resampler's raw output.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "audio_test_util.h"
#include "engine/audio/detail/clip_data.h"
#include "engine/audio/detail/resample.h"

using engine::AudioClip;
using engine::PcmFormat;

TEST(AudioClip, LengthFollowsFramesAndRate) {
    const std::vector<float> mono(22050, 0.1f);
    const AudioClip a = AudioClip::fromFloat(mono, {1, 44100}, "a");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a.error().empty());
    EXPECT_EQ(a.frames(), 22050u);
    EXPECT_DOUBLE_EQ(a.length(), 0.5);
    EXPECT_EQ(a.name(), "a");

    // Stereo: two samples per frame.
    const std::vector<int16_t> stereo(2 * 11025, 1000);
    const AudioClip b = AudioClip::fromInt16(stereo, {2, 22050});
    EXPECT_EQ(b.channels(), 2);
    // 22050 samples over 2 channels are 11025 frames, and 11025 / 22050 gives 0.5 s; dividing
    // samples by the rate would wrongly give 1 s.
    EXPECT_EQ(b.frames(), 11025u);
    EXPECT_DOUBLE_EQ(b.length(), 0.5);

    // Copies share one clip.
    const AudioClip copy = b;
    EXPECT_TRUE(copy == b);
    EXPECT_FALSE(copy == a);
}

TEST(AudioClip, RefusedBuffersGiveAnEmptyClipWithAReason) {
    struct Case {
        const char* what;
        size_t samples;
        PcmFormat format;
    };
    // Only one thing is wrong in each row, so a refusal points at one rule. 101 samples leave one
    // over after 50 stereo frames, and 600001 frames at 1000 Hz last 600.001 s, the low rate
    // keeping that buffer small.
    const Case cases[] = {
        {"three channels", 300, {3, 44100}},
        {"no rate", 100, {1, 0}},
        {"negative rate", 100, {1, -44100}},
        {"half a stereo frame", 101, {2, 44100}},
        {"longer than the limit", 1000 * 600 + 1, {1, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> samples(c.samples, 0.0f);
        const AudioClip clip = AudioClip::fromFloat(samples, c.format);
        EXPECT_TRUE(clip.empty());
        EXPECT_FALSE(clip.error().empty());
        EXPECT_EQ(clip.length(), 0.0);
    }
    EXPECT_TRUE(AudioClip{}.empty());
    EXPECT_TRUE(AudioClip::fromFloat({}, {}).error().empty());  // no samples is silence, not a fault
}

TEST(AudioClip, OutOfRangeAndNonFiniteSamplesAreMadeSafe) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> samples{2.0f, -3.0f, std::nanf(""), inf, 0.25f};
    const AudioClip clip = AudioClip::fromFloat(samples, {1, 8000});
    // Finite values clamp to the nearer limit, but infinity becomes 0 and not 1, so non-finite
    // samples have to be caught before the clamp.
    EXPECT_EQ(clip.data()->samples, (std::vector<float>{1.0f, -1.0f, 0.0f, 0.0f, 0.25f}));
}

TEST(AudioClip, PitchIsClampedAndKeptToHundredths) {
    EXPECT_FLOAT_EQ(engine::quantizePitch(2.0f), 2.0f);
    EXPECT_FLOAT_EQ(engine::quantizePitch(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(engine::quantizePitch(1.234f), 1.23f);
    EXPECT_FLOAT_EQ(engine::quantizePitch(0.0f), engine::kMinPitch);
    EXPECT_FLOAT_EQ(engine::quantizePitch(-1.0f), engine::kMinPitch);
    EXPECT_FLOAT_EQ(engine::quantizePitch(50.0f), engine::kMaxPitch);
    // NaN has no nearest limit, so it falls back to normal speed.
    EXPECT_FLOAT_EQ(engine::quantizePitch(std::nanf("")), 1.0f);
}

TEST(Resample, PlayedLengthIsClipLengthOverPitch) {
    using engine::detail::resampledFrames;
    struct Case {
        size_t frames;
        int rate;
        float pitch;
    };
    for (const Case c : {Case{44100, 44100, 1.0f}, Case{44100, 44100, 2.0f}, Case{44100, 44100, 0.5f},
                         Case{22050, 22050, 1.0f}, Case{48000, 48000, 1.37f}, Case{8000, 8000, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate << " Hz, pitch " << c.pitch);
        const double expected = static_cast<double>(c.frames) / c.rate / c.pitch;
        const double played = static_cast<double>(resampledFrames(c.frames, c.rate, 44100, c.pitch)) / 44100;
        // Frame counts are whole, so one output frame of error is allowed: 48000 frames at pitch
        // 1.37 come to about 32189.8 output frames.
        EXPECT_NEAR(played, expected, 1.0 / 44100);
    }
    EXPECT_EQ(resampledFrames(0, 44100, 44100, 1.0f), 0u);
    EXPECT_EQ(resampledFrames(1, 44100, 44100, 1.0f), 1u);
    EXPECT_EQ(resampledFrames(1, 44100, 44100, 0.5f), 2u);
}

TEST(Resample, InterpolatesAndSpreadsMonoToBothSides) {
    std::vector<int16_t> out;
    const float mono[] = {0.0f, 1.0f};
    engine::detail::resampleToStereo16(mono, 2, 1, 1000, 1000, 0.5f, out);  // half speed: a point between
    // Each output frame advances 0.5 source frames, reading positions 0, 0.5, 1 and 1.5. The
    // midpoint 0.5 scales to 16383.5 and rounds to 16384; position 1.5 lies past the end and holds
    // the last sample.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 16384, 16384, 32767, 32767, 32767, 32767}));

    const float stereo[] = {0.5f, -0.5f, 0.5f, -0.5f};
    // The vector still holds eight values from the mono call, so the exact comparison also shows
    // that the old contents are replaced.
    engine::detail::resampleToStereo16(stereo, 2, 2, 1000, 1000, 1.0f, out);
    EXPECT_EQ(out, (std::vector<int16_t>{16384, -16384, 16384, -16384}));
}
