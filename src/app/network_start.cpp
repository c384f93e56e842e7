#include "app/network_start.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <thread>

#include "app/lan_discovery.h"
#include "app/match_levels.h"
#include "app/nat_connect.h"
#include "app/quick_start.h"
#include "core/match_data_message.h"
#include "core/rpc_args.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/connection_tester.h"
#include "engine/net/enet_transport.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/master_server_client.h"
#include "engine/net/network.h"
#include "engine/net/network_events.h"
#include "engine/net/network_view.h"
#include "net/script_network_manager.h"
#include "players/script_player_profiles.h"
#include "scenes/results_screen.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "screens/script_server_screen_host_a_game_manager.h"
#include "screens/script_wait_screen_manager.h"

namespace app {

namespace {

using rpc_args::arg;

constexpr float kFrameSeconds = 1.0f / 60.0f;
// The pilot this device brings: the first profile's name when it was set up, else a name by
// network player.
std::string pilotName(engine::NetworkPlayer player) {
    if (!scriptPlayerProfiles::IsFreeProfile(0))
        return scriptPlayerProfiles::GetPlayerName(0);
    return "PLAYER " + std::to_string(player.id + 1);
}

// The quick start's play setup, narrowed to what a network device flies: one pilot, and on the
// host the AI pilots it was asked for (only those given with --ai: a network match has none by
// default) as far as they fit.
AppOptions onePilot(const AppOptions& options) {
    AppOptions o = options;
    o.humans = 1;
    o.aiPilots = 0;
    // A dedicated server's own pilot is flown by the AI.
    o.aiOnly = options.aiOnly || options.network.autoHost;
    if (options.network.hosting()) {
        const int asked = options.aiPilots.value_or(0);
        o.aiPilots = HostAiPilots(asked, options.network.waitClients);
        if (*o.aiPilots < asked)
            std::fprintf(stderr, "cavewing: %d of the %d AI pilots fit beside %d clients\n", *o.aiPilots,
                         asked, options.network.waitClients);
    }
    return o;
}

}  // namespace

int HostAiPilots(int asked, int clients) {
    // The host's device and each client fly one pilot; AI pilots fill the places left under the
    // player limit, and each needs a local slot of the host's controller beside its own pilot.
    const int room = scriptMatchData::MAX_PLAYERS_MAX - 1 - std::max(clients, 0);
    return std::clamp(asked, 0, std::min(room, PlayTypeSelectionState::MAX_AI_BOTS));
}

// What the network says before and during the match, on a long-lived object: a failed
// connection, a host that went away. The lobby does the rest: the match data, the roster and
// the start.
struct NetworkStart::Link : engine::Component {
    LobbyAutomation* automation = nullptr;
    bool throughNat = false;  // a connection that fails through the facilitator's holes: the punch failed
    std::string failure;

    bool started() const { return automation && automation->matchesStarted > 0; }

