// The network manager against a community server in this process on 127.0.0.1: server lists
// at start-up, the connectivity verdict, hosting with registration, the "N/A" re-registration,
// the refresh rate and the joinable-match filter.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/http/http_client.h"
#include "engine/net/connection_tester.h"
#include "engine/net/enet_transport.h"
#include "engine/net/master_server_client.h"
#include "engine/net/network.h"
#include "engine/net/udp_socket.h"
#include "engine/prefs/preference_store.h"
#include "master/master_log.h"
#include "master/master_server.h"
#include "net/script_network_manager.h"
#include "net/script_test_server.h"

namespace {

using NM = scriptNetworkManager;
using Status = engine::ConnectionTesterStatus;

// Binding to port 0 makes the system choose the port, which is then read back from the socket. The
// check is an EXPECT because GoogleTest's ASSERT macros return without a value and cannot be used
// in a function that returns int.
int freePort() {
    engine::UdpSocket s;
    std::string error;
    EXPECT_TRUE(s.open("127.0.0.1", 0, error));
    return s.boundPort();
}

// The manager and the saved settings live in statics, which outlast any fixture. Tests clear them
// before and after themselves so that none depends on what ran earlier.
void resetAll() {
    NM::ResetStatics();
    scriptSaveGameManager::ResetStatics();
    scriptMatchData::sm_matchName.clear();
}

// Runs a real community server and an engine with the four services the manager uses. The manager
// itself is not created here: a test calls startManager() once it has changed the statics it wants
// read at start-up.
class NetworkManagerTest : public testing::Test {
protected:
    // SetUp calls this after filling in the defaults and before building the server, so a derived
    // fixture can change timings. The call comes from SetUp, not from a constructor, so the
    // override is the one reached.
    virtual void adjust(master::MasterConfig&) {}
    void SetUp() override {
        resetAll();
        master::SetLogEnabled(false);
        master::MasterConfig c;
        c.listenAddress = "127.0.0.1";
        // With port 0 the system chooses, so the real numbers are known only after start() and are
        // read through httpPort() and udpPort().
        c.httpPort = 0;
        c.udpPort = 0;
        c.requestsPerSecond = 0;
        c.probeTimeoutSeconds = 0.5;
        // There is no country table at this path; the tests expect the country code "00".
        c.geoipFile = "/nonexistent";
        c.dbFile = ":memory:";
        adjust(c);
        m_master = std::make_unique<master::MasterServer>(c);
        std::string error;
        ASSERT_TRUE(m_master->start(error)) << error;
        // This must follow start(), since the port was left to the system. It also has to be in
        // place before startManager(), which begins the request for the server list.
        NM::sm_communityServer = "127.0.0.1:" + std::to_string(m_master->httpPort());
        scriptSaveGameManager::sm_matchPort = freePort();

        m_engine.provideService(m_http);
        m_engine.provideService(m_network);
        m_engine.provideService(m_masterClient);
        m_engine.provideService(m_tester);
    }
    // GoogleTest runs this even when an assertion ended the test early, so a test may leave its
    // host running. The client side lets go while the server is still up, and the statics are
    // cleared last.
    void TearDown() override {
        m_network.disconnect();
        m_masterClient.unregisterHost();
        m_master->stop();
        resetAll();
    }
    // The one frame lets the engine take up the new component before the test calls the manager's
    // static methods.
    void startManager() {
        m_engine.createObject("networkManager").addComponent<NM>();
        frame();
    }
    // HTTP answers and network events are collected before the tick, so the components see in this
    // frame what has already arrived.
    void frame() {
        m_http.poll();
        m_network.poll();
        // The engine is told that 1/60 s passed however long the frame really took. As runUntil
        // sleeps only 2 ms per frame, game time can run up to about eight times as fast as real
        // time.
        m_engine.tick(1.0f / 60.0f);
    }
    // Frames (of real time too) until the condition holds or five seconds pass.
    bool runUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is asked before the deadline, so one that already holds returns true
        // without running another frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Reads the registry inside the server instead of asking over HTTP. It therefore shows "N/A"
    // records too, which the manager's own list leaves out.
    std::vector<master::HostRecord> registered() {
        return m_master->registry().list(std::string(NM::ROVOD_GAME_NAME));
    }

