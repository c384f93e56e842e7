/*
 * Runs whole matches through the real scenes, from the loading screen into a level and on to the
 * results or the editor, with time advanced by hand. Device bundles an engine with a network
 * session, and the fixture owns one device plus the hub that joins it to others. A test fills the
 * static match data first, then loads a scene through the loading screen, then steps until the
 * expected scene appears. Match state lives in statics shared by every Device in the process, so
 * it is reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/match_globals.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/net/network_view.h"
#include "engine/ui/label.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"

namespace {

// A small level of its own, so slots need no shipped level strings.
const char* kTinyLevel = "cam;0;0;1600;gra;20;a1+;0;0;0;";

// One device: an engine with the game's scenes and a network session over an in-process hub.
struct Device {
    // Members are initialised in declaration order, which matters here: the network is built on
    // *transport, so transport has to come first.
    explicit Device(engine::InProcessHub& hub)
        : transport(hub.createTransport()), network(*transport, config()) {
        engine.provideService(network);
        scenes::registerScenes(engine);
    }
    static engine::NetworkConfig config() {
        engine::NetworkConfig c;
        // The session clock stands still at 0, so the outcome does not hang on how fast the
        // machine runs the test.
        c.clock = [] { return 0.0; };
        return c;
    }
    std::unique_ptr<engine::InProcessTransport> transport;
    engine::Network network;
    engine::Engine engine{1};  // torn down first: its objects still reach the session as they go
};

class GameControllerTest : public testing::Test {
protected:
    // Reset before as well as after, so a test does not depend on what ran earlier in the process.
    void SetUp() override { resetMatchGlobals(); }
    void TearDown() override { resetMatchGlobals(); }

    // A local match of two humans on the given slots, started as the host screen does.
    void startLocalMatch(std::vector<int> slots, int timeLimitM, int scoreTarget) {
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
        PlayTypeSelectionState::sm_localPlayerCount = 2;
        for (size_t s = 0; s < 3; ++s) {
            // Slots beyond those given become 0 with empty level data, so {5} is stored as {5, 0,
            // 0} and makes a match of one level.
            scriptMatchData::sm_levels[s] = s < slots.size() ? slots[s] : 0;
            scriptMatchData::sm_levelData[s] = s < slots.size() ? kTinyLevel : "";
            scriptMatchData::sm_levelNames[s] = "Tiny " + std::to_string(s + 1) + ";2-4 PLAYERS";
        }
        scriptMatchData::sm_timeLimitM = timeLimitM;
        scriptMatchData::sm_scoreTarget = scoreTarget;
        // ASSERT_TRUE leaves the function with a plain return on failure, which is why this helper
        // returns void.
        ASSERT_TRUE(scriptMatchData::InitMatch(true));
        // Both pilots sit on one device and share the iD "0". The fourth argument, their local
        // index, tells them apart, and kills and roster lookups use the same pair.
        scriptMatchData::AddRemotePlayer("ANNA", "", "0", 0, 0, 0, 0, 0, 0xFF0000);
        scriptMatchData::AddRemotePlayer("BEN", "", "0", 1, 0, 0, 0, 0, 0x00FF00);
        ASSERT_EQ(local.network.initializeServer(0, 25000), engine::ConnectionError::None);
        scriptLoadingScreenManager::LoadThrough(local.engine, SceneNames::IN_GAME);
    }

    // Steps until the scene is the given one (at most maxSteps physics steps of 0.02 s).
    bool runUntilScene(Device& d, std::string_view scene, int maxSteps) {
        // The scene is compared only after a step, so at least one step runs even if the scene is
        // already the wanted one. 100 steps are 2 s of game time.
        for (int i = 0; i < maxSteps; ++i) {
            d.network.poll();
            d.engine.tick(0.02f);
            if (d.engine.sceneName() == scene)
                return true;
        }
        return false;
    }
    // Read through the static on each call, so the tests pick up the current controller after a
    // scene change and keep no pointer across it.
    scriptGameController* controller() { return scriptGameController::sm_this; }

    // Declared before the device, which takes its transport from the hub, and therefore destroyed
    // after it.
    engine::InProcessHub hub{[] { return 0.0; }};
    Device local{hub};
};

TEST_F(GameControllerTest, TimeLimitEndsEachLevelThenTheMatchLandsOnTheResults) {
    // Three levels with a limit of one minute and a score target of 0, so the clock alone has to
    // end them.
    startLocalMatch({5, 6, 7}, 1, 0);
    std::vector<float> endedAt;
    std::vector<std::string> levelCaptions, begins, ends;
    for (int level = 0; level < 3; ++level) {
        ASSERT_TRUE(runUntilScene(local, SceneNames::IN_GAME, 100));
        ASSERT_NE(controller(), nullptr);
        // Run the level to its end caption.
        for (int i = 0; i < 4000 && !controller()->m_matchEnded; ++i)
            local.engine.tick(0.02f);
        // The loop above allows 4000 * 0.02 = 80 s, comfortably more than the 60 s limit.
        ASSERT_TRUE(controller()->m_matchEnded);
        // Times, captions and sprite names are copied out here because the scene is replaced
        // before they are compared after the loop.
        endedAt.push_back(scriptMatchData::sm_timeS);
        auto* caption = local.engine.find("LabelLevelAofB", true);
        ASSERT_NE(caption, nullptr);
        levelCaptions.push_back(caption->getComponent<engine::Label>()->text());
        const scriptPlayer& pilot = *controller()->m_players[0];
        begins.push_back(pilot.m_spriteBegins->name());
        ends.push_back(pilot.m_spriteEnds->name());
        EXPECT_TRUE(pilot.m_spriteEnds->activeSelf());  // the end caption shows
        if (level < 2) {
            // Wait for the loading screen before looking for the next level. The finished level is
            // itself IN_GAME, so the next search would otherwise succeed at once in the old level.
            ASSERT_TRUE(runUntilScene(local, SceneNames::LOADING_SCREEN, 300));
        }
    }
    ASSERT_TRUE(runUntilScene(local, SceneNames::RESULTS_SCREEN, 400));
    // The level ends on a whole step, so the time may be off the limit by one step of 0.02 s; the
    // rest of the tolerance is for rounding.
    for (float t : endedAt)
        EXPECT_NEAR(t, 60.0f, 0.021f);
    EXPECT_EQ(levelCaptions[1], "LEVEL 2 of 3 - \"Tiny 2\"");
    EXPECT_EQ(begins, (std::vector<std::string>{"SpriteRound1", "SpriteRound2", "SpriteRound3"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"SpriteRoundOver", "SpriteRoundOver", "SpriteMatchOver"}));
    EXPECT_EQ(scriptLoadingScreenManager::sm_visits, 4);  // three levels and the results
}

TEST_F(GameControllerTest, ScoreTargetEndsTheLevelAfterAKillSuicidesNever) {
    startLocalMatch({5}, 0, 3);
    ASSERT_TRUE(runUntilScene(local, SceneNames::IN_GAME, 100));
    local.engine.runFrames(10, 0.02f);
    scriptGameController& c = *controller();
    for (int i = 0; i < 5; ++i)
        c.SendAddKill("0", 0, "0", 0);  // ANNA blows herself up five times
    // The victim comes first and the killer second, so here BEN kills ANNA.
    c.SendAddKill("0", 0, "0", 1);
    c.SendAddKill("0", 0, "0", 1);
    local.engine.runFrames(5, 0.02f);
    // BEN stands at two kills of the three needed, and ANNA's five suicides have not brought the
    // level any nearer its end.
    EXPECT_FALSE(c.m_matchEnded);
    c.SendAddKill("0", 0, "0", 1);
    local.engine.tick(0.02f);
    EXPECT_TRUE(c.m_matchEnded);
    EXPECT_FALSE(c.m_matchEndedGoToNextLevel);  // a single slot: the match is over
    const scriptRemotePlayer* anna = scriptMatchData::GetPlayerWithID("0", 0);
    const scriptRemotePlayer* ben = scriptMatchData::GetPlayerWithID("0", 1);
    // Each suicide costs a point, while the three deaths at BEN's hands cost nothing.
    EXPECT_EQ(anna->m_score, -5);
    EXPECT_EQ(anna->m_suicides, 5);
    EXPECT_EQ(anna->m_deaths, 3);  // suicides are no deaths
    EXPECT_EQ(ben->m_kills, 3);
    EXPECT_EQ(scriptMatchData::GetPlayerList().front().m_name, "BEN");  // sorted by score
    // The tag carries the killer's colour as six hex digits: BEN was added with 0x00FF00.
    EXPECT_NE(anna->m_lastKilledByWithColor.find("[00FF00]+1 [-]"), std::string::npos);
    // A killer not in the roster is ignored.
    c.RPCAddKill("0", 0, "9", 0);
    EXPECT_EQ(anna->m_deaths, 3);
    // Match over: the end action goes to the results.
    EXPECT_TRUE(runUntilScene(local, SceneNames::RESULTS_SCREEN, 400));
}

TEST_F(GameControllerTest, ClockValuesAndMalformedCallsAndHardExit) {
    startLocalMatch({5}, 0, 0);
    ASSERT_TRUE(runUntilScene(local, SceneNames::IN_GAME, 100));
    local.engine.runFrames(3, 0.02f);
    scriptGameController& c = *controller();
    c.RPCFloatToOthers("timeSinceLevelLoad", 42.5f);
    EXPECT_FLOAT_EQ(scriptGameController::sm_timeSinceLevelLoadS, 42.5f);
    // The value is chosen by its name, and a name that is not known must leave the clock as it
    // was.
    c.RPCFloatToOthers("somethingElse", 1.0f);
    EXPECT_FLOAT_EQ(scriptGameController::sm_timeSinceLevelLoadS, 42.5f);
    // A call with the wrong argument types is dropped, not trusted.
    local.engine.find("GameController")
        ->getComponent<engine::NetworkView>()
        ->rpc("RPCAddKill", engine::RpcMode::All, int32_t{1}, std::string("x"));

    // With false the exit is pressed twice before the results are due. The editor test passes true
    // and leaves after a single call.
    c.ROVOD_HardExitPressed(false);
    c.ROVOD_HardExitPressed(false);
    EXPECT_EQ(scriptLoadingScreenManager::sm_loadNextSceneName, SceneNames::RESULTS_SCREEN);
    ASSERT_TRUE(runUntilScene(local, SceneNames::LOADING_SCREEN, 5));
    EXPECT_EQ(scriptLoadingScreenManager::sm_visits, 2);  // entered once for the level, once to leave
}

TEST(GameControllerCaptions, TimeLeftIsMinutesAndSecondsOfWhatRemains) {
    struct Row {
        float limitM, timeS;
        const char* text;
    };
    // What remains is cut down to whole seconds and never goes below zero: 1 min less 0.5 s is
    // 59.5 s, shown as 00:59, and 20 min less 61 s is 1139 s, shown as 18:59.
    for (const Row& r : {Row{5, 0, "TIME 05:00"}, Row{1, 0.5f, "TIME 00:59"}, Row{1, 59.99f, "TIME 00:00"},
                         Row{1, 75, "TIME 00:00"}, Row{20, 61, "TIME 18:59"}})
        EXPECT_EQ(scriptGameController::TimeLeftText(r.limitM, r.timeS), r.text)
            << r.limitM << " " << r.timeS;
}

TEST_F(GameControllerTest, TheEditorTestHasNoClockNorCaptionsAndReturnsToTheEditor) {
    scriptGameController::sm_testLevel = kTinyLevel;
    scriptLoadingScreenManager::LoadThrough(local.engine, SceneNames::TEST_LEVEL);
    ASSERT_TRUE(runUntilScene(local, SceneNames::TEST_LEVEL, 100));
    for (int i = 0; i < 50; ++i) {
        local.network.poll();
        local.engine.tick(0.02f);
    }
    scriptGameController& c = *controller();
    EXPECT_TRUE(c.m_gameIsOn);
    // Starting the test level empties the static string, and the level text lives on as the
    // editor's backup.
    EXPECT_TRUE(scriptGameController::sm_testLevel.empty());
    EXPECT_EQ(scriptEditorController::sm_levelBackup, kTinyLevel);
    // The 50 steps above make a full second of play, yet the level clock has not moved.
    EXPECT_FLOAT_EQ(scriptGameController::sm_timeSinceLevelLoadS, 0.0f);
    const scriptPlayer& pilot = *c.m_players[0];
    // The pointers are checked with ASSERT so that a missing label ends the test before it is
    // dereferenced.
    ASSERT_TRUE(pilot.m_matchLabelTimeLeft && pilot.m_matchLabelRules && pilot.m_labelLevelAofB);
    EXPECT_FALSE(pilot.m_matchLabelTimeLeft->activeSelf());
    EXPECT_FALSE(pilot.m_matchLabelRules->activeSelf());
    EXPECT_FALSE(pilot.m_labelLevelAofB->activeSelf());
    c.ROVOD_HardExitPressed(true);
    EXPECT_EQ(scriptLoadingScreenManager::sm_loadNextSceneName, SceneNames::EDITOR);
    EXPECT_FALSE(local.network.isServer());
}

// A server waits for every connected client to report ready; one that leaves while loading
// must not leave it waiting.
TEST_F(GameControllerTest, AClientLeavingWhileLoadingDoesNotKeepTheServerWaiting) {
    // Held by pointer because a Device must not move when the vector grows: its network is built
    // on its own transport. Being local, the clients also go before the fixture's hub.
    std::vector<std::unique_ptr<Device>> clients;
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    scriptMatchData::sm_levels = {5, 0, 0};
    scriptMatchData::sm_levelData = {kTinyLevel, "", ""};
    ASSERT_TRUE(scriptMatchData::InitMatch(true));
    ASSERT_EQ(local.network.initializeServer(4, 25002), engine::ConnectionError::None);
    // Polls the server first and the clients after it, so an answer sent by a client in one round
    // is read by the server in the next. That is why callers loop.
    auto pumpAll = [&] {
        local.network.poll();
        for (auto& c : clients)
            if (c)
                c->network.poll();
    };
    for (int i = 0; i < 2; ++i) {
        clients.push_back(std::make_unique<Device>(hub));
        ASSERT_EQ(clients.back()->network.connect("127.0.0.1", 25002), engine::ConnectionError::None);
        for (int f = 0; f < 50 && !clients.back()->network.isClient(); ++f)
            pumpAll();
        ASSERT_TRUE(clients.back()->network.isClient());
    }
    // Both clients are connected before the level loads, so the server has two reports to wait
    // for.
    scriptLoadingScreenManager::LoadThrough(local.engine, SceneNames::IN_GAME);
    ASSERT_TRUE(runUntilScene(local, SceneNames::IN_GAME, 100));
    local.engine.runFrames(10, 0.02f);
    ASSERT_FALSE(controller()->m_gameIsOn);  // nobody reported yet

    // The first client reports through the controller's view (as its own controller would).
    engine::GameObject& reporter = clients[0]->engine.createObject("GameController");
    auto& view = reporter.addComponent<engine::NetworkView>();
    // The call is addressed by view id, so this bare object has to carry the id of the server's
    // controller.
    view.setViewId(scriptGameController::VIEW_ID);
    // The client sends its own player id as text, which tells the server who has reported.
    view.rpc("RPCAClientIsReady", engine::RpcMode::Server, clients[0]->network.player().toString());
    for (int f = 0; f < 10; ++f)
        pumpAll();
    EXPECT_FALSE(controller()->m_gameIsOn);  // the second is still loading

    clients[1]->network.disconnect();
    // The engine is not stepped from here on; polling alone has to start the game once the only
    // client still owing a report is gone.
    for (int f = 0; f < 20 && !controller()->m_gameIsOn; ++f)
        pumpAll();
    EXPECT_TRUE(controller()->m_gameIsOn);
}

}  // namespace
