// Network play chosen in the menus, over real sockets on 127.0.0.1: one process hosts a LAN
// match from the host screen, a second process (forked before either game starts) finds it in
// the join screen's list and joins; both meet in the lobby, the host plays a short match and
// both reach the results. And a host port that is taken shows the connection error box.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "engine/net/network.h"
#include "engine/net/udp_socket.h"
#include "engine/ui/label.h"
#include "menu_game_fixture.h"
#include "net/script_lan_sniffer.h"
#include "net/script_network_manager.h"
#include "screens/play_type_selection_state.h"
#include "screens/results_table.h"
#include "screens/scene_names.h"
#include "screens/script_server_screen_host_a_game_manager.h"
#include "screens/script_server_screen_look_for_a_game_manager.h"
#include "screens/script_wait_screen_manager.h"
#include "screens/two_button_selector_manager.h"

namespace menu_test {
namespace {

using Host = scriptServerScreenHostAGameManager;
using Join = scriptServerScreenLookForAGameManager;
using Clock = std::chrono::steady_clock;

uint16_t freeLoopbackPort() {
    engine::UdpSocket probe;
    std::string error;
    engine::UdpSocketSettings s;
    s.bindAddress = "127.0.0.1";
    EXPECT_TRUE(probe.open(s, error)) << error;
    return probe.localPort();
}

class MenuNetworkPlay : public MenuGame {
protected:
    void SetUp() override {
        MenuGame::SetUp();
        Join::ResetStatics();
        // The LAN announcement goes to loopback only, to the joiner's port of this test's own.
        scriptLANSniffer::sm_broadcastAddress = "127.0.0.1";
        scriptLANSniffer::sm_snifferClientPort = freeLoopbackPort();
        scriptLANSniffer::sm_snifferServerPort = 0;
        m_savedPort = scriptNetworkManager::ROVOD_sm_serverPort;
    }
    void TearDown() override {
        MenuGame::TearDown();
        Join::ResetStatics();
        scriptNetworkManager::ROVOD_sm_serverPort = m_savedPort;
        scriptLANSniffer::sm_broadcastAddress = std::string(scriptLANSniffer::DEFAULT_BROADCAST_ADDRESS);
        scriptLANSniffer::sm_snifferClientPort = scriptLANSniffer::SNIFFER_CLIENT_PORT;
        scriptLANSniffer::sm_snifferServerPort = scriptLANSniffer::SNIFFER_SERVER_PORT;
    }

    // The host screen in its HOST A MATCH role, LAN, with one level in slot 1.
    Host& openNetworkHost(int port) {
        start({});
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
        e().loadScene(SceneNames::HOST_A_GAME);
        EXPECT_TRUE(reach(SceneNames::HOST_A_GAME, 5));
        frames(20);
        Host& host = *e().findComponent<Host>();
        e().find("selectorLocation")
            ->getComponent<TwoButtonSelectorManager>()
            ->SetSelection(Host::MODE_LOCAL);
        host.ButtonPressed(Host::BUTTON_LEVEL_1);
        host.gameObject().sendMessage("ButtonPressedLSUse", {});
        frames(2);
        host.gameObject().sendMessage("OnMessageDoChangePort", std::to_string(port));
        host.gameObject().sendMessage("OnMessageDoChangeName", std::string("Loopback Cave"));
        return host;
    }

    // Frames until `done`, or false after `seconds` of real time.
    bool until(const std::function<bool()>& done, double seconds) {
        for (const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
             Clock::now() < deadline;) {
            if (done())
                return true;
            if (!frame())
                return false;
        }
        return done();
    }