    // Members are built in this order and destroyed in reverse. The transport must precede the
    // network that takes it, and the HTTP client must precede the master client; the engine comes
    // last, so it goes first, before the services given to it.
    std::unique_ptr<master::MasterServer> m_master;
    engine::HttpClient m_http;
    engine::EnetTransport m_transport{engine::EnetTransportSettings{"127.0.0.1"}};
    engine::Network m_network{m_transport};
    engine::MasterServerClient m_masterClient{m_http};
    engine::ConnectionTester m_tester;
    engine::Engine m_engine;
};

// Follows start-up in stages: the list arrives, its server is handed to the master client and the
// tester, and only then does the connection test end with a verdict.
TEST_F(NetworkManagerTest, StartUpTakesTheServerListAndReachesAVerdict) {
    startManager();
    ASSERT_TRUE(runUntil([] { return NM::sm_mmRequestGot; }));
    // Waits for the port from the list to reach the master client, which shows that the answer was
    // applied and not merely received. The hosting tests wait for the same thing before they
    // register.
    ASSERT_TRUE(runUntil([&] { return m_masterClient.port() == m_master->httpPort(); }));
    ASSERT_EQ(NM::sm_systemMatchMakingServers.size(), 1u);
    EXPECT_EQ(NM::ROVOD_sm_countryCode, "00");
    EXPECT_EQ(NM::ROVOD_sm_operatingSystem, "ANDROID");
    EXPECT_EQ(scriptSaveGameManager::sm_systemMatchMakingServerList[0], "Community server");
    EXPECT_EQ(m_tester.facilitatorPort(), m_master->udpPort());
    ASSERT_TRUE(runUntil([] { return NM::sm_doneTesting; })) << NM::sm_testMessage;
    // Client and server share the loopback address with no NAT between them, so the probe gets
    // through and NAT stays off.
    EXPECT_EQ(NM::sm_testMessage, "Directly connectable public IP address.");
    EXPECT_FALSE(NM::sm_useNat);
}

// The address is replaced before the manager starts, so its request goes to a port picked by
// freePort(). sm_mmRequestGot has to become true on failure as well, or whatever waits for it
// would wait forever; the list stays empty and the country is "00".
TEST_F(NetworkManagerTest, UnreachableListServerStillLetsTheFirstSceneGoOn) {
    NM::sm_communityServer = "127.0.0.1:" + std::to_string(freePort());
    startManager();
    ASSERT_TRUE(runUntil([] { return NM::sm_mmRequestGot; }));
    EXPECT_TRUE(NM::sm_systemMatchMakingServers.empty());
    EXPECT_EQ(NM::ROVOD_sm_countryCode, "00");
}

// Follows one host through its whole listing. Each stage waits on the server's registry or on a
// count of lists received, because registrations and lists travel over HTTP and need several
// frames.
TEST_F(NetworkManagerTest, HostIsListedHiddenUnderNAAndGoneAfterDisconnect) {
    startManager();
    ASSERT_TRUE(runUntil([&] { return m_masterClient.port() == m_master->httpPort(); }));
    ASSERT_EQ(NM::ROVOD_StartServer(true, 4, "", "Ann (3)"), engine::ConnectionError::None);
    EXPECT_EQ(scriptMatchData::sm_matchName, "???");
    // The limit of 4 counts the host, who needs no connection, so 4 - 1 = 3 remain for clients.
    EXPECT_EQ(m_network.maxConnections(), 3);
    ASSERT_TRUE(runUntil([&] { return registered().size() == 1; })) << m_masterClient.lastError();
    EXPECT_EQ(registered()[0].name, "???");
    EXPECT_EQ(registered()[0].port, NM::ROVOD_sm_serverPort);
    // The comment packs five fields joined by ^. The first is the player's name, the second the
    // country and the fourth the system; a Y in the third keeps a match out of the joinable list,
    // as JoinableFilter shows.
    EXPECT_EQ(registered()[0].comment, "Ann (3)^00^N^ANDROID^N");

    NM::ROVOD_Refresh(true);
    // Waiting for the count of lists, not for a list that is not empty, makes sure that the answer
    // to this very request is looked at. The second refresh below waits for 2 for the same reason.
    ASSERT_TRUE(runUntil([&] { return m_masterClient.listsReceived() == 1; }));
    std::vector<engine::HostData> games = NM::ROVOD_GetGamesList();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].gameName, "???");
    EXPECT_EQ(games[0].connectedPlayers, 1);
    EXPECT_EQ(games[0].playerLimit, 4);
    EXPECT_EQ(NM::ROVOD_GetCleanPlayerName(games[0].comment), "Ann (3)");

    // The lobby starts the match: still registered, but under "N/A", which no list shows.
    NM::ROVOD_EndBroadcastingGame();
    // The size must stay 1: the new name takes the place of the old record and does not add a
    // second one.
    ASSERT_TRUE(runUntil([&] { return registered().size() == 1 && registered()[0].name == "N/A"; }));
    NM::ROVOD_Refresh(true);
    ASSERT_TRUE(runUntil([&] { return m_masterClient.listsReceived() == 2; }));
    // The client did receive the "N/A" record, so it is the manager's own filter that hides it,
    // not the server.
    EXPECT_EQ(m_masterClient.pollHostList().size(), 1u);
    EXPECT_TRUE(NM::ROVOD_GetGamesList().empty());

    NM::ROVOD_Disconnect();
    // The connection ends at once, while the removal from the registry is a request to the server
    // and needs frames to arrive.
    EXPECT_FALSE(m_network.isServer());
    ASSERT_TRUE(runUntil([&] { return registered().empty(); }));
}

