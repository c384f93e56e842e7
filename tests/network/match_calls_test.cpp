// The match controller on a server, with a client that speaks for others: what the server
// refuses, what it takes, and the server's own ship going out to the client as a replicated
// creation; and the server's land pieces for a client that joins the level late or asks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ships/match_level.h"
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
#include "weapons/script_bullet.h"
#include "world/terrain_snapshot.h"

namespace {

const char* kTinyLevel = "cam;0;0;1600;gra;20;a1+;0;0;0;";
constexpr int kPort = 25031;

// What reaches the client's stand-in for the match controller.
class Heard : public engine::NetworkBehaviour {
public:
    std::vector<engine::NetArgs> creations;
    void awake() override {
        // Arguments are kept as they came, so the test can check them by position.
        registerRpc("RPCCreateObject",
                    [this](const engine::NetArgs& a, const engine::RpcInfo&) { creations.push_back(a); });
    }
};

// What reaches a client's stand-in of the terrain calls.
class HeardTerrain : public engine::NetworkBehaviour {
public:
    std::vector<int32_t> levelsLoaded;
    std::vector<engine::NetArgs> pieces;
    void awake() override {
        registerRpc("RPCLoadLevel", [this](const engine::NetArgs& a, const engine::RpcInfo&) {
            // Argument 0 is the level's index. std::get throws if the server sent another type, so
            // a changed signature does not pass unnoticed.
            levelsLoaded.push_back(std::get<int32_t>(a.at(0)));
        });
        registerRpc("RPCTerrainPieces",
                    [this](const engine::NetArgs& a, const engine::RpcInfo&) { pieces.push_back(a); });
        // The call has a receiver here but leaves no record, as these tests do not look at it.
        registerRpc("RPCTerrainCheck", [](const engine::NetArgs&, const engine::RpcInfo&) {});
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
        // The networks' clock stands still, like the hub's, so results do not depend on how fast
        // the test runs.
        c.clock = [] { return 0.0; };
        return c;
    }
    // Both networks are polled before either engine ticks. Each frame is 0.02 s of game time, so
    // pump(10) covers 0.2 s.
    void pump(int frames) {
        for (int f = 0; f < frames; ++f) {
            serverNet.poll();
            clientNet.poll();
            server.tick(0.02f);
            client.tick(0.02f);
        }
    }
    // The result is dereferenced unchecked: the player must have been added under this id with
    // index 0.
    const scriptRemotePlayer& entry(const char* id) { return *scriptMatchData::GetPlayerWithID(id, 0); }

    // The order matters: the hub makes the transports, and each network holds on to its transport.
    // Destruction runs the other way round.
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
    // The ids are the network's player numbers as text: "0" is the server and "1" the first client
    // to connect.
    scriptMatchData::AddRemotePlayer("HOST", "", "0", 0, 0, 0, 0, 0, 0xFF0000);
    scriptMatchData::AddRemotePlayer("GUEST", "", "1", 0, 0, 0, 0, 0, 0x00FF00);
    ASSERT_EQ(serverNet.initializeServer(4, kPort), engine::ConnectionError::None);
    ASSERT_EQ(clientNet.connect("127.0.0.1", kPort), engine::ConnectionError::None);
    // Waits at most 50 frames and stops once connected; the assertion after it turns a connection
    // that never came into a failure.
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
    // Both calls were refused: a client may not start a level, and player 1 may not say that
    // player 0 is ready.
    EXPECT_FALSE(scriptGameController::sm_this->m_gameIsOn);

    // The same call with the sender's own id is taken, and the match begins.
    view.rpc("RPCAClientIsReady", engine::RpcMode::Server, std::string("1"));
    pump(10);
    ASSERT_TRUE(scriptGameController::sm_this->m_gameIsOn);

