// Why every device must cut the same explosions in one order, and that then nothing else
// matters: not how the explosions fall into frames, not an explosion that comes after the
// level's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/match_globals.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "weapons/script_bullet.h"
#include "world/terrain_hash.h"

namespace {

using GC = scriptGameController;

struct Blast {
    float x, y, r;
};

// One device running a level of the shipped set on its own.
class LevelOnOneDevice {
public:
    explicit LevelOnOneDevice(int level) {
        resetMatchGlobals();
        engine.provideService(network);
        scenes::registerScenes(engine);
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
        PlayTypeSelectionState::sm_localPlayerCount = 1;
        PlayTypeSelectionState::sm_aiBotsCount = 0;
        scriptMatchData::sm_levels[0] = level;
        scriptMatchData::sm_timeLimitM = 0;
        scriptMatchData::sm_scoreTarget = 0;
        EXPECT_TRUE(scriptMatchData::InitMatch(true));
        scriptMatchData::AddRemotePlayer("P0", "", engine::kServerPlayer.toString(), 0, 0, 0, 0, 0, 0xFF0000);
        EXPECT_EQ(network.initializeServer(0, GC::LOCAL_SERVER_PORT), engine::ConnectionError::None);
        scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
        for (int i = 0; i < 200 && !(GC::sm_this && GC::sm_this->m_gameIsOn); ++i)
            step();
        EXPECT_TRUE(GC::sm_this && GC::sm_this->m_gameIsOn);
    }
    ~LevelOnOneDevice() { resetMatchGlobals(); }
    void step() {
        network.poll();
        engine.tick(0.02f);
    }
    void explode(const Blast& b) {
        GC::sm_this->ROVOD_HandleExplosion("0", 0, b.x, b.y, b.r, true, scriptBullet::TYPE_BIG_ROCKET);
    }
    // The blasts in order, perFrame of them in each frame.
    std::string play(const std::vector<Blast>& blasts, int perFrame) {
        int n = 0;
        for (const Blast& b : blasts) {
            explode(b);
            if (++n % perFrame == 0)
                step();
        }
        step();
        return terrain();
    }
    std::string terrain() const { return TerrainHashText(TerrainHash(engine)); }

    engine::InProcessHub hub{[] { return 0.0; }};
    std::unique_ptr<engine::InProcessTransport> transport = hub.createTransport();
    engine::Network network{*transport, config()};
    engine::Engine engine{5};

private:
    static engine::NetworkConfig config() {
        engine::NetworkConfig c;
        c.clock = [] { return 0.0; };
        return c;
    }
};

// Blasts in clusters, so that many fall on ground earlier ones have already cut.
std::vector<Blast> clusteredBlasts(unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(-5000, 5000), y(-6000, 4000), r(20, 90), near(-150, 150);
    std::vector<std::pair<float, float>> centres(40);
    for (auto& c : centres)
        c = {x(rng), y(rng)};
    std::vector<Blast> out;
    for (int i = 0; i < count; ++i) {
        const auto& c = centres[rng() % centres.size()];
        out.push_back({c.first + near(rng), c.second + near(rng), r(rng)});
    }
    return out;
}

constexpr int kLevel = 3;  // ALIEN WORLD 3: much ground that explosions cut

TEST(TerrainAgreement, TheSameCutsInAnotherOrderLeaveAnotherTerrainSoEveryDeviceCutsInOneOrder) {
    const std::vector<Blast> blasts = clusteredBlasts(2, 600);
    std::vector<Blast> reversed = blasts;
    std::reverse(reversed.begin(), reversed.end());
    std::string untouched, forward, backward;
    {
        LevelOnOneDevice d(kLevel);
        untouched = d.terrain();
    }
    {
        LevelOnOneDevice d(kLevel);
        forward = d.play(blasts, 1);
    }
    {
        LevelOnOneDevice d(kLevel);
        backward = d.play(reversed, 1);
    }
    EXPECT_NE(forward, untouched);
    // A cut that falls wholly inside a piece leaves no hole, small remnants go, and cut points
    // are rounded to whole units: cuts do not commute.
    EXPECT_NE(forward, backward);
}

TEST(TerrainAgreement, InOneOrderHowTheCutsFallIntoFramesChangesNothing) {
    const std::vector<Blast> blasts = clusteredBlasts(3, 600);
    std::string oneAFrame;
    {
        LevelOnOneDevice d(kLevel);
        oneAFrame = d.play(blasts, 1);
    }
    for (int perFrame : {2, 7, 600}) {
        LevelOnOneDevice d(kLevel);
        EXPECT_EQ(d.play(blasts, perFrame), oneAFrame) << perFrame << " a frame";
    }
}

TEST(TerrainAgreement, AnExplosionIsCutAtOnceAndNoneAfterTheLevelsEnd) {
    const std::vector<Blast> blasts = clusteredBlasts(4, 200);
    std::string expected;
    {
        LevelOnOneDevice d(kLevel);
        expected = d.play(blasts, 1);
    }
    LevelOnOneDevice d(kLevel);
    for (const Blast& b : blasts)
        d.explode(b);
    // The level ends in the same frame: the terrain as it is left holds every cut before the end.
    GC::sm_this->RPCMatchEndedAction(false);
    EXPECT_EQ(d.terrain(), expected);
    // Whatever the server passes on after the end reaches every device after it: nobody cuts it.
    for (const Blast& b : clusteredBlasts(5, 50))
        d.explode(b);
    EXPECT_EQ(d.terrain(), expected);
}

}  // namespace