// The host is started without registration, so the test need not wait for the master client.
// Asking for index 0 in System mode names the pair already in use and the server survives; index 1
// in Personal mode differs and ends it.
TEST_F(NetworkManagerTest, ReInitWithTheCurrentPairOnlyClearsTheHostList) {
    startManager();
    ASSERT_EQ(NM::ROVOD_StartServer(false, 2, "m", "Ann (0)"), engine::ConnectionError::None);
    NM::ROVOD_ReInitNetwork(0, NM::ServerMode::System);
    frame();
    EXPECT_TRUE(m_network.isServer());
    NM::ROVOD_ReInitNetwork(1, NM::ServerMode::Personal);
    frame();
    EXPECT_FALSE(m_network.isServer());  // a new selection ends the connection
    EXPECT_EQ(NM::sm_currentMatchMakingServerIndex, 1);
    EXPECT_EQ(NM::sm_currentServerMode, NM::ServerMode::Personal);
}

TEST_F(NetworkManagerTest, RefreshKeepsItsRateUnlessForced) {
    float now = 0.0f;
    // The manager's clock is replaced by one that reads the local variable, so the test moves time
    // by assigning to now and needs no waiting.
    NM::sm_realTimeSinceStartup = [&] { return now; };
    startManager();
    NM::ROVOD_Refresh(false);  // the first one goes at once
    EXPECT_EQ(NM::sm_lastHostListRequest, 0.0f);
    now = 3.0f;
    NM::ROVOD_Refresh(false);
    EXPECT_EQ(NM::sm_lastHostListRequest, 0.0f);
    // The interval is ten seconds with its end included: 9.9 - 0 is still too early, while 10.0 -
    // 0 is enough and moves the stamp to 10.
    now = 9.9f;
    NM::ROVOD_Refresh(false);
    EXPECT_EQ(NM::sm_lastHostListRequest, 0.0f);
    now = 10.0f;
    NM::ROVOD_Refresh(false);
    EXPECT_EQ(NM::sm_lastHostListRequest, 10.0f);
    now = 11.0f;
    // Only one second has passed since the last request, but force skips the rate. The stamp moves
    // to 11 here too.
    NM::ROVOD_Refresh(true);
    EXPECT_EQ(NM::sm_lastHostListRequest, 11.0f);
}

// No manager is started. The component alone puts the network into the server role with room for
// zero connections, and destroying its object ends that role by the next frame.
TEST_F(NetworkManagerTest, TestServerServesWithoutOpeningAPort) {
    engine::GameObject& o = m_engine.createObject("testServer");
    o.addComponent<scriptTestServer>();
    frame();
    EXPECT_TRUE(m_network.isServer());
    EXPECT_EQ(m_network.maxConnections(), 0);
    m_engine.destroy(&o);
    frame();
    EXPECT_FALSE(m_network.isServer());
}

// Heartbeats keep a host listed past the expiry; a host that fell silent and expired comes
// back with its next heartbeat (the server no longer knows it, so it registers again).
class NetworkManagerHeartbeatTest : public NetworkManagerTest {
protected:
    void adjust(master::MasterConfig& c) override {
        // About four heartbeats fit into one expiry time, so a single late one does not drop the
        // host.
        c.heartbeatSeconds = 0.1;
        c.registry.expirySeconds = 0.4;
    }
};

