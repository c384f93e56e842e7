#pragma once
// The music: one track at a time, with jingles that interrupt it and hand back to it. Long-lived:
// the first manager stays, later copies destroy themselves. Requests are static and take effect
// in the manager's next frame.
#include "common/identifiers/music_ids.h"
#include "engine/audio/music_clip.h"
#include "engine/core/component.h"

namespace engine {
class AudioDevice;
}

class scriptBGMManager : public engine::Component, public MusicIds {
public:
    static inline int sm_play = BGM_NONE;
    static inline int sm_playing = BGM_NONE;
    static inline int sm_override = BGM_NONE;
    static inline int sm_backup = BGM_NONE;
    static inline float sm_bgmVolume = 0.5f;
    static inline int sm_resumeBackupCounter = 0;
    static inline bool sm_paused = false;
    static inline scriptBGMManager* sm_this = nullptr;
    // Set by the lobby's lightweight (headless host) mode: regaining focus leaves the sound off.
    static inline bool sm_lightweightMode = false;

    // Scene data: the seven pieces and the silences after the jingles (the built-in music by
    // default).
    engine::MusicClip m_bgmInGame1, m_bgmInGame2, m_bgmInGame3, m_bgmInGame4, m_bgmMenu;
    engine::MusicClip m_jingleMatchStart, m_jingleMatchEnd;
    float m_jingleSilenceMatchStartS = 0.5f;
    float m_jingleSilenceMatchEndS = 0.5f;

    static void Play(int id);
    static void Override(int id);
    static void PauseMusic();
    static void ResumeMusic();
    // Losing focus pauses; regaining it resumes unless the game runs in lightweight mode.
    static void OnApplicationFocus(bool focused);
    void ResumeBackup();

    // The piece on the music source now (empty for silence) and whether it loops.
    const engine::MusicClip& SourceClip() const { return m_clip; }
    bool SourceLoops() const { return m_loop; }

    static scriptBGMManager& Create(engine::Engine& e);
    // The statics as at start (for tests and a restarted match flow).
    static void ResetStatics();

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    engine::AudioDevice* device() const;
    void stopSource();
    // The clip of a music id; false for ids outside the table (the clip is kept).
    bool chooseClip(int id, float& silenceS);

    engine::MusicClip m_clip;
    bool m_loop = true;
};