    void awake() override {
        if (engine::Network* n = engine().service<engine::Network>())
            n->addEventListener(*this);
        addMessageHandler(engine::net_events::kFailedToConnect, [this](const engine::MessageArg& a) {
            const int* code = std::get_if<int>(&a);
            auto error = static_cast<engine::ConnectionError>(code ? *code : 0);
            if (throughNat && error == engine::ConnectionError::ConnectionFailed)
                error = engine::ConnectionError::NatPunchthroughFailed;
            failure = "could not join the match: " + std::string(engine::connectionErrorMessage(error));
        });
        // The lobby reports its own joins and departures; those during a running match are
        // reported here.
        addMessageHandler(engine::net_events::kPlayerConnected, [this](const engine::MessageArg& a) {
            const int* player = std::get_if<int>(&a);
            if (!player || engine().sceneName() == SceneNames::WAIT_SCREEN || !automation ||
                !automation->report)
                return;
            automation->report("JOINED DURING THE MATCH (" + engine::NetworkPlayer{*player}.toString() + ")");
        });
        addMessageHandler(engine::net_events::kPlayerDisconnected, [this](const engine::MessageArg& a) {
            const int* player = std::get_if<int>(&a);
            if (!player || engine().sceneName() == SceneNames::WAIT_SCREEN || !automation ||
                !automation->report)
                return;
            const std::string id = engine::NetworkPlayer{*player}.toString();
            std::string name = "???";
            for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList())
                if (p.m_iD == id && p.m_localPlayerIndex == 0)
                    name = p.m_name;
            automation->report("LEFT " + name + " (" + id + ")");
        });
        addMessageHandler(engine::net_events::kDisconnectedFromServer, [this](const engine::MessageArg&) {
            if (!started()) {
                failure = "the host went away before the match started";
                return;
            }
            // Mid-match too: the match cannot go on without its host, and the run must not
            // end as if the match had been played out. A host that leaves once it ended the
            // match (its last call ending the level is here, or the results show) is no fault.
            const scriptGameController* c = scriptGameController::sm_this;
            const bool ended = engine().sceneName() == SceneNames::RESULTS_SCREEN || (c && c->m_matchEnded);
            if (!ended) {
                failure = "the connection to the host was lost";
                scriptResultsScreenManager::sm_stoppedBecause = "THE CONNECTION TO THE HOST WAS LOST";
            }
        });
    }
};

std::unique_ptr<engine::Transport> MakeTransport(const AppOptions& options, engine::InProcessHub& hub) {
    // A quick-start match never leaves the process; the menus may host or join a match on
    // another machine. A match without connections opens no socket on either transport.
    if (options.startsMatch() && !options.network.networkPlay())
        return hub.createTransport();
    engine::EnetTransportSettings settings;
    settings.bindAddress = options.network.bindAddress;
    return std::make_unique<engine::EnetTransport>(settings);
}

NetworkStart::NetworkStart(const AppOptions& options, engine::Engine& engine, engine::Network& network,
                           engine::Transport& transport)
    : m_options(onePilot(options)), m_engine(engine), m_network(network), m_transport(transport) {}

NetworkStart::~NetworkStart() {
    m_nat.reset();  // before the transport it sends on
    m_engine.withdrawService(m_automation);
    scriptNetworkManager::ROVOD_SetLanBroadcaster({});  // it calls back into this object
    // What the match cost on the wire, for whoever watches bandwidth.
    const engine::NetworkStats& st = m_network.stats();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    if (m_link && seconds > 0.0)
        std::printf("NETWORK %.1f s: sent %llu bytes (%.0f B/s), received %llu bytes (%.0f B/s)\n", seconds,
                    static_cast<unsigned long long>(st.bytesSent),
                    static_cast<double>(st.bytesSent) / seconds,
                    static_cast<unsigned long long>(st.bytesReceived),
                    static_cast<double>(st.bytesReceived) / seconds);
}

