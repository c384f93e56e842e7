/*
 * Checks how AudioDevice hands out voices, ends them, steals channels and shares clip data.
 * Callers pass the time in seconds to play, isPlaying and busyVoices, so the tests jump ahead
 * without waiting for real sound. The parameterised tests run once on the mixer and once on the
 * forced null device and expect the same bookkeeping from both. Small channel counts make it easy
 * to fill a device.
 */
#include "engine/audio/audio_device.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_util.h"
#include "engine/audio/detail/clip_data.h"

using engine::AudioDevice;
using engine::PlayParams;
using engine::Voice;
using engine::testing::deviceOptions;
using engine::testing::tone;

TEST(AudioDevice, DummyDriverOpensTheMixer) {
    AudioDevice device(deviceOptions(false));
    EXPECT_FALSE(device.isNull()) << device.status();
    // deviceOptions sets SDL_AUDIODRIVER only when it is unset, so this check relies on the
    // environment not naming another driver.
    EXPECT_NE(device.status().find("dummy"), std::string::npos) << device.status();

    // One mixer per process: a second device stays silent instead of sharing its channels.
    AudioDevice second(deviceOptions(false));
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(second.status().empty());
}

TEST(AudioDevice, ForcedNullDeviceAcceptsEveryCall) {
    AudioDevice device(deviceOptions(true, 8));
    EXPECT_TRUE(device.isNull());
    EXPECT_EQ(device.channelCount(), 8);
    const engine::AudioClip clip = tone(0.5);
    const Voice v = device.play(clip, {0.5f, 1.5f, false, 0}, 0.0);
    ASSERT_TRUE(v.valid());
    EXPECT_TRUE(device.isPlaying(v, 0.1));
    device.setVolume(v, 0.2f);
    device.setListenerVolume(0.3f);
    device.setListenerPosition({10.0f, 20.0f});
    device.stop(v);
    // At 0.1 s the tone would still be running, so this answer comes from stop and not from the
    // sound's end.
    EXPECT_FALSE(device.isPlaying(v, 0.1));
    device.stop(v);  // twice is fine
    device.stop(Voice{});
    device.stopAll();
    EXPECT_FALSE(device.play(engine::AudioClip{}, {}, 0.0).valid());  // no clip, no voice
    // The null device never builds mixer copies.
    EXPECT_TRUE(clip.data()->variants.empty());
}

TEST(AudioDevice, ListenerVolumeIsClamped) {
    AudioDevice device(deviceOptions(true));
    EXPECT_FLOAT_EQ(device.listenerVolume(), 1.0f);
    // NaN fails ordered comparisons and can slip through a plain clamp, so it has its own row; the
    // expected result is silence.
    for (const auto& [in, out] :
         {std::pair{0.4f, 0.4f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 0.0f}}) {
        device.setListenerVolume(in);
        EXPECT_FLOAT_EQ(device.listenerVolume(), out) << in;
    }
}

class AudioDeviceModes : public ::testing::TestWithParam<bool> {};

TEST_P(AudioDeviceModes, FinishedSoundsFreeTheirChannel) {
    AudioDevice device(deviceOptions(GetParam(), 2));
    const engine::AudioClip clip = tone(0.5);
    const Voice a = device.play(clip, {}, 0.0);
    const Voice b = device.play(clip, {.pitch = 2.0f}, 0.0);  // 0.25 s
    // The first voice ends at 0.5 s and the second, at double pitch, at 0.25 s, so 0.2 and 0.3
    // fall on either side of the second one's end.
    EXPECT_EQ(device.busyVoices(0.2), 2);
    EXPECT_EQ(device.busyVoices(0.3), 1);
    EXPECT_FALSE(device.isPlaying(b, 0.3));
    EXPECT_TRUE(device.isPlaying(a, 0.3));
    // The ended channel is taken before any sound is cut.
    const Voice c = device.play(clip, {}, 0.3);
    EXPECT_EQ(c.channel, b.channel);
    EXPECT_TRUE(device.isPlaying(a, 0.4));
}