    // The joining process: its own game and data folder. The exit code says how far it got.
    [[noreturn]] void runJoiner() {
        m_resultsFile = m_dir / "joiner-results.txt";
        m_dir /= "joiner";
        std::filesystem::create_directories(m_dir);
        int code = 0;
        [&] {
            start({});
            e().loadScene(SceneNames::LOOK_FOR_A_GAME);
            if (!reach(SceneNames::LOOK_FOR_A_GAME, 5))
                return void(code = 10);
            // The host's announcement fills the list; clicking its entry joins it.
            if (!until([&] { return e().find("00000", true) != nullptr; }, 30))
                return void(code = 11);
            frames(3);
            click("00000");
            if (Join::sm_selectedHostData.m_gameName != "Loopback Cave" ||
                Join::sm_selectedHostData.m_port != m_hostPort)
                return void(code = 12);
            if (!reach(SceneNames::WAIT_SCREEN, 60))
                return void(code = 13);
            engine::Network* n = e().service<engine::Network>();
            if (!until([&] { return n->isClient() && scriptMatchData::GetPlayerList().size() >= 2; }, 30))
                return void(code = 14);
            if (!until([&] { return scene() == SceneNames::IN_GAME; }, 60))
                return void(code = 15);
            if (!until([&] { return scene() == SceneNames::RESULTS_SCREEN; }, 90))
                return void(code = 16);
            if (game->results().players.size() != 2)
                return void(code = 17);
            std::ofstream(m_resultsFile) << resultsLine(game->results());
            frames(30);
        }();
        std::fprintf(stderr, "joiner: scene %s, code %d\n", std::string(scene()).c_str(), code);
        game.reset();
        std::_Exit(code);
    }

    // Who played and what each scored, in the table's order.
    static std::string resultsLine(const app::MatchResults& r) {
        std::string line;
        for (const ResultsRow& row : r.players)
            line += row.name + " " + std::to_string(row.score) + "/" + std::to_string(row.kills) + "/" +
                    std::to_string(row.deaths) + ";";
        return line;
    }