bool NetworkStart::begin(std::string& error) {
    const NetworkOptions& net = m_options.network;
    const MatchLevels levels = ResolveMatchLevels(m_options);
    if (!levels.ok) {
        error = levels.error;
        return false;
    }
    // The play setup and, on the host, the match and its own pilot; a client's match comes
    // from the host.
    SetUpLocalMatch(m_options, levels);
    if (scriptMatchData::GetLevelCount() == 0) {
        error = "no level to play";
        return false;
    }

    scriptResultsScreenManager::sm_stoppedBecause.clear();
    m_object = &m_engine.createObject("NetworkStart");
    m_engine.dontDestroyOnLoad(*m_object);
    m_link = &m_object->addComponent<Link>();
    m_link->automation = &m_automation;

    if (net.hosting()) {
        // A dedicated server takes as many players as its match allows; otherwise the host
        // serves the clients it waits for.
        const int connections =
            net.autoHost ? std::max(scriptMatchData::sm_maxPlayers - 1, net.waitClients) : net.waitClients;
        if (net.autoHost)
            scriptMatchData::sm_maxPlayers = connections + 1;
        const engine::ConnectionError e = m_network.initializeServer(connections, net.hostPort);
        if (e != engine::ConnectionError::None) {
            error = "could not serve on port " + std::to_string(net.hostPort) + ": " +
                    std::string(engine::connectionErrorMessage(e));
            return false;
        }
        int port = net.hostPort;
        if (const auto* enet = dynamic_cast<const engine::EnetTransport*>(&m_transport))
            port = enet->boundPort();
        // Hosting anew after each match keeps the port, also one picked at random.
        scriptNetworkManager::ROVOD_sm_serverPort = port;
        // Scripts and tests that asked for any free port read it here.
        std::printf("HOSTING ON PORT %d\n", port);
        std::fflush(stdout);
        m_hostPort = port;
        if (net.useNat && !hostThroughNat(error))
            return false;
        if (!publish(port, error))
            return false;
        // The host screen that hosts each next match starts from these settings.
        scriptMatchData::sm_matchName = net.matchName.empty() ? "???" : net.matchName;
        scriptServerScreenHostAGameManager::sm_matchName = scriptMatchData::sm_matchName;
        scriptServerScreenHostAGameManager::sm_mode =
            net.publish == MatchDirectory::Master
                ? scriptServerScreenHostAGameManager::MODE_MATCH_MAKING_SERVER
                : scriptServerScreenHostAGameManager::MODE_LOCAL;
        scriptServerScreenHostAGameManager::sm_1stUpdate = false;
        scriptMatchData::BackupMatchData();
        WaitScreenState::EnterAsHost();
        WaitScreenState::sm_aiControlledHost = net.autoHost;
        WaitScreenState::sm_lightweightMode = net.autoHost && m_options.headless;
        // A dedicated server's AI pilots keep its places warm until people come.
        WaitScreenState::sm_aiPilotsGiveWay = net.aiPilotsGiveWay();
        if (!net.autoHost || net.waitClientsGiven)
            m_automation.startWithClients = net.waitClients;
    } else {
        scriptMatchData::ResetPlayerList();
        // A community server named for this run says whether the match is reached through NAT.
        const bool lookUp = net.communityServer && !net.communityServer->empty();
        m_nat = makeNatConnect();
        if (!m_nat->join(net.joinAddress, net.joinPort, lookUp, error))
            return false;
        WaitScreenState::EnterAsClient();
        m_network.setMessageQueueRunning(false);  // the host's calls wait for the lobby
    }
    m_automation.say = net.say;
    m_automation.report = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    m_engine.provideService(m_automation);
    m_engine.loadScene(SceneNames::WAIT_SCREEN);
    m_started = std::chrono::steady_clock::now();
    m_nextFrame = m_started;
    return true;
}

bool NetworkStart::hostThroughNat(std::string& error) {
    // Listed as using NAT, and reachable through the facilitator.
    scriptNetworkManager::sm_useNat = true;
    m_nat = makeNatConnect();
    if (m_nat->host(m_hostPort, error))
        return true;
    m_nat.reset();
    return false;
}

void NetworkStart::followConnectivityVerdict() {
    // A host that its connectivity test finds behind a NAT (its listing refused, most likely:
    // the community server could not reach its game port) goes through the facilitator.
    if (!m_published || m_nat || !m_options.network.hosting() ||
        m_options.network.publish != MatchDirectory::Master || !scriptNetworkManager::sm_doneTesting ||
        !scriptNetworkManager::sm_useNat)
        return;
    std::string error;
    if (!hostThroughNat(error)) {
        std::fprintf(stderr, "cavewing: %s\n", error.c_str());
        m_published = false;  // said once
        return;
    }
    std::printf("BEHIND A NAT: LISTED AGAIN AS USING NAT\n");
    std::fflush(stdout);
    m_listedReported = false;
    publish(m_hostPort, error);
}

std::unique_ptr<NatConnect> NetworkStart::makeNatConnect() {
    return std::make_unique<NatConnect>(m_network, dynamic_cast<engine::EnetTransport*>(&m_transport),
                                        m_engine.service<engine::MasterServerClient>(),
                                        m_engine.service<engine::ConnectionTester>());
}

