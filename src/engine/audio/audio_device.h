#pragma once
// The sound output, made once by the application and handed to the engine with
// provideService. It opens SDL's audio and the mixer; when that fails (no sound card, or the
// application asks for silence, as --headless does) it is a null device: every call works and
// keeps the same bookkeeping, nothing is heard, and isNull() says so.
//
// It must outlive every AudioSource that plays through it: create it before the Engine.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/music_clip.h"
#include "engine/audio/voice_table.h"
#include "engine/core/math.h"

namespace engine {

namespace detail {
struct MixerChunk;
}

// Debian's General MIDI sound font (package timgm6mb-soundfont).
inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct AudioDeviceOptions {
    bool forceNull = false;  // silence without touching the sound system
    int channels = 32;       // voices mixed at once; the least important gives way beyond that
    // The General MIDI sound font music is played with; without it music is silent (said once).
    std::string soundFont = kDefaultSoundFont;
};

struct PlayParams {
    float volume = 1.0f;  // 0..1, before the listener volume
    float pitch = 1.0f;   // speed factor, kMinPitch..kMaxPitch in steps of 0.01
    bool loop = false;
    int priority = 0;  // higher keeps its channel when all are busy
};

class AudioDevice {
public:
    explicit AudioDevice(AudioDeviceOptions options = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isNull() const { return m_null; }
    // The driver in use, or why there is no sound.
    const std::string& status() const { return m_status; }
    int channelCount() const { return m_voices.channelCount(); }

    // Global volume 0..1 over every voice (0 mutes everything).
    void setListenerVolume(float volume);
    float listenerVolume() const { return m_listenerVolume; }
    // Where spatial sources measure their distance from.
    void setListenerPosition(Vec2 position) { m_listenerPosition = position; }
    Vec2 listenerPosition() const { return m_listenerPosition; }

    // Starts the clip on a channel at game time now. An invalid voice when the clip is empty
    // or every channel holds a more important sound.
    Voice play(const AudioClip& clip, const PlayParams& params, double now);
    void stop(Voice voice);
    void stopAll();
    void setVolume(Voice voice, float volume);
    // Still sounding at game time now (not stopped, not given to another sound, not ended).
    bool isPlaying(Voice voice, double now) const { return m_voices.isLive(voice, now); }
    int busyVoices(double now) const { return m_voices.busyCount(now); }

    // Music: one piece at a time, on top of the voices. Like the voices it keeps time on the
    // null device (and when music cannot be heard), so isMusicPlaying() answers the same.
    // Starting a piece stops the one before; an empty clip only stops.
    void playMusic(const MusicClip& clip, float volume, bool loop, double now);
    void stopMusic();
    void setMusicVolume(float volume);
    float musicVolume() const { return m_musicVolume; }
    bool isMusicPlaying(double now) const;
    const MusicClip& currentMusic() const { return m_music; }
    bool musicLoops() const { return m_musicLoop; }
    // Music reaches the speakers (a mixer with MIDI and the sound font), and why not.
    bool musicHeard() const { return m_musicHeard; }
    const std::string& musicStatus() const { return m_musicStatus; }

private:
    void applyVolume(int channel);
    void applyMusicVolume();
    void openMusic(const std::string& soundFont);
    void freeMusic();

    bool m_null = true;
    bool m_ownsAudioInit = false;
    std::string m_status;
    float m_listenerVolume = 1.0f;
    Vec2 m_listenerPosition;
    VoiceTable m_voices;
    std::vector<float> m_voiceVolumes;
    std::vector<std::shared_ptr<detail::MixerChunk>> m_playing;  // keeps each channel's samples alive

    bool m_musicHeard = false;
    std::string m_musicStatus;
    MusicClip m_music;
    bool m_musicActive = false;
    bool m_musicLoop = false;
    double m_musicEnd = 0.0;
    float m_musicVolume = 1.0f;
    void* m_mixMusic = nullptr;  // Mix_Music of the piece playing
};

// 0..1, with NaN as 0: volumes come from sliders and saved settings.
float clampVolume(float volume);

}  // namespace engine
