// The per-slot work of a match: viewports, ship type shifts, gun changes, zoom, and ships in a
// running local match (spawning, input, death and respawn, type changes).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "../support/match_globals.h"
#include "core/script_camera_light_manager.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/render/camera.h"
#include "players/script_player_profiles.h"
#include "presentation/script_background_manager.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/script_rocket_ship.h"

namespace {

using GC = scriptGameController;

// The setters change the player and, for a human with a profile, also the static arrays indexed by
// m_usedPlayerProfileID. The demo shares profile 2 with the human, so a write leaking from it
// would replace the 5 and the 3.
TEST(SlotChoices, AHumansGunAndShipChoicesGoToTheProfileButAnAIFlownSlotsDoNot) {
    resetMatchGlobals();
    scriptPlayerProfiles::EnsureInitialised();
    engine::Engine e;
    scriptPlayer& human = e.createObject("human").addComponent<scriptPlayer>();
    human.m_usedPlayerProfileID = 2;
    human.SetGun1(5);
    human.SetGun2(6);
    human.SetRocketShipType(3);
    EXPECT_EQ(scriptPlayerProfiles::sm_currentGun1[2], 5);
    EXPECT_EQ(scriptPlayerProfiles::sm_currentGun2[2], 6);
    EXPECT_EQ(scriptPlayerProfiles::sm_currentRocketShipType[2], 3);

    scriptPlayer& demo = e.createObject("demo").addComponent<scriptPlayer>();
    demo.m_usedPlayerProfileID = 2;
    demo.m_ai = true;  // an AI-flown demo draws its own guns
    demo.SetGun1(7);
    demo.SetRocketShipType(0);
    EXPECT_EQ(demo.m_gun1, 7);
    EXPECT_EQ(scriptPlayerProfiles::sm_currentGun1[2], 5);
    EXPECT_EQ(scriptPlayerProfiles::sm_currentRocketShipType[2], 3);

    scriptPlayer& guest = e.createObject("guest").addComponent<scriptPlayer>();
    guest.m_usedPlayerProfileID = -1;  // no profile: nothing to write
    guest.SetGun2(4);
    EXPECT_EQ(guest.m_gun2, 4);
}

// One expected layout. Rectangles are left, bottom, width and height in parts of the screen, and
// only as many of the four as there are slots get compared.
struct ViewportCase {
    int slots;
    bool vertical;
    bool rotate;
    engine::ViewportRect expected[4];
};

// With three players the third view is half as wide as the screen and centred at the top, from
// 0.25 to 0.75.
TEST(Viewports, EveryPlayerCountAndSplitMode) {
    resetMatchGlobals();
    const ViewportCase cases[] = {
        {1, true, false, {{0, 0, 1, 1}}},
        {2, false, false, {{0, 0, 1, 0.5f}, {0, 0.5f, 1, 0.5f}}},  // horizontal: first player at the bottom
        {2, true, false, {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}}},   // vertical split
        {2, false, true, {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}}},   // tablet
        {3, false, false, {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0.25f, 0.5f, 0.5f, 0.5f}}},
        // The two-player vertical split left on does not stack three or four views.
        {3, true, false, {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0.25f, 0.5f, 0.5f, 0.5f}}},
        {4,
         true,
         false,
         {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}}},
    };
    for (const ViewportCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.slots << " players, vertical " << c.vertical << ", tablet " << c.rotate);
        PlayTypeSelectionState::sm_verticalSplit = c.vertical;
        for (int i = 0; i < c.slots; ++i)
            EXPECT_EQ(GC::ROVOD_GetViewPort(i, c.slots, c.rotate), c.expected[i]) << "slot " << i;
    }
    EXPECT_EQ(GC::ROVOD_GetViewPort(7, 4, false), (engine::ViewportRect{0, 0, 0.5f, 0.5f}));

    // The interface keeps its text size readable in the narrow and flat halves.
    PlayTypeSelectionState::sm_verticalSplit = false;
    // The flat half gets 0.8, a quarter, which keeps the screen's proportions, 1.0, and the narrow
    // half 1.5, whether the tablet flag or the vertical split made it.
    EXPECT_FLOAT_EQ(GC::InterfaceHeightFactor({0, 0, 1, 0.5f}, 2, false), 0.8f);
    EXPECT_FLOAT_EQ(GC::InterfaceHeightFactor({0, 0, 0.5f, 1}, 2, true), 1.5f);
    EXPECT_FLOAT_EQ(GC::InterfaceHeightFactor({0, 0, 0.5f, 0.5f}, 4, false), 1.0f);
    PlayTypeSelectionState::sm_verticalSplit = true;
    EXPECT_FLOAT_EQ(GC::InterfaceHeightFactor({0, 0, 0.5f, 1}, 2, false), 1.5f);
    resetMatchGlobals();
}