bool NetworkStart::publish(int port, std::string& error) {
    const NetworkOptions& net = m_options.network;
    if (net.publish == MatchDirectory::None)
        return true;
    if (net.publish == MatchDirectory::Lan) {
        ApplyLanOptions(net.lan);
        if (!StartLanPublishing(m_engine, port, m_network.maxConnections() + 1, error))
            return false;
        updateLanCount();  // the AI pilots count from the first datagram on
        // The lobby ends the broadcast as its match starts, and a dedicated server's host screen
        // advertises each next match: both through the network manager.
        scriptNetworkManager::ROVOD_SetLanBroadcaster(
            {[this](std::string_view, std::string_view, std::string_view, int serverPort) {
                 std::string failed;
                 if (!StartLanPublishing(m_engine, serverPort, m_network.maxConnections() + 1, failed))
                     std::fprintf(stderr, "cavewing: %s\n", failed.c_str());
                 updateLanCount();
             },
             [] { StopLanPublishing(); }});
        return true;
    }
    scriptNetworkManager::ROVOD_sm_serverPort = port;
    // The host comment's name: the pilot with its profile score.
    const std::string name = pilotName(engine::kServerPlayer) + " (" +
                             std::to_string(scriptPlayerProfiles::GetPlayerScore(0)) + ")";
    scriptNetworkManager::ROVOD_AdvertiseServer(net.publish == MatchDirectory::Master,
                                                m_network.maxConnections() + 1, net.matchName, name);
    m_published = true;
    return true;
}

void NetworkStart::updateLanCount() {
    // As the community server's list counts them: every device and the host's AI pilots.
    const int ai = scriptNetworkManager::ROVOD_ListedAiPilots();
    UpdateLanPublishing(1 + static_cast<int>(m_network.connections().size()) + ai,
                        m_network.maxConnections() + 1 + ai);
}

void NetworkStart::reportListing() {
    const auto* master = m_published ? m_engine.service<engine::MasterServerClient>() : nullptr;
    if (!master)
        return;
    // A server admin sees whether the match made it onto the list, and why not.
    if (master->failures() > m_failuresReported) {
        m_failuresReported = master->failures();
        std::fprintf(stderr, "cavewing: %s\n", master->lastError().c_str());
    }
    if (master->registered() && !m_listedReported) {
        m_listedReported = true;
        std::printf("LISTED ON %s:%d\n", master->address().c_str(), master->port());
        std::fflush(stdout);
    }
}

void NetworkStart::letClientsLeave(double seconds) {
    if (!m_link || !m_options.network.hosting() || !m_link->started())
        return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_network.connections().empty() && std::chrono::steady_clock::now() < until) {
        m_network.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool NetworkStart::step(std::string& error) {
    if (!m_link)
        return true;
    reportListing();
    if (m_nat) {
        if (!m_nat->step(error))
            return false;
        m_link->throughNat = m_nat->throughNat();
    }
    if (!m_link->failure.empty()) {
        error = m_link->failure;
        return false;
    }
    if (m_link->started()) {
        if (m_options.network.hosting() && m_options.network.autoHost)
            updateLanCount();  // broadcast only from the lobby of each next match
        else if (m_options.network.hosting())
            StopLanPublishing();  // a running match is not joinable
        return true;
    }
    followConnectivityVerdict();
    if (m_options.network.hosting()) {
        updateLanCount();
        if (m_options.network.autoHost)
            return true;  // a dedicated server waits for its players as long as it runs
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    if (waited > m_options.network.waitSeconds) {
        error = m_options.network.hosting() ? "not every client joined in time"
                                            : "the match did not start in time";
        return false;
    }
    return true;
}

bool NetworkStart::matchStarted() const {
    return m_link && m_link->started();
}

void NetworkStart::holdFrameRate() {
    using clock = std::chrono::steady_clock;
    m_nextFrame += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    const clock::time_point now = clock::now();
    // A device that fell far behind (a slow machine) catches up on its pace, not in a burst.
    if (m_nextFrame < now - std::chrono::milliseconds(250))
        m_nextFrame = now;
    std::this_thread::sleep_until(m_nextFrame);
}

}  // namespace app