TEST_F(NetworkManagerHeartbeatTest, HeartbeatsKeepTheHostListedAndBringItBack) {
    startManager();
    ASSERT_TRUE(runUntil([&] { return m_masterClient.port() == m_master->httpPort(); }));
    ASSERT_EQ(NM::ROVOD_StartServer(true, 4, "Beat", "Ann (3)"), engine::ConnectionError::None);
    ASSERT_TRUE(runUntil([&] { return registered().size() == 1; })) << m_masterClient.lastError();
    // The id tells a record that was kept alive from one that was registered anew under the same
    // name.
    const uint64_t first = registered()[0].id;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    // Used as a timed wait, so the result is not checked. Frames go on for 1.2 s, three times the
    // expiry, and within runUntil's limit of five seconds.
    runUntil([&] { return std::chrono::steady_clock::now() > until; });
    ASSERT_EQ(registered().size(), 1u);
    EXPECT_EQ(registered()[0].id, first);

    // The host's frames stop (a long stall): it expires.
    const auto silent = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // This loop deliberately does not call frame(): nothing drives the client, no heartbeat goes
    // out, and the record runs out on the server.
    while (!registered().empty() && std::chrono::steady_clock::now() < silent)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(registered().empty());
    ASSERT_TRUE(runUntil([&] { return registered().size() == 1; }));
    // A different id proves that the host registered again; its name came back with it.
    EXPECT_NE(registered()[0].id, first);
    EXPECT_EQ(registered()[0].name, "Beat");
}

// A host flying AI pilots lists them among its players and in its limit: registered, in each
// heartbeat, and under "N/A" once the match is under way; the match is full only when every
// client place is taken.
TEST_F(NetworkManagerHeartbeatTest, AIPilotsOfTheHostCountInTheListedPlayers) {
    const std::string host = engine::kServerPlayer.toString();
    scriptMatchData::ResetPlayerList();
    // All four entries carry the host's id and differ in the index after it. Index 0 is the
    // person, and indexes 1 to 3 are what ROVOD_HostAiPilots counts.
    scriptMatchData::AddRemotePlayer("Ann", "", host, 0, 0, 0, 0, 0.0f, 0xFF0000);
    for (int k = 1; k <= 3; ++k)
        scriptMatchData::AddRemotePlayer("AI " + std::to_string(k), "", host, k, 0, 0, 0, 0.0f, 0x00FF00);
    EXPECT_EQ(NM::ROVOD_HostAiPilots(), 3);

    startManager();
    ASSERT_TRUE(runUntil([&] { return m_masterClient.port() == m_master->httpPort(); }));
    // The 3 asked for here are the host and two clients. The three AI pilots are added to both
    // listed numbers: 1 + 3 = 4 players, and 3 + 3 = 6 as the limit.
    ASSERT_EQ(NM::ROVOD_StartServer(true, 3, "Bots", "Ann (3)"), engine::ConnectionError::None);
    ASSERT_TRUE(runUntil([&] { return registered().size() == 1; })) << m_masterClient.lastError();
    EXPECT_EQ(registered()[0].players, 4);
    EXPECT_EQ(registered()[0].limit, 6);
    NM::ROVOD_Refresh(true);
    ASSERT_TRUE(runUntil([&] { return m_masterClient.listsReceived() == 1; }));
    ASSERT_EQ(NM::ROVOD_GetGamesList().size(), 1u) << "two client places are free";

    // One AI pilot leaves (a person took its place, say): the next heartbeat says so.
    scriptMatchData::GetPlayerList().pop_back();
    // No call announces the change; the count is taken afresh for a heartbeat, so 1 + 2 = 3
    // players appear on the server.
    ASSERT_TRUE(runUntil([&] { return registered().size() == 1 && registered()[0].players == 3; }));

    NM::ROVOD_EndBroadcastingGame();
    ASSERT_TRUE(runUntil([&] { return registered().size() == 1 && registered()[0].name == "N/A"; }));
    EXPECT_EQ(registered()[0].players, 3);
    // The limit follows the AI pilots as well: 3 places plus the 2 pilots left.
    EXPECT_EQ(registered()[0].limit, 5);
    // resetAll() clears only the match name in scriptMatchData itself, so the test empties the
    // player list it filled.
    scriptMatchData::ResetPlayerList();
}

// ---------------------------------------------------------------- without a server

