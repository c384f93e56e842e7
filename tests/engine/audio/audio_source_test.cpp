/*
 * Plays sounds through AudioSource components inside an engine stepped in fixed frames, so playing
 * time follows the game clock and not the real one. The engine hands the device to sources as a
 * service. The fixture's tests run with the mixer, with the null device and with no device, and a
 * source must answer alike in the three cases; voice counts are checked only where a device
 * exists. The last tests ask SDL_mixer itself which volume reached the channel.
 */
#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio_test_util.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"

using engine::AudioSource;
using engine::Engine;
using engine::GameObject;
using engine::testing::tone;

namespace {

// With a fixed step, n frames last n / 60 s, which is how the second counts beside the runFrames
// calls are found.
constexpr float kFrame = 1.0f / 60.0f;

// An engine with a sound source, run on the mixer (dummy driver), the forced null device, or
// with no audio device at all.
enum class Output { Mixer, NullDevice, NoDevice };
const char* outputName(Output o) {
    return o == Output::Mixer ? "Mixer" : (o == Output::NullDevice ? "NullDevice" : "NoDevice");
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Output; failure messages then show the name and not a raw value.
void PrintTo(Output o, std::ostream* os) {
    *os << outputName(o);
}

// Gives each test a fresh engine with one object, whose source holds a 0.5 s tone. Without a
// device the pointer stays null, which is why the tests guard their voice counts. The device is
// closed after each test, which matters because a process can have only one open mixer.
class AudioSourceTest : public ::testing::TestWithParam<Output> {
protected:
    AudioSourceTest() {
        if (GetParam() != Output::NoDevice) {
            device = std::make_unique<engine::AudioDevice>(
                engine::testing::deviceOptions(GetParam() == Output::NullDevice, 8));
            e = std::make_unique<Engine>();
            e->provideService(*device);
        } else {
            e = std::make_unique<Engine>();
        }
        object = &e->createObject("emitter");
        source = &object->addComponent<AudioSource>();
        source->setClip(tone(0.5));
    }
    // The device must outlive the engine's sources.
    std::unique_ptr<engine::AudioDevice> device;
    // Members are destroyed in reverse order of declaration, so the engine has to stay declared
    // after the device.
    std::unique_ptr<Engine> e;
    // The engine owns the object and its source; both pointers dangle once a test destroys the
    // object.
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_P(AudioSourceTest, PlaysForTheClipsLengthInGameTime) {
    if (device) {
        // Without this check, a mixer that failed to open would turn the Mixer run into a second
        // null device run unnoticed.
        EXPECT_EQ(device->isNull(), GetParam() == Output::NullDevice);
    }
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_TRUE(source->isPlaying());
    // The tone ends at frame 30. Checking at frames 29 and 31 leaves a frame on either side, so
    // rounding in the summed clock time cannot decide the result.
    e->runFrames(29, kFrame);  // 0.483 s
    EXPECT_TRUE(source->isPlaying());
    e->runFrames(2, kFrame);  // 0.517 s
    EXPECT_FALSE(source->isPlaying());
    if (device) {
        EXPECT_EQ(device->busyVoices(e->clock().time), 0);
    }
}

TEST_P(AudioSourceTest, PitchChangesThePlayingTime) {
    source->setPitch(2.0f);
    source->play();
    e->runFrames(14, kFrame);  // 0.233 s of 0.25
    EXPECT_TRUE(source->isPlaying());
    e->runFrames(2, kFrame);
    EXPECT_FALSE(source->isPlaying());

    source->setPitch(0.5f);
    source->play();
    e->runFrames(59, kFrame);  // 0.983 s of 1
    EXPECT_TRUE(source->isPlaying());
    e->runFrames(2, kFrame);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, LoopPlaysUntilStopped) {
    source->setLoop(true);
    source->play();
    // 300 frames are 5 s, ten times the length of the clip.
    e->runFrames(300, kFrame);
    EXPECT_TRUE(source->isPlaying());
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    if (device) {
        EXPECT_EQ(device->busyVoices(e->clock().time), 0);
    }
}

TEST_P(AudioSourceTest, PlayAgainRestartsFromTheBeginning) {
    source->play();
    e->runFrames(24, kFrame);  // 0.4 s
    source->play();
    e->runFrames(12, kFrame);  // 0.6 s: 0.2 s into the second play
    // The first play would have ended at 0.5 s, so a sound at 0.6 s can only come from the
    // restart, which lasts until 0.9 s.
    EXPECT_TRUE(source->isPlaying());
    if (device) {
        EXPECT_EQ(device->busyVoices(e->clock().time), 1);
    }  // one voice, not two
}

// Looping rules out a natural end, so silence here must come from disabling the component,
// deactivating its object or destroying it.
TEST_P(AudioSourceTest, DisablingOrDestroyingStopsTheSound) {
    source->setLoop(true);
    source->play();
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->play();  // a disabled source does not play
    EXPECT_FALSE(source->isPlaying());

    source->setEnabled(true);
    source->play();
    object->setActive(false);
    EXPECT_FALSE(source->isPlaying());
    object->setActive(true);
    source->play();
    ASSERT_TRUE(source->isPlaying());
    e->destroyImmediate(object);
    if (device) {
        EXPECT_EQ(device->busyVoices(e->clock().time), 0);
    }
    // Runs a frame after the destruction to show that the engine no longer updates the removed
    // source; from here on the test must not use object or source.
    e->runFrames(1, kFrame);
}

TEST_P(AudioSourceTest, NoClipIsSilence) {
    source->setClip(engine::AudioClip{});
    source->play();
    EXPECT_FALSE(source->isPlaying());
    source->playOneShot(engine::AudioClip{});
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, OneShotsPlayOverTheClipAndStopWithTheSource) {
    source->setLoop(false);
    source->playOneShot(tone(1.0), 0.5f);
    // isPlaying also counts one-shots: play has not been called yet.
    EXPECT_TRUE(source->isPlaying());
    source->play();
    e->runFrames(36, kFrame);  // 0.6 s: the clip has ended, the one-shot has not
    EXPECT_TRUE(source->isPlaying());
    if (device) {
        EXPECT_EQ(device->busyVoices(e->clock().time), 1);
    }
    source->stop();
    EXPECT_FALSE(source->isPlaying());

    source->playOneShot(tone(0.2));
    // 15 frames are 0.25 s, past the end of the 0.2 s tone.
    e->runFrames(15, kFrame);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSourceTest, VolumeAndDistancesAreKeptInRange) {
    for (const auto& [in, out] :
         {std::pair{0.3f, 0.3f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}}) {
        source->setVolume(in);
        EXPECT_FLOAT_EQ(source->volume(), out) << in;
    }
    source->setPitch(9.0f);
    EXPECT_FLOAT_EQ(source->pitch(), engine::kMaxPitch);
    // The limits arrive swapped and one is negative; the range kept is 0 to 400, with the smaller
    // value as the minimum.
    source->setDistanceRange(400.0f, -50.0f);
    EXPECT_FLOAT_EQ(source->minDistance(), 0.0f);
    EXPECT_FLOAT_EQ(source->maxDistance(), 400.0f);
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioSourceTest,
                         ::testing::Values(Output::Mixer, Output::NullDevice, Output::NoDevice),
                         [](const auto& info) { return std::string(outputName(info.param)); });

TEST(AudioSpatial, LinearFallOffBetweenTheDistances) {
    using engine::distanceAttenuation;
    struct Case {
        float distance, expected;
    };
    // Between the limits the result is (max - distance) / (max - min): at 300 it is 200 / 400 =
    // 0.5, at 400 it is 100 / 400 = 0.25. Nearer than the minimum it stays 1, beyond the maximum
    // 0.
    for (const Case c : {Case{0.0f, 1.0f},
                         {100.0f, 1.0f},
                         {300.0f, 0.5f},
                         {400.0f, 0.25f},
                         {500.0f, 0.0f},
                         {9000.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(distanceAttenuation(c.distance, 100.0f, 500.0f), c.expected) << c.distance;
    }
    EXPECT_FLOAT_EQ(distanceAttenuation(5.0f, 5.0f, 5.0f), 1.0f);  // an empty range does not divide by 0
    EXPECT_FLOAT_EQ(distanceAttenuation(6.0f, 5.0f, 5.0f), 0.0f);
}

TEST(AudioSpatial, FollowsTheListenerAndTheSource) {
    engine::AudioDevice device(engine::testing::deviceOptions(false));
    Engine e;
    e.provideService(device);
    GameObject& listener = e.createObject("camera");
    listener.addComponent<engine::AudioListener>();
    GameObject& emitter = e.createObject("explosion");
    emitter.transform().setPosition({300.0f, 0.0f, 0.0f});
    auto& source = emitter.addComponent<AudioSource>();
    source.setClip(tone(1.0));
    source.setLoop(true);
    source.setSpatial(true);
    source.setDistanceRange(100.0f, 500.0f);
    source.play();
    EXPECT_FLOAT_EQ(source.attenuation(), 0.5f);
    ASSERT_FALSE(device.isNull());
    // A volume of -1 makes Mix_Volume report the channel's setting without changing it. Full
    // volume is 128, so an attenuation of 0.5 reads 64, already set by play before a frame has
    // run.
    EXPECT_EQ(Mix_Volume(0, -1), 64);  // the only voice, on the first channel

    listener.transform().setPosition({300.0f, 150.0f, 0.0f});
    e.runFrames(1, kFrame);
    // The listener is now 150 away: (500 - 150) / 400 = 0.875, and 128 * 0.875 = 112.
    EXPECT_FLOAT_EQ(source.attenuation(), 0.875f);
    EXPECT_EQ(Mix_Volume(0, -1), 112);
    emitter.transform().setPosition({-300.0f, 150.0f, 0.0f});  // 600 away
    e.runFrames(1, kFrame);
    EXPECT_FLOAT_EQ(source.attenuation(), 0.0f);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_TRUE(source.isPlaying());  // silent by distance, but still playing

    source.setSpatial(false);
    // The source is still 600 away, but distance no longer counts once spatial sound is off.
    EXPECT_FLOAT_EQ(source.attenuation(), 1.0f);
}

// The channel gets 128 * source volume * listener volume: 0.5 * 1 gives 64, 0.5 * 0.5 gives 32,
// and 1 * 0.5 gives 64 again. No frame is run in this test, so both setters must reach a playing
// channel at once.
TEST(AudioVolume, SourceAndListenerVolumesReachTheMixer) {
    engine::AudioDevice device(engine::testing::deviceOptions(false));
    ASSERT_FALSE(device.isNull());
    Engine e;
    e.provideService(device);
    auto& source = e.createObject("music").addComponent<AudioSource>();
    source.setClip(tone(1.0));
    source.setLoop(true);
    source.setVolume(0.5f);
    source.play();
    EXPECT_EQ(Mix_Volume(0, -1), 64);
    device.setListenerVolume(0.5f);
    EXPECT_EQ(Mix_Volume(0, -1), 32);
    source.setVolume(1.0f);  // while playing
    EXPECT_EQ(Mix_Volume(0, -1), 64);
    device.setListenerVolume(0.0f);  // muted, still playing
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_TRUE(source.isPlaying());
    // Muting leaves the channel running in the mixer, so raising the volume again could bring the
    // sound back; only stop halts it.
    EXPECT_EQ(Mix_Playing(0), 1);
    source.stop();
    EXPECT_EQ(Mix_Playing(0), 0);
}