TEST(ShipChoices, TypeChangeShiftsGunWrapAndZoom) {
    // Each row is from type, to type and height shift. The two directions need not mirror each
    // other: 0 to 3 is -21.7 but 3 to 0 is 15.7, so a reverse value cannot be had by flipping the
    // sign.
    const std::pair<std::pair<int, int>, float> shifts[] = {
        {{0, 1}, -14.0f}, {{1, 0}, 14.0f}, {{0, 2}, -18.7f}, {{2, 0}, 18.7f}, {{0, 3}, -21.7f},
        {{3, 0}, 15.7f},  {{2, 3}, -3.0f}, {{1, 3}, 0.0f},   {{3, 1}, 0.0f},  {{2, 2}, 0.0f},
    };
    for (const auto& [types, d] : shifts)
        EXPECT_FLOAT_EQ(GC::TypeChangeShift(types.first, types.second), d)
            << types.first << "->" << types.second;

    EXPECT_EQ(GC::ROVOD_ChangeGun(13, +1), 0);
    EXPECT_EQ(GC::ROVOD_ChangeGun(0, -1), 13);
    EXPECT_EQ(GC::ROVOD_ChangeGun(5, +1), 6);

    // With the zoom maximum at the minimum the buttons do nothing.
    EXPECT_FLOAT_EQ(GC::ZoomedSize(500.0f, 500.0f, 0.02f, true, false), 500.0f);
    // Zoom out wins when both are held; the size stays within [500, max].
    EXPECT_FLOAT_EQ(GC::ZoomedSize(500.0f, 1500.0f, 0.02f, true, true), 505.0f);
    // With a step of 0.02 the size changes by one percent in these cases: 500 grows by 5 to 505,
    // 1000 shrinks by 10 to 990.
    EXPECT_FLOAT_EQ(GC::ZoomedSize(1000.0f, 1500.0f, 0.02f, false, true), 1000.0f - 10.0f);
    EXPECT_FLOAT_EQ(GC::ZoomedSize(1499.0f, 1500.0f, 0.02f, true, false), 1500.0f);
    EXPECT_FLOAT_EQ(GC::ZoomedSize(501.0f, 1500.0f, 0.02f, false, true), 500.0f);
}

// A cave floor with two player spawn points far apart.
const char* kLevel =
    "cam;0;0;900;scr;1;1;gra;100;a0;0;0;0;4;-1500;-900;1500;-900;1500;-400;-1500;-400;"
    "a1;-1000;-300;a1;1000;-300;";

// Runs a match in one process: the network works over an in-process hub and the engine gets it as
// a service. A test calls start(), which leaves the match running, and then advances both with
// step().
class MatchSlotsTest : public testing::Test {
protected:
    // Members are built in the order they are declared below: hub, transport, network, engine.
    // Each of the first three is needed by the one after it, and destruction in reverse takes the
    // engine down before the network it uses.
    MatchSlotsTest() : transport(hub.createTransport()), network(*transport, config()) {
        resetMatchGlobals();
        engine.provideService(network);
        scenes::registerScenes(engine);
    }
    ~MatchSlotsTest() override { resetMatchGlobals(); }
    static engine::NetworkConfig config() {
        engine::NetworkConfig c;
        c.clock = [] { return 0.0; };
        return c;
    }

