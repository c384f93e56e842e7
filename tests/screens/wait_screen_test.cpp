// The lobby with several devices in one process over the in-process transport: the join
// sequence and its announcement, the chat and its cleaning, "GOGO" and the auto-host's
// countdown, the spawn points, the match information, the headless switch, and the calls
// that only the host may make, forged by a client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../engine/input/sdl_event_makers.h"
#include "../support/match_globals.h"
#include "core/match_data_message.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/net/network_view.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "players/script_player_profiles.h"
#include "presentation/script_sfx_manager.h"
#include "scenes/register_scenes.h"
#include "scenes/results_screen.h"
#include "screens/chat_log.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_wait_screen_manager.h"

namespace {

using Lobby = scriptWaitScreenManager;

// What reaches a device's lobby, kept by the device (the lobby goes when the match starts).
struct HeardCalls {
    // The first argument of each RPCStartGame heard, which is the spawn point the host dealt to
    // this device.
    std::vector<int> starts;
    // The identifiers named by the RPCLeftGame calls heard, in order of arrival.
    std::vector<std::string> leftIds;
};
// Sits on the same object as a client's lobby and registers handlers for two of the calls the
// lobby receives. It writes into a list owned by the Device, so a test can still read what arrived
// after the scene and this component are gone.
class Heard : public engine::NetworkBehaviour {
public:
    explicit Heard(HeardCalls& calls) : m_calls(calls) {}
    void awake() override {
        registerRpc("RPCStartGame", [this](const engine::NetArgs& a, const engine::RpcInfo&) {
            // std::get throws if the sender packed another type, so the argument must be exactly
            // an int32_t.
            m_calls.starts.push_back(std::get<int32_t>(a.at(0)));
        });
        registerRpc("RPCLeftGame", [this](const engine::NetArgs& a, const engine::RpcInfo&) {
            // Argument 0 is the pilot's name; the identifier follows it at index 1.
            m_calls.leftIds.push_back(std::get<std::string>(a.at(1)));
        });
    }

private:
    HeardCalls& m_calls;
};

// The one clock for the hub and the networks of the devices. Only pump() and the tests' press
// helpers move it, and it runs on from one test to the next instead of returning to zero.
double gNow = 0.0;

// One simulated device: its own transport, network, engine and input, but the same process. Static
// state such as the match data and WaitScreenState is therefore shared with the other devices, and
// a change made through one of them is seen by the rest.
struct Device {
    explicit Device(engine::InProcessHub& hub, uint64_t seed)
        : transport(hub.createTransport()), net(*transport, config()), e(seed) {
        e.provideService(net);
        e.provideService(input);
        scenes::registerScenes(e);
    }
    // Static because it is called in the constructor's initializer list, while the members are
    // still being built. It makes the network read gNow instead of real time.
    static engine::NetworkConfig config() {
        engine::NetworkConfig c;
        c.clock = [] { return gNow; };
        return c;
    }
    // Null as soon as the device is in another scene, which the tests use as the sign that it
    // left. The lobby dies with its scene, so ask again after pumping rather than keep the
    // pointer.
    Lobby* lobby() { return e.sceneName() == SceneNames::WAIT_SCREEN ? e.findComponent<Lobby>() : nullptr; }
    HeardCalls& heard() { return calls; }
    std::string chat() { return lobby() ? lobby()->Chat().Text() : ""; }
    std::string label(const char* name) {
        engine::GameObject* o = e.find(name);
        return o && o->getComponent<engine::Label>() ? o->getComponent<engine::Label>()->text() : "<none>";
    }

    // Must stay declared before net, which is built from *transport; destruction runs the other
    // way round, so the network goes before the transport it refers to.
    std::unique_ptr<engine::InProcessTransport> transport;
    engine::Network net;
    engine::Engine e;
    engine::Input input;
    HeardCalls calls;
};

// Runs a host and its clients in lockstep by hand. A test opens the host, lets clients join, acts
// on one device, then pumps frames so that the calls can travel. scriptMatchData is static, so
// there is one roster for the whole process, and what a particular device shows has to be read
// from its labels and chat.
class LobbyTest : public testing::Test {
protected:
    static constexpr int kPort = 25400;

