// The music manager through its requests, on the null device (which keeps the same time as
// the mixer): jingles that hand back, overlapping jingles, volume 0, pause and resume.
#include <gtest/gtest.h>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "presentation/script_bgm_changer.h"
#include "presentation/script_bgm_manager.h"

namespace {

// Each test queues requests through the manager's static calls, runs frames so the manager can act
// on them, then compares what the device plays with the manager's sm_ state. That state is static
// and outlives a test, so it is reset both before the manager is created and after the test ends.
class BGMManagerTest : public ::testing::Test {
protected:
    BGMManagerTest() {
        scriptBGMManager::ResetStatics();
        e.provideService(device);
        manager = &scriptBGMManager::Create(e);
        e.runFrames(1);
    }
    ~BGMManagerTest() override { scriptBGMManager::ResetStatics(); }

    // Runs frames of 1/60 s for about this long.
    void run(double seconds) { e.runFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
    const engine::MusicClip& heard() const { return device.currentMusic(); }
    bool playing() const { return device.isMusicPlaying(e.clock().time); }

    // Declared before the engine, so it is destroyed after it: the engine holds the device as a
    // service for its whole life.
    engine::AudioDevice device{{.forceNull = true}};
    engine::Engine e;
    scriptBGMManager* manager = nullptr;
};

TEST_F(BGMManagerTest, EveryPieceIsBuiltIn) {
    for (const engine::MusicClip* c :
         {&manager->m_bgmInGame1, &manager->m_bgmInGame2, &manager->m_bgmInGame3, &manager->m_bgmInGame4,
          &manager->m_bgmMenu, &manager->m_jingleMatchStart, &manager->m_jingleMatchEnd})
        EXPECT_FALSE(c->empty()) << c->error();
    EXPECT_GT(manager->m_bgmInGame1.length(), 20.0);
    EXPECT_LT(manager->m_jingleMatchStart.length(), 6.0);
}

TEST_F(BGMManagerTest, AJingleInterruptsOncePausesAndHandsBackToTheTrackFromItsStart) {
    scriptBGMManager::Play(1);
    run(0.1);
    EXPECT_TRUE(heard() == manager->m_bgmInGame2);
    EXPECT_TRUE(device.musicLoops());

    scriptBGMManager::Override(6);
    run(0.1);
    EXPECT_TRUE(heard() == manager->m_jingleMatchStart);
    EXPECT_FALSE(device.musicLoops()) << "a jingle plays once";
    EXPECT_EQ(scriptBGMManager::sm_backup, 1);

    const double jingle = manager->m_jingleMatchStart.length();
    // The check falls 0.3 s after the end of the jingle, inside the half second of silence. The
    // next run moves it to 0.8 s, past the hand-back.
    run(jingle + 0.2);  // the jingle is over; its half second of silence runs
    EXPECT_FALSE(playing());
    // The silence still counts as the jingle's turn, so the id changes only when the track comes
    // back.
    EXPECT_EQ(scriptBGMManager::sm_playing, 6);
    run(0.5);
    EXPECT_TRUE(heard() == manager->m_bgmInGame2);
    EXPECT_TRUE(device.musicLoops());
    EXPECT_EQ(scriptBGMManager::sm_playing, 1);
    EXPECT_EQ(scriptBGMManager::sm_resumeBackupCounter, 0);
}

TEST_F(BGMManagerTest, OnlyTheLastOfOverlappingJinglesHandsBack) {
    scriptBGMManager::Play(2);
    run(0.1);
    scriptBGMManager::Override(6);
    run(1.0);
    scriptBGMManager::Override(7);  // before the first jingle ends
    run(0.1);
    EXPECT_TRUE(heard() == manager->m_jingleMatchEnd);
    // There is one backup slot, so the second Override replaces track 2 with jingle 6 and track 2
    // is not returned to.
    EXPECT_EQ(scriptBGMManager::sm_backup, 6) << "the backup is what played when the second came";

    // The first jingle's return comes and goes without effect.
    run(manager->m_jingleMatchStart.length() + 0.5 - 1.0);
    EXPECT_TRUE(heard() == manager->m_jingleMatchEnd);
    // The check comes 0.6 s after the first jingle's length has passed, so its return at 0.5 s is
    // spent. The one left belongs to the second jingle.
    EXPECT_EQ(scriptBGMManager::sm_resumeBackupCounter, 1);
    // Part of the second jingle has already been heard, so its full length plus 0.6 s surely
    // passes its own half second of silence.
    run(manager->m_jingleMatchEnd.length() + 0.6);
    EXPECT_EQ(scriptBGMManager::sm_resumeBackupCounter, 0);
    EXPECT_EQ(scriptBGMManager::sm_playing, 6) << "handed back to what it interrupted, now looping";
    EXPECT_TRUE(device.musicLoops());
}

TEST_F(BGMManagerTest, VolumeZeroStopsTheMusicAndRaisingItRestartsTheSameTrack) {
    scriptBGMManager::Play(0);
    run(0.1);
    ASSERT_TRUE(playing());
    scriptBGMManager::sm_bgmVolume = 0.0f;
    run(0.1);
    EXPECT_FALSE(playing());
    // The two ids part here: sm_playing drops to -1 because nothing sounds, while sm_play keeps
    // the request, so a raised volume has a track to restart.
    EXPECT_EQ(scriptBGMManager::sm_playing, -1);
    EXPECT_EQ(scriptBGMManager::sm_play, 0);
    scriptBGMManager::sm_bgmVolume = 0.3f;
    run(0.1);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(heard() == manager->m_bgmInGame1);
    EXPECT_FLOAT_EQ(device.musicVolume(), 0.3f);
    scriptBGMManager::sm_bgmVolume = 0.8f;  // the same track only changes volume
    run(0.1);
    EXPECT_FLOAT_EQ(device.musicVolume(), 0.8f);
    EXPECT_TRUE(heard() == manager->m_bgmInGame1);
}

TEST_F(BGMManagerTest, SilenceAndUnknownIds) {
    scriptBGMManager::Play(5);
    run(0.1);
    EXPECT_TRUE(heard() == manager->m_bgmMenu);
    scriptBGMManager::Play(4);
    run(0.1);
    EXPECT_FALSE(playing()) << "id 4 is silence";
    EXPECT_EQ(scriptBGMManager::sm_playing, 4);
    // A real clip must be playing first, or the unknown id would have nothing to leave running.
    scriptBGMManager::Play(3);
    run(0.1);
    scriptBGMManager::Play(42);  // outside the table: the current clip stays
    run(0.1);
    EXPECT_TRUE(heard() == manager->m_bgmInGame4);
    // The unknown id is still recorded as playing although the clip did not change, so sm_playing
    // alone does not tell which clip is heard.
    EXPECT_EQ(scriptBGMManager::sm_playing, 42);
}

TEST_F(BGMManagerTest, PauseMutesEverythingAndResumeRestartsTheTrack) {
    scriptBGMManager::Play(5);
    run(0.1);
    scriptBGMManager::OnApplicationFocus(false);
    run(0.1);
    EXPECT_FALSE(playing());
    EXPECT_FLOAT_EQ(device.listenerVolume(), 0.0f);
    // Losing focus keeps the request, which the resume further down needs to find the menu track
    // again.
    EXPECT_EQ(scriptBGMManager::sm_play, 5);

    scriptBGMManager::sm_lightweightMode = true;  // a headless host stays quiet
    scriptBGMManager::OnApplicationFocus(true);
    run(0.1);
    EXPECT_FALSE(playing());
    // The lightweight flag is still set, so it holds back only the return of focus; a direct call
    // resumes the music regardless.
    scriptBGMManager::ResumeMusic();
    run(0.1);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(heard() == manager->m_bgmMenu);
    EXPECT_FLOAT_EQ(device.listenerVolume(), 1.0f);
}

TEST_F(BGMManagerTest, ASceneChoosesItsMusicAndTheFirstManagerStays) {
    // The scene brings its own manager, but the one from the fixture survives the load and remains
    // sm_this. The changer's request for id 5 therefore has to reach that first manager.
    e.registerScene("menu", [](engine::Engine& en) {
        en.createObject("BGMManager").addComponent<scriptBGMManager>();  // a later copy
        en.createObject("changer").addComponent<scriptBGMChanger>().m_bgm = 5;
    });
    e.loadScene("menu");
    run(0.1);
    EXPECT_EQ(scriptBGMManager::sm_this, manager);
    EXPECT_TRUE(heard() == manager->m_bgmMenu);
}

}  // namespace