    void start(int players) {
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
        PlayTypeSelectionState::sm_localPlayerCount = players;
        scriptMatchData::sm_levels[0] = 1;
        scriptMatchData::sm_levelNames[0] = "CAVE;2-4 PLAYERS";
        // A slot must be filled before this call or it returns false, and the players must be
        // added after it, since starting as server empties the roster.
        ASSERT_TRUE(scriptMatchData::InitMatch(true));
        // A level string in the slot is played in place of the shipped one, so id 1 just serves to
        // fill the slot.
        scriptMatchData::sm_levelData[0] = kLevel;
        for (int k = 0; k < players; ++k)
            scriptMatchData::AddRemotePlayer("P" + std::to_string(k), "", me(), k, 0, 0, 0, 0, 0xFF0000);
        ASSERT_EQ(network.initializeServer(0, 25000), engine::ConnectionError::None);
        scriptLoadingScreenManager::LoadThrough(engine, SceneNames::IN_GAME);
        // At most 200 steps, or 4 seconds of game time, so a match that does not start fails the
        // assertions below and does not hang. sm_this is tested first, as it may still be null.
        for (int i = 0; i < 200 && !(GC::sm_this && GC::sm_this->m_gameIsOn); ++i)
            step();
        ASSERT_NE(GC::sm_this, nullptr);
        ASSERT_TRUE(GC::sm_this->m_gameIsOn);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Polling comes before the tick, so the step works with what has arrived by then.
            network.poll();
            engine.tick(0.02f);
        }
    }
    static std::string me() { return engine::kServerPlayer.toString(); }
    scriptPlayer& slot(int k) { return *GC::sm_this->m_players.at(static_cast<size_t>(k)); }

    engine::InProcessHub hub{[] { return 0.0; }};
    std::unique_ptr<engine::InProcessTransport> transport;
    engine::Network network;
    engine::Engine engine{3};
};

TEST_F(MatchSlotsTest, ShipsAppearAtSeparateSpawnPointsAndComeBackTwoSecondsAfterDeath) {
    start(2);
    step(3);
    scriptRocketShip* a = slot(0).RocketShip();
    scriptRocketShip* b = slot(1).RocketShip();
    ASSERT_TRUE(a && b);
    // Compared as a set because either ship may take either point; two ships on one point would
    // leave a single element and fail.
    EXPECT_EQ(std::set<float>({a->Position().x, b->Position().x}), (std::set<float>{-1000.0f, 1000.0f}));
    EXPECT_EQ(GC::ROVOD_FindRocketShip(me(), 1), b);
    EXPECT_EQ(GC::ROVOD_FindRocketShip(me(), 3), nullptr);
    EXPECT_EQ(slot(0).m_scoreBoxCount, 2);
    // Flying time goes to the pilot's profile, per ship type.
    const int profile = slot(0).m_usedPlayerProfileID;
    ASSERT_TRUE(profile >= 0 && profile < 5);
    EXPECT_GT(scriptPlayerProfiles::sm_matchRocketShipUsageTimeS[static_cast<size_t>(
                  profile)][static_cast<size_t>(slot(0).m_rocketShipType)],
              0.0f);

    // Setting the flag stands for pressing the button. Once this ship is gone the pointer a is not
    // used again, while b belongs to the ship that lives on.
    slot(0).m_buttonSuicideEnabled = true;
    step(3);
    EXPECT_EQ(slot(0).RocketShip(), nullptr);
    EXPECT_FLOAT_EQ(slot(0).m_oldHealthPct, 0.0f);
    EXPECT_EQ(scriptMatchData::GetPlayerWithID(me(), 0)->m_suicides, 1);
    // 3 + 90 steps of 0.02 s are 1.86 s since the press, and the 15 that follow make 2.16 s, so
    // the two checks stand on both sides of the two seconds.
    step(90);  // under two seconds
    EXPECT_EQ(slot(0).RocketShip(), nullptr);
    step(15);
    ASSERT_NE(slot(0).RocketShip(), nullptr);
    // The free point is the one far from the other ship.
    EXPECT_NEAR(slot(0).RocketShip()->Position().x, -b->Position().x, 1e-3);
}