    // Settings are written after the reset, which would otherwise undo them, and before InitMatch.
    // The limit of four players is what the "2 of 4" texts and the AI pilot counts below are based
    // on.
    void SetUp() override {
        resetStatics();
        scriptMatchData::sm_levels = {2, 0, 0};
        scriptMatchData::sm_matchName = "CAVE NIGHT";
        scriptMatchData::sm_scoreTarget = 5;
        scriptMatchData::sm_timeLimitM = 5;
        scriptMatchData::sm_maxPlayers = 4;
        scriptMatchData::InitMatch(true);
    }
    // Clients go before their host, and the statics are reset last, when no device is left to use
    // them. Running it twice is harmless, which the forged-calls test needs because it also calls
    // it itself.
    void TearDown() override {
        clients.clear();
        host.reset();
        resetStatics();
    }
    static void resetStatics() {
        resetMatchGlobals();
        WaitScreenState::ResetStatics();
        scriptPlayerProfiles::ResetStatics();
        scriptSFXManager::sm_lightweightMode = false;
    }

    // Advances everything by whole frames of 1/60 s, so 60 frames are one second. Devices run one
    // after another with the host first, so what a client sends during its tick reaches the host
    // in the next frame at the earliest. Allow a few frames for a call and its relay.
    void pump(int frames) {
        for (int f = 0; f < frames; ++f) {
            gNow += 1.0 / 60.0;
            for (Device* d : devices()) {
                d->input.beginFrame();
                d->net.poll();
                d->e.tick(1.0f / 60.0f);
            }
        }
    }
    // Host first, then clients in joining order; pump() relies on this for a fixed order within a
    // frame.
    std::vector<Device*> devices() {
        std::vector<Device*> all;
        if (host)
            all.push_back(host.get());
        for (auto& c : clients)
            all.push_back(c.get());
        return all;
    }

    // The host's lobby, as the host screen opens it; with aiPilot its first pilot is the AI's,
    // which offers auto-hosting, and autoHost ticks it.
    Device& openHost(bool aiPilot = false, bool autoHost = false) {
        // Set before the lobby loads, as the offer to auto-host depends on it.
        PlayTypeSelectionState::sm_profile1AI = aiPilot;
        host = std::make_unique<Device>(hub, 1);
        EXPECT_EQ(host->net.initializeServer(7, kPort), engine::ConnectionError::None);
        // The role is a static shared by the process, so it is set right before this device's
        // load. join() sets it to client in the same way just before its own.
        WaitScreenState::EnterAsHost();
        host->e.loadScene(SceneNames::WAIT_SCREEN);
        pump(2);
        EXPECT_NE(host->lobby(), nullptr);
        // The box can only be ticked once the lobby exists, hence the two frames before it; the
        // two after let the lobby act on it.
        if (autoHost)
            host->lobby()->m_aiHostCheckBox->setValue(true);
        pump(2);
        return *host;
    }
    // A client as the join screen sends it: connect, then the lobby at once.
    Device& join() {
        clients.push_back(std::make_unique<Device>(hub, 10 + clients.size()));
        Device& c = *clients.back();
        EXPECT_EQ(c.net.connect("127.0.0.1", kPort), engine::ConnectionError::None);
        WaitScreenState::EnterAsClient();
        c.e.loadScene(SceneNames::WAIT_SCREEN);
        pump(1);
        // One frame brings the scene up, so the object exists. The listener must be attached
        // before the ten frames that follow, because calls buffered on the server are delivered to
        // a new client during them.
        c.e.find("waitScreenManager")->addComponent<Heard>(c.calls);
        pump(10);
        EXPECT_TRUE(c.net.isClient());
        return c;
    }
    // Counts rows, not occurrences: a row that holds the text twice adds one. A result of 1
    // therefore also proves that the line was not announced twice.
    static int rowsContaining(const ChatLog& chat, const std::string& text) {
        int n = 0;
        for (int i = 0; i < ChatLog::CHAT_ROWS; ++i)
            n += chat.Row(i).find(text) != std::string::npos;
        return n;
    }

