/*
 * Turns static requests into playback on the audio device. Play and Override only store ids;
 * update compares sm_play with sm_playing and restarts the source when they differ. An override
 * first saves the displaced track in sm_backup, and a delayed ResumeBackup requests it again once
 * the jingle and its silence are over.
 */
#include "presentation/script_bgm_manager.h"

#include "common/script_misc.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "presentation/music_tracks.h"

// awake sets sm_this, so repeated calls return the manager that already lives.
scriptBGMManager& scriptBGMManager::Create(engine::Engine& e) {
    if (sm_this)
        return *sm_this;
    return e.createObject("BGMManager").addComponent<scriptBGMManager>();
}

void scriptBGMManager::ResetStatics() {
    // A living manager stays in place; with sm_play equal to sm_playing it starts nothing until
    // the next request.
    sm_play = sm_playing = sm_override = sm_backup = BGM_NONE;
    sm_bgmVolume = 0.5f;
    sm_resumeBackupCounter = 0;
    sm_paused = false;
    sm_lightweightMode = false;
}

void scriptBGMManager::awake() {
    // A rejected copy leaves before it can replace sm_this.
    if (!engine().claimLongLived(*this))
        return;
    sm_this = this;
    m_bgmInGame1 = music_tracks::ForId(BGM_IN_GAME_1);
    m_bgmInGame2 = music_tracks::ForId(BGM_IN_GAME_2);
    m_bgmInGame3 = music_tracks::ForId(BGM_IN_GAME_3);
    m_bgmInGame4 = music_tracks::ForId(BGM_IN_GAME_4);
    m_bgmMenu = music_tracks::ForId(BGM_MENU);
    m_jingleMatchStart = music_tracks::ForId(BGM_JINGLE_MATCH_START);
    m_jingleMatchEnd = music_tracks::ForId(BGM_JINGLE_MATCH_END);
}

void scriptBGMManager::onDestroy() {
    // The end of a rejected copy must not stop the music of the real manager.
    if (sm_this != this)
        return;
    stopSource();
    sm_this = nullptr;
}

engine::AudioDevice* scriptBGMManager::device() const {
    return engine().service<engine::AudioDevice>();
}

void scriptBGMManager::stopSource() {
    if (engine::AudioDevice* d = device())
        d->stopMusic();
}

// ---------------------------------------------------------------- requests

void scriptBGMManager::Play(int id) {
    sm_play = id;
    // With the backup cleared, a jingle that ends later finds nothing to hand back and leaves the
    // new track alone.
    sm_backup = BGM_NONE;
    sm_override = BGM_NONE;
}

void scriptBGMManager::Override(int id) {
    // A second call before the next update replaces the first.
    sm_override = id;
}

void scriptBGMManager::PauseMusic() {
    // Handing the track back to sm_play and clearing sm_playing makes the two differ, so update
    // starts it again from the top after resuming. On a second pause sm_playing is already empty
    // and sm_play is kept.
    if (sm_playing >= 0)
        sm_play = sm_playing;
    sm_playing = BGM_NONE;
    sm_paused = true;
    if (sm_this) {
        sm_this->stopSource();
        if (engine::AudioDevice* d = sm_this->device())
            d->setListenerVolume(0.0f);
    }
}

void scriptBGMManager::ResumeMusic() {
    sm_paused = false;
    if (sm_this)
        if (engine::AudioDevice* d = sm_this->device())
            d->setListenerVolume(1.0f);
}

void scriptBGMManager::OnApplicationFocus(bool focused) {
    if (!focused)
        PauseMusic();
    else if (!sm_lightweightMode)
        ResumeMusic();
}

void scriptBGMManager::ResumeBackup() {
    --sm_resumeBackupCounter;
    if (sm_resumeBackupCounter > 0)
        return;  // a later jingle is still running; its end hands back
    if (sm_backup >= 0)
        Play(sm_backup);
}

// ---------------------------------------------------------------- every frame

bool scriptBGMManager::chooseClip(int id, float& silenceS) {
    silenceS = 0.0f;
    switch (id) {
        case BGM_IN_GAME_1:
            m_clip = m_bgmInGame1;
            return true;
        case BGM_IN_GAME_2:
            m_clip = m_bgmInGame2;
            return true;
        case BGM_IN_GAME_3:
            m_clip = m_bgmInGame3;
            return true;
        case BGM_IN_GAME_4:
            m_clip = m_bgmInGame4;
            return true;
        case BGM_SILENCE:
            // Silence is a track of its own, with an empty clip.
            m_clip = {};
            return true;
        case BGM_MENU:
            m_clip = m_bgmMenu;
            return true;
        case BGM_JINGLE_MATCH_START:
            m_clip = m_jingleMatchStart;
            silenceS = m_jingleSilenceMatchStartS;
            return true;
        case BGM_JINGLE_MATCH_END:
            m_clip = m_jingleMatchEnd;
            silenceS = m_jingleSilenceMatchEndS;
            return true;
        default:
            return false;
    }
}

void scriptBGMManager::update() {
    if (sm_this != this || sm_paused)
        return;
    bool interruption = false;
    if (sm_override >= 0) {
        // A track requested but not yet started takes precedence as the one to return to.
        sm_backup = sm_play >= 0 ? sm_play : sm_playing;
        sm_play = sm_override;
        sm_override = BGM_NONE;
        interruption = true;
    }
    engine::AudioDevice* d = device();
    if (sm_bgmVolume <= 0.0f) {
        // Silent: remember the track, so raising the volume starts it again from the top.
        if (sm_playing >= 0) {
            sm_play = sm_playing;
            sm_playing = BGM_NONE;
            stopSource();
        }
        return;
    }
    // The track is already running, so only a changed volume is passed on, without a restart.
    if (sm_play == sm_playing) {
        if (d && d->musicVolume() != engine::clampVolume(sm_bgmVolume))
            d->setMusicVolume(sm_bgmVolume);
        return;
    }
    stopSource();
    float silenceS = 0.0f;
    chooseClip(sm_play, silenceS);
    // Jingles play once; ordinary tracks loop.
    m_loop = !interruption;
    if (d)
        d->playMusic(m_clip, sm_bgmVolume, m_loop, engine().clock().time);
    if (interruption) {
        // Two overlapping jingles count to 2: the first end lowers it to 1 and waits, the second
        // reaches 0 and hands back.
        ++sm_resumeBackupCounter;
        // A jingle of 3 seconds with 0.5 of silence hands back after 3.5.
        invoke(silenceS + static_cast<float>(m_clip.length()), [this] { ResumeBackup(); });
    }
    scriptMisc::DebugLog("Music " + std::to_string(sm_play) + (interruption ? " interrupts" : " plays"));
    // Marks the request as served, so the next update does not restart it.
    sm_playing = sm_play;
}