// Looping voices never finish by themselves, so the device stays full and a further play must
// either steal or be refused. The victim has the lowest priority and, among equals, the earliest
// start; a newcomer of equal priority may steal, one below all the others may not.
TEST_P(AudioDeviceModes, AllBusyStealsTheLeastImportantThenTheOldest) {
    AudioDevice device(deviceOptions(GetParam(), 4));
    const engine::AudioClip clip = tone(0.2);
    const PlayParams loopAt0{.loop = true, .priority = 0};
    const PlayParams loopAt1{.loop = true, .priority = 1};
    const Voice old0 = device.play(clip, loopAt0, 0.0);
    const Voice young0 = device.play(clip, loopAt0, 1.0);
    const Voice old1 = device.play(clip, loopAt1, 2.0);
    const Voice young1 = device.play(clip, loopAt1, 3.0);
    ASSERT_EQ(device.busyVoices(4.0), 4);

    // A less important sound than all of them is not played.
    EXPECT_FALSE(device.play(clip, {.priority = -1}, 4.0).valid());
    EXPECT_EQ(device.busyVoices(4.0), 4);

    const Voice newcomer = device.play(clip, {.loop = true, .priority = 0}, 4.0);
    ASSERT_TRUE(newcomer.valid());
    EXPECT_EQ(newcomer.channel, old0.channel);
    EXPECT_FALSE(device.isPlaying(old0, 4.0));
    for (const Voice v : {young0, old1, young1, newcomer})
        EXPECT_TRUE(device.isPlaying(v, 4.0));

    // The stale handle of the stolen voice cannot stop or change the newcomer.
    device.stop(old0);
    // Both voices have the same channel number, so a handle must carry more than its channel for
    // the device to tell them apart.
    device.setVolume(old0, 0.0f);
    EXPECT_TRUE(device.isPlaying(newcomer, 4.0));

    // A more important sound takes the priority-0 channels first, oldest first.
    EXPECT_EQ(device.play(clip, loopAt1, 5.0).channel, young0.channel);
    // Priority counts before age: the newcomer started at 4.0, later than old1 at 2.0, yet it goes
    // first as the last voice of priority 0.
    EXPECT_EQ(device.play(clip, loopAt1, 6.0).channel, newcomer.channel);
}

TEST_P(AudioDeviceModes, ClipsAndDeviceMayGoInEitherOrder) {
    // Sanitizer builds check that neither order touches freed samples.
    engine::AudioClip keeps = tone(0.3, 2);
    {
        AudioDevice device(deviceOptions(GetParam()));
        {
            engine::AudioClip dropped = tone(0.3);
            device.play(dropped, {.loop = true}, 0.0);  // the last handle goes while it plays
        }
        device.play(keeps, {}, 0.0);
        device.play(keeps, {.pitch = 0.8f}, 0.0);
    }
    // This releases the clip after its device has gone, the reverse of the inner block, so freeing
    // a clip must not need a live device.
    keeps = engine::AudioClip{};
}

TEST_P(AudioDeviceModes, PitchCopiesPerClipStayFew) {
    AudioDevice device(deviceOptions(GetParam()));
    const engine::AudioClip clip = tone(0.05);
    // The pitches run from 0.60 to 1.38 in steps of 0.02, which rounding to hundredths keeps
    // distinct. Starts are one second apart and the slowest play lasts about 0.083 s, so earlier
    // copies are no longer in use when a new one is needed.
    for (int i = 0; i < 40; ++i)
        device.play(clip, {.pitch = 0.6f + 0.02f * static_cast<float>(i)}, i);
    EXPECT_LE(clip.data()->variants.size(), engine::detail::kMaxPitchVariants);
    // With no copies built on the null device, the upper bound holds trivially there; on the mixer
    // this shows that copies were really made.
    if (!device.isNull()) {
        EXPECT_FALSE(clip.data()->variants.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioDeviceModes, ::testing::Bool(),
                         [](const auto& info) { return std::string(engine::testing::modeName(info.param)); });
