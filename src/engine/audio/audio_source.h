#pragma once
// A sound emitter on a scene object: one clip with volume, pitch and loop, plus short one-shots
// on top. It plays through the engine's AudioDevice service; without one (or on the null
// device) it still keeps time, so isPlaying() answers as if the sound were heard: a clip of
// length L at pitch p plays for L / p seconds of game time. Spatial sources fade linearly with
// their distance to the listener. Disabling or destroying the source stops its sound.
#include <array>

#include "engine/audio/audio_clip.h"
#include "engine/audio/voice_table.h"
#include "engine/core/component.h"

namespace engine {

class AudioDevice;

// Linear fall-off: 1 up to minDistance, 0 from maxDistance on.
float distanceAttenuation(float distance, float minDistance, float maxDistance);

class AudioSource : public Component {
public:
    void setClip(AudioClip clip) { m_clip = std::move(clip); }
    const AudioClip& clip() const { return m_clip; }
    // 0..1; applies at once to what is playing.
    void setVolume(float volume);
    float volume() const { return m_volume; }
    // kMinPitch..kMaxPitch in steps of 0.01; takes effect at the next play.
    void setPitch(float pitch);
    float pitch() const { return m_pitch; }
    void setLoop(bool loop) { m_loop = loop; }
    bool loop() const { return m_loop; }
    void setPriority(int priority) { m_priority = priority; }
    int priority() const { return m_priority; }

    void setSpatial(bool spatial);
    bool spatial() const { return m_spatial; }
    // Negative or reversed ranges are put in order.
    void setDistanceRange(float minDistance, float maxDistance);
    float minDistance() const { return m_minDistance; }
    float maxDistance() const { return m_maxDistance; }
    // The distance factor now in use (1 when not spatial).
    float attenuation() const;

    // Starts the clip from its beginning (a sound already playing restarts). Ignored while the
    // source is disabled or its object inactive.
    void play();
    // Plays clip once at this source's pitch and place, over whatever else it plays.
    void playOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    void stop();
    bool isPlaying() const;

protected:
    void lateUpdate() override;
    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

private:
    struct Sound {
        Voice voice;
        bool active = false;
        bool viaDevice = false;  // played through a device, which then decides when it ends
        bool loop = false;
        double end = 0.0;
        float volumeScale = 1.0f;
    };
    static constexpr size_t kOneShots = 4;

    AudioDevice* device() const;
    double now() const;
    Sound start(const AudioClip& clip, float volumeScale, bool loop);
    bool sounding(const Sound& sound, const AudioDevice* device, double now) const;
    void halt(Sound& sound, AudioDevice* device);
    void applyVolumes();
    bool anyActive() const;

    AudioClip m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    int m_priority = 0;
    bool m_spatial = false;
    float m_minDistance = 1.0f;
    float m_maxDistance = 500.0f;
    float m_appliedAttenuation = 1.0f;
    Sound m_main;
    std::array<Sound, kOneShots> m_oneShots{};
    size_t m_nextOneShot = 0;
};

}  // namespace engine
