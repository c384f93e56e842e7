// Every base of every shipped level can be landed on: in a running match, a ship let go just
// above each pad settles on it and docks. The level's objects are taken away first, so that
// nothing but the terrain and the pad decides.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/match_globals.h"
#include "common/identifiers/level_ids.h"
#include "common/identifiers/scene_tags.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/script_rocket_ship.h"
#include "world/script_base.h"

namespace {

using GC = scriptGameController;

// Holds a server and an engine in one process, with the network clock fixed at 0 so that only the
// engine's ticks move time. The match state lives in statics that outlast a test, so it is reset
// both before and after each one.
class BaseLanding : public testing::TestWithParam<int> {
protected:
    BaseLanding() : transport(hub.createTransport()), network(*transport, config()) {
        resetMatchGlobals();
        engine.provideService(network);
        scenes::registerScenes(engine);
    }
    ~BaseLanding() override { resetMatchGlobals(); }
    // Static because the constructor calls it while members are still being initialised.
    static engine::NetworkConfig config() {
        engine::NetworkConfig c;
        c.clock = [] { return 0.0; };
        return c;
    }
    // Each step polls the network first and then advances the engine by 0.02 s, so 50 steps make
    // one second of game time.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            network.poll();
            engine.tick(0.02f);
        }
    }

    // The order of these members matters: they are initialised as declared, the transport is
    // created by the hub, and the network refers to the transport. Destruction runs the other way,
    // so the engine goes first.
    engine::InProcessHub hub{[] { return 0.0; }};
    std::unique_ptr<engine::InProcessTransport> transport;
    engine::Network network;
    engine::Engine engine{9};
};

TEST_P(BaseLanding, AShipLetGoAboveEachPadDocksOnIt) {
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    PlayTypeSelectionState::sm_localPlayerCount = 1;
    PlayTypeSelectionState::sm_aiBotsCount = 0;
    // The level under test goes into the first slot before the match is initialised.
    scriptMatchData::sm_levels[0] = GetParam();
    ASSERT_TRUE(scriptMatchData::InitMatch(true));
    scriptMatchData::AddRemotePlayer("PILOT", "", engine::kServerPlayer.toString(), 0, 0, 0, 0, 0, 0xFF0000);
    ASSERT_EQ(network.initializeServer(0, GC::LOCAL_SERVER_PORT), engine::ConnectionError::None);
    scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
    // Waits up to 300 steps, or 6 s of game time, for the match to start. The controller pointer
    // is tested first because it can still be null while the scene comes up.
    for (int i = 0; i < 300 && !(GC::sm_this && GC::sm_this->m_gameIsOn); ++i)
        step();
    ASSERT_TRUE(GC::sm_this && GC::sm_this->m_gameIsOn);
    // The objects are collected into a list first, so destroying them doesn't disturb the search.
    std::vector<engine::GameObject*> objects;
    engine.findObjectsWithTag(SceneTags::TAG_PHYSICS_OBJECT, objects);
    for (engine::GameObject* o : objects)
        engine.destroyImmediate(o);
    step(2);
    scriptPlayer& pilot = *GC::sm_this->m_players.at(0);
    ASSERT_NE(pilot.RocketShip(), nullptr);
    scriptRocketShip& ship = *pilot.RocketShip();

    // A copy of the static list, so the loop doesn't depend on changes to it while the match runs.
    const std::vector<scriptBase*> bases = scriptBase::sm_instances;
    ASSERT_FALSE(bases.empty());
    for (const scriptBase* base : bases) {
        const engine::Vec3 pad = base->gameObject().transform().position();
        // Let go just off the landing face: above the pad, or below it where the pull is upward.
        const float side = ship.m_gravity < 0.0f ? -1.0f : 1.0f;
        // Health is refilled for each pad, so damage from earlier landings doesn't add up.
        ship.m_health = ship.m_healthMax;
        ship.SetPosition({pad.x, pad.y + side * 50.0f, pad.z});
        ship.SetVelocity({});
        ship.SetRotation(side > 0.0f ? 0.0f : 180.0f);
        bool docked = false;
        // Allows 600 steps, or 12 s, per pad. The landed base must be this very one; settling on
        // another pad doesn't count.
        for (int i = 0; i < 600 && !docked; ++i) {
            step();
            docked = ship.m_landed && ship.m_landedBase == &base->gameObject();
        }
        // A missed pad is only recorded, so the remaining bases are still tried.
        EXPECT_TRUE(docked) << "level " << GetParam() << ", base at " << pad.x << ", " << pad.y << ": ship at "
                            << ship.Position().x << ", " << ship.Position().y;
        // The loop keeps using the same ship reference, so the test must stop once the player no
        // longer has that ship.
        ASSERT_EQ(pilot.RocketShip(), &ship) << "the ship died at the base at " << pad.x << ", " << pad.y;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShippedLevel, BaseLanding,
                         testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, LevelIds::LEVEL_BONUS_FIRST),
                         [](const testing::TestParamInfo<int>& info) {
                             // Test name suffixes may hold only letters, digits and underscores,
                             // hence names such as Level3.
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
