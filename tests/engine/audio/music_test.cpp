// Music: reading a MIDI file's length defensively, and the device's music bookkeeping on the
// null device and on the mixer (dummy driver) with and without the sound font.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "audio_test_util.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/midi_length.h"
#include "engine/audio/music_clip.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes header(int format, int tracks, int division) {
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            static_cast<uint8_t>(format),
            0,
            static_cast<uint8_t>(tracks),
            static_cast<uint8_t>(division >> 8),
            static_cast<uint8_t>(division)};
}

void track(Bytes& file, const Bytes& body) {
    const auto n = static_cast<uint32_t>(body.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                             static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    file.insert(file.end(), body.begin(), body.end());
}

// 96 ticks a beat; a tempo track with 120 bpm for 2 beats then 60 bpm, and a note track whose
// last event is at beat 4 (running status on the note-off).
Bytes twoTempoSong() {
    Bytes f = header(1, 2, 96);
    track(f, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // 500000 us a beat
              0x81, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // after 192 ticks: 1000000 us
              0x00, 0xFF, 0x2F, 0x00});
    track(f, {0x00, 0x90, 60, 100,  // note on
              0x83, 0x00, 60, 0,    // 384 ticks later, running status
              0x00, 0xFF, 0x2F, 0x00});
    return f;
}

TEST(MidiLength, TempoChangesCount) {
    const engine::MidiLength l = engine::readMidiLength(twoTempoSong());
    ASSERT_TRUE(l.ok()) << l.error;
    EXPECT_DOUBLE_EQ(l.seconds, 2 * 0.5 + 2 * 1.0);
}

TEST(MidiLength, WhatItCannotReadHasNoLengthAndAReason) {
    const Bytes good = twoTempoSong();
    Bytes smpte = good;
    smpte[12] = 0xE7;  // SMPTE division
    Bytes format2 = good;
    format2[9] = 2;
    Bytes noStatus = header(0, 1, 96);
    track(noStatus, {0x00, 60, 100});
    Bytes longDelta = header(0, 1, 96);
    track(longDelta, {0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    Bytes longTrack = good;
    longTrack[21] = 0x7F;  // the first track claims far more bytes than there are
    const std::vector<Bytes> bad = {{},
                                    {'R', 'I', 'F', 'F'},
                                    Bytes(good.begin(), good.begin() + 10),
                                    smpte,
                                    format2,
                                    Bytes(good.begin(), good.end() - 3),
                                    noStatus,
                                    longDelta,
                                    longTrack};
    for (size_t i = 0; i < bad.size(); ++i) {
        const engine::MidiLength l = engine::readMidiLength(bad[i]);
        EXPECT_FALSE(l.ok()) << "case " << i;
        EXPECT_EQ(l.seconds, 0.0) << "case " << i;
    }
    const engine::MusicClip clip = engine::MusicClip::fromMidi(bad[1], "riff");
    EXPECT_TRUE(clip.empty());
    EXPECT_NE(clip.error().find("riff"), std::string::npos);
    EXPECT_TRUE(engine::MusicClip::fromFile("/nonexistent/piece.mid").empty());
}

TEST(DeviceMusic, KeepsTimeOnTheNullDevice) {
    engine::AudioDevice device({.forceNull = true});
    EXPECT_FALSE(device.musicHeard());
    const engine::MusicClip song = engine::MusicClip::fromMidi(twoTempoSong(), "song");
    ASSERT_FALSE(song.empty());
    device.playMusic(song, 0.7f, false, 10.0);
    EXPECT_TRUE(device.isMusicPlaying(12.9));
    EXPECT_FALSE(device.isMusicPlaying(13.1)) << "a piece played once ends after its length";
    EXPECT_FLOAT_EQ(device.musicVolume(), 0.7f);
    device.playMusic(song, 2.0f, true, 20.0);
    EXPECT_TRUE(device.isMusicPlaying(1000.0));
    EXPECT_FLOAT_EQ(device.musicVolume(), 1.0f);
    device.playMusic({}, 1.0f, true, 30.0);  // no music is silence
    EXPECT_FALSE(device.isMusicPlaying(30.0));
    device.playMusic(song, 0.5f, true, 40.0);
    device.stopMusic();
    EXPECT_FALSE(device.isMusicPlaying(40.0));
    EXPECT_TRUE(device.currentMusic().empty());
}

TEST(DeviceMusic, TheMixerPlaysMidiOnlyWithItsSoundFont) {
    engine::AudioDeviceOptions options = engine::testing::deviceOptions(false);
    options.soundFont = "/nonexistent/font.sf2";
    {
        engine::AudioDevice device(options);
        ASSERT_FALSE(device.isNull()) << device.status();
        EXPECT_FALSE(device.musicHeard());
        EXPECT_NE(device.musicStatus().find("timgm6mb-soundfont"), std::string::npos) << device.musicStatus();
        // Still keeps time, so the music manager's jingles hand back as usual.
        device.playMusic(engine::MusicClip::fromMidi(twoTempoSong()), 1.0f, false, 0.0);
        EXPECT_TRUE(device.isMusicPlaying(1.0));
    }
    options.soundFont = engine::kDefaultSoundFont;
    engine::AudioDevice device(options);
    if (!device.musicHeard())
        GTEST_SKIP() << device.musicStatus();
    device.playMusic(engine::MusicClip::fromMidi(twoTempoSong()), 0.5f, true, 0.0);
    EXPECT_TRUE(device.isMusicPlaying(5.0));
    device.setListenerVolume(0.0f);
    device.stopMusic();
}

}  // namespace