TEST_F(MatchSlotsTest, EveryLocalViewShowsItsOwnBackdropAndLightBehindTheTerrain) {
    start(3);
    step(5);
    EXPECT_EQ(scriptBackgroundManager::sm_instances.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        engine::GameObject* background = slot(k).m_backgroundCamera;
        ASSERT_NE(background, nullptr);
        EXPECT_TRUE(background->activeInHierarchy());
        const engine::Camera& play = *slot(k).m_camera->getComponent<engine::Camera>();
        const engine::Camera& back = *background->getComponent<engine::Camera>();
        // The backdrop camera has the lower depth and draws first, so the play camera must not
        // clear, or it would wipe the backdrop out of the viewport they share.
        EXPECT_EQ(play.clearMode(), engine::ClearMode::None);
        EXPECT_LT(back.depth(), play.depth());
        EXPECT_EQ(back.viewport(), play.viewport());
        EXPECT_FALSE(play.cullingMask() & scriptBackgroundManager::LAYER_BACKGROUND_MASK);
        // The backdrop scrolls at 0.3 times the view.
        const engine::Vec3 c = slot(k).m_camera->transform().position();
        const engine::Vec3 b = background->transform().position();
        EXPECT_NEAR(b.x, c.x * scriptBackgroundManager::BACKGROUND_CAMERA_SPEED, 1e-2);
        EXPECT_NEAR(b.y, c.y * scriptBackgroundManager::BACKGROUND_CAMERA_SPEED, 1e-2);
        // Only this pilot's light lights this view.
        ASSERT_NE(slot(k).m_light, nullptr);
        EXPECT_TRUE(slot(k).m_light->activeInHierarchy());
        const auto& lights = *slot(k).m_camera->getComponent<scriptCameraLightManager>();
        EXPECT_EQ(lights.m_showLight.get(), slot(k).m_light);
        EXPECT_EQ(lights.m_ignoreLights.size(), 3u);
    }
    // The fourth slot has its camera and light objects even without a player; they are switched
    // off, not absent.
    EXPECT_FALSE(slot(3).m_backgroundCamera->activeInHierarchy());
    EXPECT_FALSE(slot(3).m_light->activeInHierarchy());
}

TEST_F(MatchSlotsTest, HeldTurnsGoLeftPressesBothGoRightAndTypeChangesKeepTheGround) {
    start(1);
    step(2);
    scriptPlayer& p = slot(0);
    scriptRocketShip* ship = p.RocketShip();
    ASSERT_NE(ship, nullptr);
    // The turn speed counts per sixtieth of a second, so a step of 0.02 s turns the ship by 1.2
    // times its value.
    const float turn = ship->m_turnSpeed * 0.02f * 60.0f;

    float before = ship->Rotation();
    // A positive change is a turn to the left. With both held, left wins; with both pressed, in
    // the next block, right wins.
    p.m_buttonLeftDown = p.m_buttonRightDown = true;
    step();
    EXPECT_NEAR(ship->Rotation() - before, turn, 1e-3);
    p.m_buttonLeftDown = p.m_buttonRightDown = false;

    before = ship->Rotation();
    p.m_buttonLeftEnabled = p.m_buttonRightEnabled = true;
    step();
    EXPECT_NEAR(ship->Rotation() - before, -turn, 1e-3);

    // Ship type 0 to the previous type (2) stands 18.7 lower.
    p.m_buttonChangeShipLeftEnabled = true;
    p.m_buttonChangeGun1PlusEnabled = true;  // one change per step: the gun goes first
    const int gunBefore = p.m_gun1;          // the slot starts with its profile's guns
    step();
    EXPECT_EQ(p.m_gun1, GC::ROVOD_ChangeGun(gunBefore, 1));
    EXPECT_EQ(p.RocketShip(), ship);
    // Swapping by hand as if from type 3 to 0 uses the 15.7 of the shift table. It does not use up
    // the type change asked for by the button, which still waits for the next step().
    GC::sm_this->ROVOD_RecreateRocketShip(p, 3, 0);
    scriptRocketShip* changed = p.RocketShip();
    ASSERT_NE(changed, nullptr);
    EXPECT_NE(changed, ship);
    EXPECT_EQ(changed->m_type, 0);
    EXPECT_NEAR(changed->Position().y, ship->Position().y + 15.7f, 0.5f);
    step();  // the pending ship change runs now
    // To the left of 0 comes 2, not 3, although type 3 exists.
    EXPECT_EQ(p.RocketShip()->m_type, 2);
    EXPECT_EQ(p.m_rocketShipType, 2);
    EXPECT_EQ(p.m_infoBoxInfoTitle, "MOSQUITO");
}

}  // namespace