    int m_savedPort = 0;
    int m_hostPort = 0;
    std::filesystem::path m_resultsFile;
};

TEST_F(MenuNetworkPlay, AMatchHostedFromTheMenusIsFoundJoinedAndPlayedByAnotherProcess) {
    const int port = freeLoopbackPort();
    m_hostPort = port;
    const pid_t joiner = fork();
    ASSERT_GE(joiner, 0);
    if (joiner == 0)
        runJoiner();
    auto reapJoiner = [&](bool kill) {
        int status = 0;
        if (kill)
            ::kill(joiner, SIGKILL);
        for (const auto deadline = Clock::now() + std::chrono::seconds(20); Clock::now() < deadline;) {
            if (waitpid(joiner, &status, WNOHANG) == joiner)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (game)
                frame();  // the host keeps serving while the joiner finishes
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(joiner, SIGKILL);
        waitpid(joiner, &status, 0);
        return -1;
    };

    Host& host = openNetworkHost(port);
    host.ButtonPressed(Host::BUTTON_HOST);
    ASSERT_TRUE(reach(SceneNames::WAIT_SCREEN, 2000)) << scene();
    engine::Network* network = e().service<engine::Network>();
    ASSERT_TRUE(network->isServer());

    // The joiner arrives in the lobby and its name reaches the roster.
    const bool met = until(
        [&] { return network->connections().size() == 1 && scriptMatchData::GetPlayerList().size() >= 2; },
        60);
    if (!met) {
        const int code = reapJoiner(true);
        FAIL() << "nobody joined; the joiner ended with " << code;
    }
    frames(30);
    shot("menu_network_lobby");
    e().findComponent<scriptWaitScreenManager>()->ButtonPressed(scriptWaitScreenManager::BUTTON_PLAY);
    ASSERT_TRUE(until([&] { return scene() == SceneNames::IN_GAME; }, 60)) << scene();
    frames(120);
    shot("menu_network_match");
    // A short match: the host's match clock jumps to a second before the time limit.
    if (scriptMatchData::sm_timeLimitM <= 0)
        scriptMatchData::sm_timeLimitM = 1;
    scriptGameController::sm_timeSinceLevelLoadS =
        static_cast<float>(scriptMatchData::sm_timeLimitM) * 60.0f - 1.0f;
    ASSERT_TRUE(until([&] { return scene() == SceneNames::RESULTS_SCREEN; }, 90)) << scene();
    frames(30);
    shot("menu_network_results");
    EXPECT_EQ(game->results().players.size(), 2u);
    m_resultsFile = m_dir / "joiner-results.txt";
    EXPECT_EQ(reapJoiner(false), 0) << "the joiner's exit code says how far it got";
    std::ifstream in(m_resultsFile);
    std::string joinerResults((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(joinerResults, resultsLine(game->results())) << "both devices show the same results";
}

TEST_F(MenuNetworkPlay, AHostPortThatIsTakenShowsTheConnectionErrorBox) {
    engine::UdpSocket taken;
    std::string error;
    engine::UdpSocketSettings s;
    s.bindAddress = "127.0.0.1";
    ASSERT_TRUE(taken.open(s, error)) << error;
    Host& host = openNetworkHost(taken.localPort());
    host.ButtonPressed(Host::BUTTON_HOST);
    // The levels are prepared first, then the server does not start.
    ASSERT_TRUE(until([&] { return e().find("errorBox") != nullptr; }, 20)) << "the connection error box";
    EXPECT_EQ(scene(), SceneNames::HOST_A_GAME);
    engine::GameObject* text = nullptr;
    for (engine::GameObject* c : e().find("errorBox")->children())
        if (c->name() == "text")
            text = c;
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getComponent<engine::Label>()->text(),
              "Error starting server: \"Create socket or thread failure\"");
    EXPECT_FALSE(e().service<engine::Network>()->isServer());
}

TEST_F(MenuNetworkPlay, AJoinThatNeverConnectsGoesBackToTheListWithTheErrorBox) {
    start({});
    e().loadScene(SceneNames::LOOK_FOR_A_GAME);
    ASSERT_TRUE(reach(SceneNames::LOOK_FOR_A_GAME, 5));
    frame();
    // A listed match whose host has gone: nothing answers on its port.
    const HostEntry gone{{"127.0.0.1"}, freeLoopbackPort(), "Gone", "", 1, 4, false};
    e().findComponent<Join>()->m_hostSource = [&](int mode) {
        return mode == Join::MODE_LOCAL ? std::vector<HostEntry>{gone} : std::vector<HostEntry>{};
    };
    e().findComponent<Join>()->RebuildList();
    frames(20);
    // Leaving the lobby before the connection came is no failure.
    click("00000");
    ASSERT_TRUE(reach(SceneNames::WAIT_SCREEN, 5)) << "the connect is under way";
    frames(5);
    e().findComponent<scriptWaitScreenManager>()->ButtonPressed(scriptWaitScreenManager::BUTTON_BACK);
    ASSERT_TRUE(reach(SceneNames::LOOK_FOR_A_GAME, 5)) << scene();
    frames(5);
    EXPECT_FALSE(e().find("errorBox"));
    EXPECT_EQ(e().service<engine::Network>()->peerType(), engine::NetworkPeerType::Disconnected);

    e().findComponent<Join>()->m_hostSource = [&](int mode) {
        return mode == Join::MODE_LOCAL ? std::vector<HostEntry>{gone} : std::vector<HostEntry>{};
    };
    e().findComponent<Join>()->RebuildList();
    frames(20);
    click("00000");
    ASSERT_TRUE(reach(SceneNames::WAIT_SCREEN, 5)) << "the connect is under way";
    ASSERT_TRUE(until([&] { return scene() == SceneNames::LOOK_FOR_A_GAME; }, 20)) << scene();
    frames(2);
    engine::GameObject* box = e().find("errorBox");
    ASSERT_TRUE(box) << "the error box says why";
    std::string text;
    for (engine::GameObject* c : box->children())
        if (c->name() == "text")
            text = c->getComponent<engine::Label>()->text();
    EXPECT_EQ(text, "Error connecting to the server: \"Connection failed\"");
    EXPECT_EQ(e().service<engine::Network>()->peerType(), engine::NetworkPeerType::Disconnected);
}

}  // namespace
}  // namespace menu_test