    // The host's ship: made through the replicated creation, flown by its state.
    ASSERT_FALSE(heard.creations.empty());
    // In the creation's arguments, 0 is the object type, 7 the network view id and 8 the owning
    // player's id.
    const engine::NetArgs& ship = heard.creations.front();
    EXPECT_EQ(std::get<int32_t>(ship[0]), scriptNetworkID::TYPE_ROCKETSHIP);
    EXPECT_EQ(std::get<std::string>(ship[8]), "0");
    // The view belongs to the server, so the ship's state comes from there and the client only
    // follows it.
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
    // Now player 1 reports its own death, which is taken: a kill for 0 and a death for 1.
    view.rpc("RPCAddKill", engine::RpcMode::All, std::string("1"), int32_t{0}, std::string("0"), int32_t{0});
    pump(5);
    EXPECT_EQ(entry("0").m_kills, 1);
    EXPECT_EQ(entry("1").m_deaths, 1);
    // The three are the level start, the ready call for player 0 and the first kill report.
    EXPECT_EQ(serverNet.stats().refusedCalls, 3u);
}

// Three peers take part: the server, a client there from the start, and one that connects after
// the land has been cut. Both clients must end up with the server's pieces, but by different ways.
TEST_F(MatchCalls, TheServerHandsItsLandPiecesToALateClientAndNowAndThenToOneThatAsks) {
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    scriptMatchData::sm_levels = {5, 0, 0};
    scriptMatchData::sm_levelData = {kShipsTestLevel, "", ""};
    scriptMatchData::sm_scoreTarget = 0;
    scriptMatchData::sm_timeLimitM = 0;
    ASSERT_TRUE(scriptMatchData::InitMatch(true));
    scriptMatchData::AddRemotePlayer("HOST", "", "0", 0, 0, 0, 0, 0, 0xFF0000);
    ASSERT_EQ(serverNet.initializeServer(4, kPort + 1), engine::ConnectionError::None);
    // A third peer on the same hub. pump() does not know it, so this test uses pumpAll, which
    // polls and ticks it after the other two.
    std::unique_ptr<engine::InProcessTransport> lateTransport = hub.createTransport();
    engine::Network lateNet{*lateTransport, config()};
    engine::Engine late{3};
    late.provideService(lateNet);
    const auto pumpAll = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            pump(1);
            lateNet.poll();
            late.tick(0.02f);
        }
    };
    ASSERT_EQ(clientNet.connect("127.0.0.1", kPort + 1), engine::ConnectionError::None);
    for (int f = 0; f < 50 && !clientNet.isClient(); ++f)
        pumpAll(1);
    scriptLoadingScreenManager::LoadThrough(server, SceneNames::IN_GAME);
    for (int f = 0; f < 100 && server.sceneName() != SceneNames::IN_GAME; ++f)
        pumpAll(1);
    // The view comes first and takes the controller's id; HeardTerrain then sits on the same
    // object and sends through it.
    const auto standIn = [](engine::Engine& e) -> HeardTerrain& {
        engine::GameObject& o = e.createObject("GameController");
        o.addComponent<engine::NetworkView>().setViewId(scriptGameController::VIEW_ID);
        return o.addComponent<HeardTerrain>();
    };
    HeardTerrain& early = standIn(client);
    early.networkView()->rpc("RPCAClientIsReady", engine::RpcMode::Server, std::string("1"));
    pumpAll(10);
    ASSERT_TRUE(scriptGameController::sm_this->m_gameIsOn);
    // Exactly one start, for index 0, after the client reported itself ready.
    EXPECT_EQ(early.levelsLoaded, std::vector<int32_t>{0});

    // The level is played for a while: the floor gets a hole.
    scriptGameController::sm_this->ROVOD_HandleExplosion("0", 0, 1000.0f, -420.0f, 80.0f, true,
                                                         scriptBullet::TYPE_BIG_ROCKET);
    // Taken after the explosion, so it holds the cut floor. No more cuts follow, and both clients'
    // pieces are compared with this one snapshot.
    const std::vector<TerrainPieceData> now = TerrainSnapshot::Collect(server);
    // Checks the header of a terrain call and unpacks its bytes. The checks are EXPECTs because
    // the lambda has to return a value; after a failed decode, the comparison in the caller shows
    // the difference.
    const auto heldPieces = [](const engine::NetArgs& call) {
        std::vector<TerrainPieceData> p;
        std::string why;
        EXPECT_EQ(std::get<int32_t>(call.at(0)), 1);  // cuts so far
        EXPECT_EQ(std::get<int32_t>(call.at(1)), 0);  // the first part
        EXPECT_EQ(std::get<int32_t>(call.at(2)), 1);  // of one
        EXPECT_TRUE(TerrainSnapshot::Decode(std::get<engine::Bytes>(call.at(3)), p, why)) << why;
        return p;
    };

    // A client that is ready while the level runs starts it now, with the terrain as it is.
    ASSERT_EQ(lateNet.connect("127.0.0.1", kPort + 1), engine::ConnectionError::None);
    for (int f = 0; f < 50 && !lateNet.isClient(); ++f)
        pumpAll(1);
    HeardTerrain& joiner = standIn(late);
    // The second client to connect is player 2, and it may report only itself as ready.
    joiner.networkView()->rpc("RPCAClientIsReady", engine::RpcMode::Server, std::string("2"));
    pumpAll(10);
    EXPECT_EQ(joiner.levelsLoaded, std::vector<int32_t>{0});
    // The pieces came without the joiner asking: being ready during a running level is enough.
    ASSERT_EQ(joiner.pieces.size(), 1u);
    EXPECT_EQ(heldPieces(joiner.pieces[0]), now);
    EXPECT_EQ(early.levelsLoaded.size(), 1u);  // the others play on
    EXPECT_TRUE(early.pieces.empty());

    // A client that asks gets them, but not again and again.
    early.networkView()->rpc("RPCTerrainRequest", engine::RpcMode::Server);
    pumpAll(5);
    // This second request comes only 5 frames, or 0.1 s of game time, after the first. It gets no
    // answer, which is why one set of pieces is expected below and not two.
    early.networkView()->rpc("RPCTerrainRequest", engine::RpcMode::Server);
    pumpAll(5);
    ASSERT_EQ(early.pieces.size(), 1u);
    EXPECT_EQ(heldPieces(early.pieces[0]), now);
}

}  // namespace
