// The match controller on a server, with a client that speaks for others: what the server
// refuses, what it takes, and the server's own ship going out to the client as a replicated
// creation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../support/match_globals.h"
#include "common/script_network_id.h"
#include "core/network_body_sync.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/net/network_view.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "ships/script_rocket_ship.h"

namespace {

const char* kTinyLevel = "cam;0;0;1600;gra;20;a1+;0;0;0;";
constexpr int kPort = 25031;

// What reaches the client's stand-in for the match controller.
class Heard : public engine::NetworkBehaviour {
public:
    std::vector<engine::NetArgs> creations;
    void awake() override {
        registerRpc("RPCCreateObject",
                    [this](const engine::NetArgs& a, const engine::RpcInfo&) { creations.push_back(a); });
    }
};

class MatchCalls : public testing::Test {
protected:
    void SetUp() override {
        resetMatchGlobals();
        server.provideService(serverNet);
        scenes::registerScenes(server);
        client.provideService(clientNet);
    }
    void TearDown() override { resetMatchGlobals(); }

    static engine::NetworkConfig config() {
        engine::NetworkConfig c;
        c.clock = [] { return 0.0; };
        return c;
    }
    void pump(int frames) {
        for (int f = 0; f < frames; ++f) {
            serverNet.poll();
            clientNet.poll();
            server.tick(0.02f);
            client.tick(0.02f);
        }
    }
    const scriptRemotePlayer& entry(const char* id) { return *scriptMatchData::GetPlayerWithID(id, 0); }

    engine::InProcessHub hub{[] { return 0.0; }};
    std::unique_ptr<engine::InProcessTransport> serverTransport = hub.createTransport();
    std::unique_ptr<engine::InProcessTransport> clientTransport = hub.createTransport();
    engine::Network serverNet{*serverTransport, config()};
    engine::Network clientNet{*clientTransport, config()};
    engine::Engine server{1};
    engine::Engine client{2};
};

TEST_F(MatchCalls, TheServerTakesAClientsCallsOnlyForItselfAndSendsItsShipOut) {
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    scriptMatchData::sm_levels = {5, 0, 0};
    scriptMatchData::sm_levelData = {kTinyLevel, "", ""};
    scriptMatchData::sm_scoreTarget = 0;
    scriptMatchData::sm_timeLimitM = 0;
    ASSERT_TRUE(scriptMatchData::InitMatch(true));
    scriptMatchData::AddRemotePlayer("HOST", "", "0", 0, 0, 0, 0, 0, 0xFF0000);
    scriptMatchData::AddRemotePlayer("GUEST", "", "1", 0, 0, 0, 0, 0, 0x00FF00);
    ASSERT_EQ(serverNet.initializeServer(4, kPort), engine::ConnectionError::None);
    ASSERT_EQ(clientNet.connect("127.0.0.1", kPort), engine::ConnectionError::None);
    for (int f = 0; f < 50 && !clientNet.isClient(); ++f)
        pump(1);
    ASSERT_TRUE(clientNet.isClient());
    scriptLoadingScreenManager::LoadThrough(server, SceneNames::IN_GAME);
    for (int f = 0; f < 100 && server.sceneName() != SceneNames::IN_GAME; ++f)
        pump(1);
    ASSERT_EQ(server.sceneName(), SceneNames::IN_GAME);

    // The client's stand-in for its controller, on the controller's scene view.
    engine::GameObject& stand = client.createObject("GameController");
    auto& view = stand.addComponent<engine::NetworkView>();
    ASSERT_TRUE(view.setViewId(scriptGameController::VIEW_ID));
    Heard& heard = stand.addComponent<Heard>();

    view.rpc("RPCLoadLevel", engine::RpcMode::All, int32_t{0});  // only the server starts a level
    view.rpc("RPCAClientIsReady", engine::RpcMode::Server, std::string("0"));  // ready for the host
    pump(10);
    EXPECT_FALSE(scriptGameController::sm_this->m_gameIsOn);

    view.rpc("RPCAClientIsReady", engine::RpcMode::Server, std::string("1"));
    pump(10);
    ASSERT_TRUE(scriptGameController::sm_this->m_gameIsOn);

    // The host's ship: made through the replicated creation, flown by its state.
    ASSERT_FALSE(heard.creations.empty());
    const engine::NetArgs& ship = heard.creations.front();
    EXPECT_EQ(std::get<int32_t>(ship[0]), scriptNetworkID::TYPE_ROCKETSHIP);
    EXPECT_EQ(std::get<std::string>(ship[8]), "0");
    EXPECT_EQ(std::get<engine::NetworkViewId>(ship[7]).owner, engine::kServerPlayer);
    ASSERT_FALSE(scriptRocketShip::sm_instances.empty());
    engine::GameObject& own = scriptRocketShip::sm_instances.front()->gameObject();
    ASSERT_NE(own.getComponent<NetworkBodySync>(), nullptr);
    EXPECT_TRUE(own.getComponent<engine::NetworkView>()->isMine());
    EXPECT_TRUE(own.getComponent<engine::NetworkView>()->stateSynchronized());

    // A death is reported by the dead ship's own device.
    view.rpc("RPCAddKill", engine::RpcMode::All, std::string("0"), int32_t{0}, std::string("1"), int32_t{0});
    pump(5);
    EXPECT_EQ(entry("1").m_kills, 0);
    EXPECT_EQ(entry("0").m_deaths, 0);
    view.rpc("RPCAddKill", engine::RpcMode::All, std::string("1"), int32_t{0}, std::string("0"), int32_t{0});
    pump(5);
    EXPECT_EQ(entry("0").m_kills, 1);
    EXPECT_EQ(entry("1").m_deaths, 1);
    EXPECT_EQ(serverNet.stats().refusedCalls, 3u);
}

}  // namespace