    // Declared before the devices, so it is destroyed after them and outlives the transports it
    // made.
    engine::InProcessHub hub{[] { return gNow; }};
    std::unique_ptr<Device> host;
    std::vector<std::unique_ptr<Device>> clients;
};

TEST_F(LobbyTest, AJoiningClientGetsTheMatchAndTheRosterAndTheAutoHostAnnouncesIt) {
    Device& h = openHost(true, true);
    EXPECT_EQ(h.label("labelMatchName"), "CAVE NIGHT");
    Device& a = join();
    // The match data reached the client's labels, the roster has both players.
    EXPECT_EQ(a.label("labelMatchName"), "CAVE NIGHT");
    EXPECT_EQ(a.label("labelTimeLimit"), "5min");
    EXPECT_EQ(a.label("labelLevels"), "1");
    EXPECT_EQ(scriptMatchData::GetPlayerList().size(), 2u);
    // Names stand one to a line, so a line break means that at least two are shown.
    EXPECT_NE(a.label("labelNames").find('\n'), std::string::npos);
    // Two of four: the count and the hint, on the client too.
    for (Device* d : {&h, &a}) {
        EXPECT_EQ(rowsContaining(d->lobby()->Chat(), "2 of 4 players present"), 1) << d->chat();
        EXPECT_EQ(rowsContaining(d->lobby()->Chat(), "Say \"GOGO\" to start right now"), 1) << d->chat();
    }
    EXPECT_FALSE(h.lobby()->m_aiStartMatch);  // the host's own hint does not start it

    // The limit is read when somebody joins: with three of three present the auto-host announces
    // the start instead of the count and the hint.
    scriptMatchData::sm_maxPlayers = 3;  // the next one fills the match
    Device& b = join();
    EXPECT_EQ(rowsContaining(b.lobby()->Chat(), "Ok, let's begin!"), 1) << b.chat();
    EXPECT_EQ(scriptMatchData::GetPlayerList().size(), 3u);
}

TEST_F(LobbyTest, MatchInformationShowsOffForNoTargetAndNoLimit) {
    struct Case {
        int scoreTarget, timeLimitM;
        const char* target;
        const char* limit;
    };
    // Zero and negative targets both read "OFF", and a limit of zero does too; other limits get
    // "min" appended, so 20 becomes "20min".
    for (const Case& c : {Case{0, 0, "OFF", "OFF"}, Case{3, 5, "3", "5min"}, Case{-1, 20, "OFF", "20min"}}) {
        EXPECT_EQ(Lobby::ScoreTargetText(c.scoreTarget), c.target);
        EXPECT_EQ(Lobby::TimeLimitText(c.timeLimitM), c.limit);
    }
    // Changed before the host opens, so the values reach the client's labels by way of the match
    // data.
    scriptMatchData::sm_scoreTarget = 0;
    scriptMatchData::sm_timeLimitM = 0;
    openHost();
    Device& a = join();
    EXPECT_EQ(a.label("labelScoreTarget"), "OFF");
    EXPECT_EQ(a.label("labelTimeLimit"), "OFF");
}

TEST_F(LobbyTest, GogoInAnyCaseStartsTheAutoHostsCountdownOfTenAndFive) {
    Device& h = openHost(true, true);
    Device& a = join();
    // The word stands inside a sentence, in mixed case and followed by a mark: it is searched for
    // in the line, not compared with the whole of it.
    a.lobby()->OnMessageNewChatLine("shall we? gOgO!");
    pump(3);
    EXPECT_TRUE(h.lobby()->m_aiStartMatch);
    EXPECT_EQ(rowsContaining(a.lobby()->Chat(), "Ok, let's begin!"), 1) << a.chat();

    int frames = 0;
    // Ends when the host leaves its lobby. The cap of 780 frames (13 s) keeps a countdown that
    // never ends from hanging the test; the scene check below then fails.
    while (h.lobby() && frames < 60 * 13) {
        pump(1);
        ++frames;
    }
    // The lower bound of 600 frames shows that the match does not start before the announced ten
    // seconds have passed.
    EXPECT_GT(frames, 60 * 10) << "the countdown runs 11 seconds";
    EXPECT_EQ(h.e.sceneName(), SceneNames::LOADING_SCREEN);
    pump(3);
    EXPECT_EQ(a.lobby(), nullptr) << "the client follows its host into the match";
}

TEST_F(LobbyTest, TheCountdownAnnouncesTenThenFive) {
    Device& h = openHost(true, true);
    Device& a = join();
    a.lobby()->OnMessageNewChatLine("GOGO");
    // Each text is added when first seen, since a row stays in the chat for many frames. The order
    // of the list is thus the order of the announcements.
    std::vector<std::string> seen;
    // 12 s is a little more than the countdown of 11.
    for (int f = 0; f < 60 * 12 && a.lobby(); ++f) {
        pump(1);
        // The frame just pumped may have ended the lobby, and the chat below would then be read
        // through a null pointer.
        if (!a.lobby())
            break;
        for (const char* n : {"Match will begin in 10s", "Match will begin in 5s"})
            if (rowsContaining(a.lobby()->Chat(), n) && std::find(seen.begin(), seen.end(), n) == seen.end())
                seen.push_back(n);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Match will begin in 10s", "Match will begin in 5s"}));
    (void)h;
}

// A full roster is not enough for the auto-host's countdown; somebody must also be connected. The
// added pilots carry the host's own identifier with local indices 1 to 3, which makes four with
// the host's pilot at index 0.
TEST_F(LobbyTest, AnAutoHostFullOfItsOwnAiPilotsStartsNothingUntilAClientComes) {
    Device& h = openHost(true, true);
    // The host's AI pilots fill the roster: four of four, and nobody connected.
    for (int i = 1; i < scriptMatchData::sm_maxPlayers; ++i)
        scriptMatchData::AddRemotePlayer("AI " + std::to_string(i), "00", h.net.player().toString(), i, 0, 0, 0,
                                         0.0f, 0);
    // 13 s, longer than a full countdown, so a start would have happened by now.
    pump(60 * 13);
    EXPECT_EQ(h.e.sceneName(), SceneNames::WAIT_SCREEN);
    EXPECT_EQ(rowsContaining(h.lobby()->Chat(), "Match will begin in"), 0) << h.chat();
}

// The box is on offer here, as the first pilot is an AI, but it is not ticked. 12 s of pumping
// would cover the whole countdown if the word had set it off.
TEST_F(LobbyTest, GogoToAHostThatDoesNotAutoHostStartsNothing) {
    Device& h = openHost(true, false);
    Device& a = join();
    a.lobby()->OnMessageNewChatLine("GOGO");
    pump(60 * 12);
    EXPECT_FALSE(h.lobby()->m_aiStartMatch);
    EXPECT_EQ(h.e.sceneName(), SceneNames::WAIT_SCREEN);
    EXPECT_EQ(rowsContaining(a.lobby()->Chat(), "Ok, let's begin!"), 0);
}

TEST_F(LobbyTest, ThePlayButtonGivesEachDeviceItsOwnSpawnPoint) {
    Device& h = openHost();
    for (int i = 0; i < 3; ++i)
        join();
    h.lobby()->ButtonPressed(Lobby::BUTTON_PLAY);
    // Read before pumping: the static belongs to the whole process, and clients entering the match
    // may write their own point into it.
    std::set<int> points{WaitScreenState::sm_spawnPointID};
    pump(5);
    for (auto& c : clients) {
        // An assertion that stops the test, because front() on an empty list is undefined.
        ASSERT_EQ(c->heard().starts.size(), 1u);
        points.insert(c->heard().starts.front());
        EXPECT_EQ(c->lobby(), nullptr);
    }
    // A set drops duplicates, so two devices on one point would leave fewer than four entries.
    EXPECT_EQ(points, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(h.lobby(), nullptr);
}

// The argument is the highest point, not the count: n gives the n + 1 points 0 to n, and 0 gives
// the single point 0. Sorting each result must give back 0, 1, 2 and so on, which shows that no
// point is lost or dealt twice.
TEST_F(LobbyTest, TheSpawnPointShuffleIsAPermutationThatMoves) {
    engine::Random random(3);
    std::set<int> firsts;
    for (int n = 0; n <= 7; ++n)
        for (int round = 0; round < 20; ++round) {
            std::vector<int> p = Lobby::ShuffleSpawnPoints(n, random);
            // Taken before the sort, after which the first entry would always be 0.
            firsts.insert(p.front());
            std::sort(p.begin(), p.end());
            for (int i = 0; i <= n; ++i)
                ASSERT_EQ(p[static_cast<size_t>(i)], i);
        }
    EXPECT_GT(firsts.size(), 4u) << "the host does not always take the same point";
}

TEST_F(LobbyTest, ADepartureIsBufferedForLaterJoinersAndALostHostSendsClientsBack) {
    Device& h = openHost();
    Device& a = join();
    join();
    // Copied, because the device it comes from is destroyed a few lines further down.
    const std::string leaver = a.net.player().toString();
    // The leaver goes away for good (its own screens would share this process's match state).
    a.net.disconnect();
    // Destroys the first client, so the reference a must not be used from here on.
    clients.erase(clients.begin());
    pump(10);
    EXPECT_EQ(scriptMatchData::GetPlayerList().size(), 2u);
    Device& late = join();
    // The departure happened before this client connected, so it can only know of it from the
    // server's buffer. Exactly one entry shows that it was neither lost nor repeated.
    EXPECT_EQ(late.heard().leftIds, std::vector<std::string>{leaver});

    h.net.disconnect();
    pump(10);
    EXPECT_EQ(late.e.sceneName(), SceneNames::LOOK_FOR_A_GAME);
}

TEST_F(LobbyTest, AnAiPilotMakesRoomForAJoinerAndTakesThePlaceBackWhenThePersonLeaves) {
    // Both statics are set before the host opens, since its lobby fills the roster from them: one
    // person and three AI pilots make the four allowed.
    WaitScreenState::sm_aiPilotsGiveWay = true;
    PlayTypeSelectionState::sm_aiBotsCount = 3;
    Device& h = openHost();
    const std::string me = h.net.player().toString();
    // Counts roster entries under the host's identifier from local index 1 upwards; index 0 is the
    // host's own pilot and is left out.
    const auto aiPilots = [&] {
        int n = 0;
        for (int k = 1; k <= PlayTypeSelectionState::MAX_AI_BOTS; ++k)
            n += scriptMatchData::GetPlayerWithID(me, k) != nullptr;
        return n;
    };
    EXPECT_EQ(aiPilots(), 3) << "a full lobby of the host and its AI pilots";
    Device& a = join();
    join();
    // Two joiners displace the pilots with indices 3 and 2, so of three only index 1 is left and
    // the roster stays at four.
    EXPECT_EQ(aiPilots(), 1);
    EXPECT_EQ(scriptMatchData::GetPlayerList().size(), 4u);
    EXPECT_NE(scriptMatchData::GetPlayerWithID(me, 1), nullptr) << "the highest local index leaves first";

    a.net.disconnect();
    clients.erase(clients.begin());
    pump(10);
    EXPECT_EQ(aiPilots(), 2) << "the leaver's place is an AI pilot's again";
    // The place is refilled with the lowest free index, 2, next to the 1 that stayed.
    EXPECT_NE(scriptMatchData::GetPlayerWithID(me, 2), nullptr);
    EXPECT_EQ(scriptMatchData::GetPlayerList().size(), 4u);
    EXPECT_EQ(h.e.sceneName(), SceneNames::WAIT_SCREEN);
}

TEST_F(LobbyTest, AnEmptyRosterShowsTheNoteAndSendsAnAutoHostBackToHostAgain) {
    // A client whose host has no lobby: nobody is ever announced.
    host = std::make_unique<Device>(hub, 1);
    ASSERT_EQ(host->net.initializeServer(3, kPort), engine::ConnectionError::None);
    Device& a = join();
    // With the frames pumped by join() this is about 2.2 s, still under the 3 s after which the
    // note appears; the next two seconds pass that mark.
    pump(60 * 2);
    EXPECT_FALSE(a.lobby()->m_emptyMatchNoteClient->activeSelf()) << "not before 3 seconds";
    pump(60 * 2);
    EXPECT_TRUE(a.lobby()->m_emptyMatchNoteClient->activeSelf());
    EXPECT_EQ(a.e.sceneName(), SceneNames::WAIT_SCREEN) << "a client waits on";
    // The first host must be gone before openHost() starts a second server on the same port.
    clients.clear();
    host.reset();

    Device& h = openHost(true, true);
    scriptMatchData::ResetPlayerList();  // as if its own pilot had gone
    pump(60 * 4);
    EXPECT_EQ(h.e.sceneName(), SceneNames::HOST_A_GAME);
    EXPECT_FALSE(h.net.isServer()) << "the old server is closed before hosting anew";
}

// Calls only the host may make, and an announcement in someone else's name: dropped by the
// server's check and, should one get through, by every receiver.
TEST_F(LobbyTest, ForgedHostCallsAndForeignAnnouncementsChangeNothing) {
    for (bool serverChecks : {true, false}) {
        SCOPED_TRACE(serverChecks ? "server checks" : "receivers check");
        // Each round needs a fresh lobby, so the fixture's steps are repeated by hand. Google Test
        // has already run SetUp once, and will run TearDown once more after the last round, on
        // empty lists.
        SetUp();
        Device& h = openHost();
        Device& a = join();
        Device& b = join();
        // An empty filter removes the server's check, so the forged calls are relayed and the
        // receivers have to refuse them on their own.
        if (!serverChecks)
            h.net.setRpcFilter({});
        const size_t roster = scriptMatchData::GetPlayerList().size();
        const std::string hostId = h.net.player().toString();
        const std::string bId = b.net.player().toString();
        // Calls through this view are sent as client a, whatever identifiers the arguments name.
        engine::NetworkView& v = *a.lobby()->networkView();

        // Were it accepted, the other devices would leave the lobby for the match.
        v.rpc("RPCStartGame", engine::RpcMode::Others, int32_t{0});
        // Announces the departure of the host, then of another client; neither identifier is the
        // sender's.
        v.rpc("RPCLeftGame", engine::RpcMode::All, std::string("???"), hostId, int32_t{0});
        v.rpc("RPCLeftGame", engine::RpcMode::All, std::string("???"), bId, int32_t{0});
        v.rpc("RPCJoinedGame", engine::RpcMode::All, std::string("IMPOSTOR"), std::string("00"), bId,
              int32_t{0}, int32_t{0}, int32_t{0}, int32_t{0}, 0.0f, int32_t{0xFF0000});
        // Its own identifier, but a second pilot: a client brings one.
        v.rpc("RPCJoinedGame", engine::RpcMode::All, std::string("CLONE"), std::string("00"),
              a.net.player().toString(), int32_t{1}, int32_t{0}, int32_t{0}, int32_t{0}, 0.0f,
              int32_t{0xFF0000});
        // Changed after the clients received the match data. The static is shared, so a receiver
        // that took the forged call would overwrite this name, and the check below would see it.
        scriptMatchData::sm_matchName = "HOSTS OWN";
        // Starts from genuine arguments and alters one entry, so the call is well formed and can
        // only be refused because of who sent it.
        engine::NetArgs forged = ROVOD_MakeMatchDataArgs();
        forged[12] = std::string("TAKEN OVER");
        v.rpc("RPCMatchData", engine::RpcMode::Others, std::span<const engine::NetValue>(forged));
        pump(10);

        EXPECT_EQ(h.e.sceneName(), SceneNames::WAIT_SCREEN);
        EXPECT_EQ(b.e.sceneName(), SceneNames::WAIT_SCREEN);
        EXPECT_EQ(scriptMatchData::GetPlayerList().size(), roster);
        EXPECT_NE(scriptMatchData::GetPlayerWithID(hostId, 0), nullptr);
        // Stops the test if the entry is gone, because the next line reads through the pointer.
        ASSERT_NE(scriptMatchData::GetPlayerWithID(bId, 0), nullptr);
        EXPECT_NE(scriptMatchData::GetPlayerWithID(bId, 0)->m_name, "IMPOSTOR");
        EXPECT_EQ(scriptMatchData::sm_matchName, "HOSTS OWN");
        if (serverChecks) {
            EXPECT_TRUE(b.heard().starts.empty()) << "never relayed";
            // One start, two departures, two joins and one set of match data make the six forged
            // calls.
            EXPECT_GE(h.net.stats().refusedCalls, 6u);
        }
        TearDown();
    }
}

TEST_F(LobbyTest, ChatLinesAreCleanedAndTheSixteenthPushesTheFirstOut) {
    openHost();
    Device& a = join();
    Device& b = join();
    // A line that would restyle everything after it, with control characters and far too long.
    a.lobby()->SendChatLineToOthers("[FF0000]red forever\x1b[2J\x07" + std::string(400, 'x'));
    pump(3);
    const ChatLog& chat = b.lobby()->Chat();
    // The newest row is the last one used. It is a reference into b's live chat, so it is checked
    // before more lines are sent.
    const std::string& got = chat.Row(chat.RowsUsed() - 1);
    // The colour code is dropped because nothing closes it. Of the two control sequences only the
    // bytes 0x1b and 0x07 go, so the printable "[2J" stays: 11 + 3 = 14 characters.
    EXPECT_EQ(got.substr(0, 14), "red forever[2J");
    // Shows the order of the cleaning. Control characters go first and do not count towards the
    // limit, then the line is cut, and the colour code is removed last. Its 8 characters are
    // therefore missing from the full length.
    EXPECT_EQ(got.size(), MAX_CHAT_LINE_CHARS - std::string("[FF0000]").size());

    for (int i = 1; i <= 16; ++i)
        a.lobby()->SendChatLineToOthers("line " + std::to_string(i));
    pump(3);
    EXPECT_EQ(chat.Row(0), "line 2");
    EXPECT_EQ(chat.Row(ChatLog::CHAT_ROWS - 1), "line 16");
    const std::string shown = b.label("labelChat");
    // Rows are joined by line breaks, with none after the last one: 15 rows have 14.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), ChatLog::CHAT_ROWS - 1);
}

// The results of a network match: the auto-host says goodbye after 2 seconds, which reaches a
// client's results too, and goes back to its host screen after 4.
TEST_F(LobbyTest, AnAutoHostSaysGoodbyeOnItsResultsAndHostsAgain) {
    Device& h = openHost(true, true);
    Device& a = join();
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    engine::Renderer* renderer = nullptr;
    std::unique_ptr<engine::Renderer> shots;
    // Pictures are taken only when this variable names a directory; otherwise the test runs
    // without a renderer.
    if (std::getenv("CAVEWING_SCREENSHOTS")) {
        engine::RenderSettings settings;
        settings.headless = true;
        shots = std::make_unique<engine::Renderer>(settings);
        renderer = shots.get();
        a.e.provideService(*renderer);
    }
    a.e.loadScene(SceneNames::RESULTS_SCREEN);
    h.e.loadScene(SceneNames::RESULTS_SCREEN);
    pump(2);
    auto* onHost = h.e.findComponent<scriptResultsScreenManager>();
    auto* onClient = a.e.findComponent<scriptResultsScreenManager>();
    ASSERT_TRUE(onHost && onClient);
    // Together with the two frames above 102 frames, just short of the goodbye at 2 s. The next 30
    // bring it to 2.2 s, and the 120 after those to 4.2 s, past the return at 4 s.
    pump(100);  // 1.7 s
    EXPECT_EQ(rowsContaining(onHost->Chat(), "Thanks for playing!"), 0);
    pump(30);
    for (auto* results : {onHost, onClient}) {
        EXPECT_EQ(rowsContaining(results->Chat(), "Thanks for playing!"), 1) << results->Chat().Text();
        EXPECT_EQ(rowsContaining(results->Chat(), "See you again."), 1);
    }
    if (renderer) {
        renderer->render(a.e);
        renderer->saveScreenshot(std::string(std::getenv("CAVEWING_SCREENSHOTS")) + "/results_chat.png");
    }
    EXPECT_EQ(h.e.sceneName(), SceneNames::RESULTS_SCREEN);
    pump(120);
    EXPECT_EQ(h.e.sceneName(), SceneNames::HOST_A_GAME);
    EXPECT_FALSE(h.net.isServer()) << "the match's server is closed before the next hosting";
    EXPECT_EQ(a.e.sceneName(), SceneNames::RESULTS_SCREEN) << "a client leaves its results itself";
    // The renderer is a local and dies when the test body ends, before TearDown destroys the
    // devices, so the engine has to let go of it here.
    if (renderer)
        a.e.withdrawService(*renderer);
}

// The results of a network match from the menus: a line typed into the chat reaches the other
// device cleaned, the Return that sends it does not also leave, and then Return (the client)
// and Escape (the host) continue to the join and host screens.
TEST_F(LobbyTest, TheResultsChatSendsTypedLinesAndContinueLeavesForEachRole) {
    Device& h = openHost();
    Device& a = join();
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    PlayTypeSelectionState::sm_firstRun = false;  // both came through the menus
    a.e.loadScene(SceneNames::RESULTS_SCREEN);
    h.e.loadScene(SceneNames::RESULTS_SCREEN);
    pump(2);
    auto* onHost = h.e.findComponent<scriptResultsScreenManager>();
    auto* onClient = a.e.findComponent<scriptResultsScreenManager>();
    ASSERT_TRUE(onHost && onClient);
    ASSERT_TRUE(onClient->m_chatInput);
    // Like a pumped frame for all devices, but with beginFrame moved behind the tick: called
    // first, it would clear the key press before a screen could see it. The release follows, and
    // two more frames let the result settle.
    const auto press = [&](Device& d, SDL_Scancode key) {
        engine::detail::processEvent(d.input, input_test::keyEvent(key, true));
        gNow += 1.0 / 60.0;
        for (Device* x : devices()) {
            x->net.poll();
            x->e.tick(1.0f / 60.0f);
            x->input.beginFrame();
        }
        engine::detail::processEvent(d.input, input_test::keyEvent(key, false));
        pump(2);
    };

    // Belongs to the client's results scene, so it is valid only until the client continues to the
    // next screen.
    engine::TextField& input = *onClient->m_chatInput;
    input.startEditing();
    pump(1);
    // The code in the middle is never closed, so the cleaning removes it and the line arrives as
    // "good game all".
    input.setText("good game [FF0000]all");
    press(a, SDL_SCANCODE_RETURN);
    pump(3);
    EXPECT_EQ(a.e.sceneName(), SceneNames::RESULTS_SCREEN) << "the Return sent the line only";
    EXPECT_EQ(input.text(), "");
    for (auto* results : {onHost, onClient}) {
        EXPECT_EQ(rowsContaining(results->Chat(), "good game all"), 1) << results->Chat().Text();
        EXPECT_EQ(results->Chat().RowsUsed(), 2) << "the name line and the text";
    }
    EXPECT_EQ(h.label("labelChat"), onHost->Chat().Text());

    press(a, SDL_SCANCODE_ESCAPE);  // stops typing only
    EXPECT_EQ(a.e.sceneName(), SceneNames::RESULTS_SCREEN);
    EXPECT_FALSE(input.editing());
    press(a, SDL_SCANCODE_DOWN);  // from the chat line down to CONTINUE
    press(a, SDL_SCANCODE_RETURN);
    EXPECT_EQ(a.e.sceneName(), SceneNames::LOOK_FOR_A_GAME);
    EXPECT_FALSE(a.net.isClient());
    WaitScreenState::sm_goBack = WaitScreenState::GO_BACK_TO_HOST_A_GAME;  // one process, one return
    press(h, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(h.e.sceneName(), SceneNames::HOST_A_GAME);
    EXPECT_FALSE(h.net.isServer());
}

TEST(ChatLine, KeepsOnlyTheLobbysOwnMarkup) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A colour survives only in the lobby's own form, six upper-case digits with a closing [-]
    // later in the line. In "[FF0000]a[00FF00]b[-]c[-]" the second colour goes because one is
    // already open, the first [-] closes it, and the last [-] has nothing left to close. In
    // "[[FF0000]FF0000]joined" taking out the inner code forms a new one, so a single pass of
    // removal would not be enough.
    const Case cases[] = {
        {"<[FF8000]PILOT[-]>", "<[FF8000]PILOT[-]>"},  // the name line as the lobby writes it
        {"[FFFFFF]MATCH AUTO HOSTING IS ON,[-]", "[FFFFFF]MATCH AUTO HOSTING IS ON,[-]"},
        {"[FF0000]never closed", "never closed"},              // would colour every row after it
        {"[ff0000]lower[-]", "lower"},                         // not the lobby's form
        {"[-][-]pop the lines above", "pop the lines above"},  // closes what others opened
        {"[FF0000]a[00FF00]b[-]c[-]", "[FF0000]ab[-]c"},       // no nesting
        {"[[FF0000]FF0000]joined", "joined"},                  // a code rebuilt from the pieces
        {"tab\tand\nnew line", "tabandnew line"},
        {"[not a code] [12345] []", "[not a code] [12345] []"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SanitizeChatLine(c.in), c.out) << c.in;
    // 200 characters, not bytes: a line of two-byte letters keeps 200 of them, whole.
    std::string umlauts;
    for (int i = 0; i < 300; ++i)
        umlauts += "\xC3\xA4";
    // 300 letters are 600 bytes; the first 200 letters are 400 bytes, and the cut falls between
    // two letters.
    EXPECT_EQ(SanitizeChatLine(umlauts), umlauts.substr(0, 400));
}

TEST_F(LobbyTest, TheHeadlessSwitchTurnsOffThreeFramesLaterAndATapTurnsItBackOn) {
    Device& h = openHost(true, false);
    // Valid until the last Escape leaves the lobby; no check after that uses it.
    Lobby& lobby = *h.lobby();
    engine::Camera* camera = h.e.findComponent<engine::UICamera>()->camera();
    lobby.m_lightweightCheckBox->setValue(true);
    // This frame takes up the switch. The chat line and the info box appear at once, while the
    // camera stays on for two more frames and is off after the fourth.
    pump(1);
    EXPECT_TRUE(WaitScreenState::sm_lightweightMode);
    EXPECT_EQ(rowsContaining(lobby.Chat(), "NOW WE DON'T PLAY AUDIO"), 1);
    EXPECT_TRUE(lobby.m_lightweightInfoBox->activeSelf());
    pump(2);
    EXPECT_TRUE(camera->enabled()) << "not yet";
    pump(1);
    EXPECT_FALSE(camera->enabled());
    EXPECT_TRUE(scriptSFXManager::sm_lightweightMode);

    // Drives the host alone, as nobody has joined. The press is handled in a single frame and
    // released right after it, so one tap cannot count twice.
    const auto press = [&](SDL_Event down, SDL_Event up) {
        engine::detail::processEvent(h.input, down);
        gNow += 1.0 / 60.0;
        h.net.poll();
        h.e.tick(1.0f / 60.0f);  // the press is this frame's: no beginFrame before it
        h.input.beginFrame();
        engine::detail::processEvent(h.input, up);
        pump(1);
    };
    // Escape wakes the screen up; it does not leave the lobby as well.
    press(input_test::keyEvent(SDL_SCANCODE_ESCAPE, true), input_test::keyEvent(SDL_SCANCODE_ESCAPE, false));
    EXPECT_EQ(h.e.sceneName(), SceneNames::WAIT_SCREEN);
    EXPECT_FALSE(lobby.m_lightweightCheckBox->value());
    EXPECT_FALSE(WaitScreenState::sm_lightweightMode);
    EXPECT_TRUE(camera->enabled());
    EXPECT_FALSE(scriptSFXManager::sm_lightweightMode);
    EXPECT_EQ(rowsContaining(lobby.Chat(), "NOW WE PLAY AUDIO AND"), 1);
    EXPECT_FALSE(lobby.m_lightweightInfoBox->activeSelf());
    // Awake, Escape leaves as EXIT does.
    pump(60);
    // The same key as before, but the screen is already on, so this time it is not used up by
    // waking it.
    press(input_test::keyEvent(SDL_SCANCODE_ESCAPE, true), input_test::keyEvent(SDL_SCANCODE_ESCAPE, false));
    pump(2);
    EXPECT_EQ(h.e.sceneName(), SceneNames::HOST_A_GAME);
}

}  // namespace