TEST(NetworkManagerSetting, CommunityServerIsASavedSetting) {
    resetAll();
    engine::PreferenceStore store;
    EXPECT_EQ(NM::ROVOD_CommunityServerUrl(), "http://127.0.0.1:23466");
    scriptSaveGameManager::ROVOD_SaveGame(store, false);  // this game's records, with the default
    EXPECT_EQ(store.getString(scriptSaveGameManager::COMMUNITY_SERVER_KEY), "127.0.0.1:23466");
    store.setString(scriptSaveGameManager::COMMUNITY_SERVER_KEY, "198.51.100.9:1234");
    // Loading and taking are two steps. ROVOD_LoadGame reads the store, and
    // ROVOD_TakeCommunityServerSetting then makes the loaded value the one the manager uses.
    scriptSaveGameManager::ROVOD_LoadGame(store);
    NM::ROVOD_TakeCommunityServerSetting();
    EXPECT_EQ(NM::ROVOD_CommunityServerUrl(), "http://198.51.100.9:1234");
    // A run's own server (the command line's) is not what gets saved.
    NM::sm_communityServer = "127.0.0.1:9";
    scriptSaveGameManager::ROVOD_SaveGame(store, false);
    EXPECT_EQ(store.getString(scriptSaveGameManager::COMMUNITY_SERVER_KEY), "198.51.100.9:1234");
    resetAll();
}

// Calls the handler directly, with no server or engine. The old entry and the raised
// sm_networkInit are there so that a wrongly applied answer would show.
TEST(NetworkManagerAnswer, AnswersChangeTheListOrNothing) {
    resetAll();
    NM::sm_systemMatchMakingServers = {{"Old", "h", 1, "h", 2}};
    NM::sm_networkInit = true;
    // The text has no "!", so it is not a list: the old servers stay and no new set-up is asked
    // for. The request still counts as finished, which is what the first scene waits for.
    NM::ROVOD_HandleServerListAnswer(false, "<html>busy</html>");
    EXPECT_EQ(NM::sm_systemMatchMakingServers.size(), 1u);
    EXPECT_TRUE(NM::sm_networkInit);
    EXPECT_TRUE(NM::sm_mmRequestGot);
    NM::ROVOD_HandleServerListAnswer(true, "");
    EXPECT_EQ(NM::sm_systemMatchMakingServers.size(), 1u);
    // A valid answer that names no servers does replace the list, with an empty one. It also sets
    // the country and lowers sm_networkInit.
    NM::ROVOD_HandleServerListAnswer(false, "FI!");
    EXPECT_TRUE(NM::sm_systemMatchMakingServers.empty());
    EXPECT_EQ(NM::ROVOD_sm_countryCode, "FI");
    EXPECT_FALSE(NM::sm_networkInit);
    resetAll();
}

// One row of the verdict table: a test result and the state the manager must be in after it.
struct VerdictCase {
    const char* name;
    Status result;
    const char* message;
    bool done;
    bool useNat;
    // Whether a countdown to another test must be running, that is, whether sm_hardResetTimerS is
    // above zero.
    bool reTest;
};

class Verdicts : public testing::TestWithParam<VerdictCase> {};

// The statics are fresh and the probe is empty, so only results that need no second probe belong
// in the table. A blocked port does call the probe and has its own test below.
TEST_P(Verdicts, Table) {
    resetAll();
    const VerdictCase& c = GetParam();
    NM::ROVOD_ApplyTestResult(c.result, 0.0f, {});
    EXPECT_EQ(NM::sm_testMessage, c.message);
    EXPECT_EQ(NM::sm_doneTesting, c.done);
    EXPECT_EQ(NM::sm_useNat, c.useNat);
    EXPECT_EQ(NM::sm_hardResetTimerS > 0.0f, c.reTest);
    resetAll();
}

// The flags are independent. Error is done and still schedules a re-test, NoServer schedules one
// without being done, and Undetermined and Private do neither, leaving the test open. The three
// NAT results that finish are the only ones that turn NAT on. The names become part of the test
// names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    All, Verdicts,
    testing::Values(
        VerdictCase{"Error", Status::Error,
                    "Problem determining NAT capabilities. Restarting connection test...", true, false, true},
        VerdictCase{"Undetermined", Status::Undetermined,
                    "Undetermined NAT capabilities. Please wait. Testing more...", false, false, false},
        VerdictCase{"Private", Status::PrivateIPNoNATPunchthrough,
                    "Error in test routine, got PrivateIPNoNATPunchthrough", false, false, false},
        VerdictCase{"Connectable", Status::PublicIPIsConnectable, "Directly connectable public IP address.",
                    true, false, false},
        VerdictCase{"NoServer", Status::PublicIPNoServerStarted,
                    "Public IP address but server not initialized. Restarting connection test...", false,
                    false, true},
        VerdictCase{"PortRestricted", Status::LimitedNATPunchthroughPortRestricted,
                    "Limited NAT punchthrough. Cannot connect to all NAT servers.", true, true, false},
        VerdictCase{
            "Symmetric", Status::LimitedNATPunchthroughSymmetric,
            "Limited NAT punchthrough. Cannot connect to all NAT servers. Running a server is ill adviced as "
            "not all can connect.",
            true, true, false},
        VerdictCase{"FullCone", Status::NATpunchthroughFullCone,
                    "NAT punchthrough capable. Can communicate with all servers and clients. Enabling NAT "
                    "punchthrough.",
                    true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is fed in at chosen times. The first call, at 1.0, starts the wait and asks for one
// NAT probe; at 6.0 only 5 s have passed; at 11.5 it is 10.5 s, past the limit, so the test ends
// with NAT on.
TEST(NetworkManagerVerdict, BlockedPortThatPersistsEndsWithNatAfterTenSeconds) {
    resetAll();
    int natProbes = 0;
    const auto natOnly = [&] {
        ++natProbes;
        // Leaves the question open, so that the end of the test can come only from the time limit
        // and not from the probe.
        return Status::Undetermined;
    };
    NM::ROVOD_ApplyTestResult(Status::PublicIPPortBlocked, 1.0f, natOnly);
    EXPECT_EQ(NM::sm_testMessage,
              "Non-connectble public IP address (port 25002 blocked), running a server is impossible.");
    EXPECT_TRUE(NM::sm_probingPublicIP);
    EXPECT_EQ(natProbes, 1);
    NM::ROVOD_ApplyTestResult(Status::PublicIPPortBlocked, 6.0f, natOnly);
    EXPECT_FALSE(NM::sm_doneTesting);
    NM::ROVOD_ApplyTestResult(Status::PublicIPPortBlocked, 11.5f, natOnly);
    EXPECT_TRUE(NM::sm_doneTesting);
    EXPECT_TRUE(NM::sm_useNat);
    // The calls at 6.0 and 11.5 must not start further probes while the first wait is on.
    EXPECT_EQ(natProbes, 1);
    resetAll();
}

// If each error set the countdown anew, errors that keep coming would put the re-test off without
// end. The value must be exactly the 1.0 set before the call.
TEST(NetworkManagerVerdict, RunningReTestCountdownIsNotRestarted) {
    resetAll();
    NM::sm_hardResetTimerS = 1.0f;
    NM::ROVOD_ApplyTestResult(Status::Error, 0.0f, {});
    EXPECT_EQ(NM::sm_hardResetTimerS, 1.0f);
    resetAll();
}

TEST(NetworkManagerMatches, JoinableFilter) {
    resetAll();
    const auto host = [](const char* name, int players, int limit, const char* comment) {
        engine::HostData h;
        h.gameName = name;
        h.connectedPlayers = players;
        h.playerLimit = limit;
        h.comment = comment;
        return h;
    };
    // Only the first and last pass, in their given order. "Full" has no place left, "Odd" has
    // three comment fields where five are needed, and "Closed" has Y in its third field. "N/A"
    // fails by its name, and its comment lacks the fields too. "B" is taken because 3 of 4 leaves
    // one place.
    const std::vector<engine::HostData> list = {host("A", 1, 4, "Ann (1)^FI^N^ANDROID^N"),
                                                host("Full", 4, 4, "Bo (1)^FI^N^ANDROID^N"),
                                                host("N/A", 1, 4, "N/A"),
                                                host("Odd", 1, 4, "Cy (1)^FI^N"),
                                                host("Closed", 1, 4, "Di (1)^FI^Y^ANDROID^N"),
                                                host("B", 3, 4, "Ed (1)^00^N^ANDROID^N")};
    std::vector<std::string> names;
    for (const auto& h : NM::ROVOD_JoinableMatches(list))
        names.push_back(h.gameName);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
    resetAll();
}

}  // namespace
