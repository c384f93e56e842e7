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

namespace app {

namespace {

using rpc_args::arg;

constexpr float kFrameSeconds = 1.0f / 60.0f;
// The start object's scene view: the same on every device, owned by the server.
constexpr engine::NetworkViewId kStartViewId = engine::NetworkViewId::scene(2);
// Pilot colours by network player, so that every device's pilot looks different.
constexpr std::array<int, 8> kPilotColors = {0xFF3030, 0x30A0FF, 0x40E040, 0xFFD020,
                                             0xE040E0, 0x40E0E0, 0xFF9020, 0xC0C0C0};

int pilotColor(engine::NetworkPlayer player) {
    return kPilotColors[static_cast<size_t>(player.id) % kPilotColors.size()];
}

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

// The start calls, on a long-lived object with a scene view: the host's match data, roster and
// start reach a client here before any match scene exists.
struct NetworkStart::Link : engine::NetworkBehaviour {
    bool host = false;
    int waitClients = 1;
    std::set<int> joined;  // host: clients that introduced their pilot
    bool connected = false;
    bool matchDataTaken = false;
    bool started = false;
    bool throughNat = false;  // a connection that fails through the facilitator's holes: the punch failed
    std::string failure;

    void awake() override {
        if (engine::Network* n = network())
            n->addEventListener(*this);
        addMessageHandler(engine::net_events::kConnectedToServer, [this](const engine::MessageArg&) {
            connected = true;
            const engine::NetworkPlayer me = network()->player();
            if (engine::NetworkView* v = networkView())
                v->rpc("RPCJoinPlayer", engine::RpcMode::Server, pilotName(me), int32_t{pilotColor(me)});
        });
        addMessageHandler(engine::net_events::kFailedToConnect, [this](const engine::MessageArg& a) {
            const int* code = std::get_if<int>(&a);
            auto error = static_cast<engine::ConnectionError>(code ? *code : 0);
            if (throughNat && error == engine::ConnectionError::ConnectionFailed)
                error = engine::ConnectionError::NatPunchthroughFailed;
            failure = "could not join the match: " + std::string(engine::connectionErrorMessage(error));
        });
        addMessageHandler(engine::net_events::kDisconnectedFromServer, [this](const engine::MessageArg&) {
            if (!started) {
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
        addMessageHandler(engine::net_events::kPlayerDisconnected, [this](const engine::MessageArg& a) {
            if (const int* player = std::get_if<int>(&a); player && !started) {
                joined.erase(*player);
                const std::string id = engine::NetworkPlayer{*player}.toString();
                if (const scriptRemotePlayer* p = scriptMatchData::GetPlayerWithID(id, 0))
                    scriptMatchData::RemoveRemotePlayer(p->m_name, id, 0);
            }
        });

        registerRpc("RPCJoinPlayer", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
            const auto* name = arg<std::string>(a, 0);
            const auto* color = arg<int32_t>(a, 1);
            if (!host || started || !name || !color || info.sender == engine::kServerPlayer)
                return;
            // The pilot joins under the identity it really connected with.
            const std::string id = info.sender.toString();
            const std::string shortName = name->substr(0, MatchDataMessage::MAX_TEXT_BYTES);
            scriptMatchData::AddRemotePlayer(shortName, "", id, 0, 0, 0, 0, 0.0f, *color & 0xFFFFFF);
            joined.insert(info.sender.id);
        });
        registerRpc("RPCMatchData", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
            if (host || info.sender != engine::kServerPlayer)
                return;
            // The roster that follows is the host's: this device's own list starts empty.
            matchDataTaken = ROVOD_ReceiveMatchDataArgs(a);
            if (matchDataTaken)
                scriptMatchData::ResetPlayerList();
            else
                failure = "the host's match data could not be read";
        });
        registerRpc("RPCAddPlayer", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
            const auto* name = arg<std::string>(a, 0);
            const auto* id = arg<std::string>(a, 1);
            const auto* localIndex = arg<int32_t>(a, 2);
            const auto* color = arg<int32_t>(a, 3);
            if (host || info.sender != engine::kServerPlayer || !name || !id || !localIndex || !color)
                return;
            scriptMatchData::AddRemotePlayer(*name, "", *id, *localIndex, 0, 0, 0, 0.0f, *color);
        });
        registerRpc("RPCStartMatch", [this](const engine::NetArgs&, const engine::RpcInfo& info) {
            if (host || started || info.sender != engine::kServerPlayer)
                return;
            if (!matchDataTaken) {
                failure = "the match started without its match data";
                return;
            }
            started = true;
            enterMatch(engine(), *network());
        });
    }

    // Every device: its own identity, the mode, then the match scene. Calls for the match wait
    // while the scene loads.
    static void enterMatch(engine::Engine& e, engine::Network& n) {
        scriptMatchData::sm_networkPlayerToString = n.player().toString();
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
        n.setMessageQueueRunning(false);
        scriptLoadingScreenManager::LoadThrough(e, SceneNames::IN_GAME);
    }
};

std::unique_ptr<engine::Transport> MakeTransport(const AppOptions& options, engine::InProcessHub& hub) {
    if (!options.network.networkPlay())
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
    m_object->addComponent<engine::NetworkView>().setViewId(kStartViewId);
    m_link = &m_object->addComponent<Link>();
    m_link->host = net.hosting();
    m_link->waitClients = net.waitClients;
    m_network.setRpcFilter(
        [](engine::NetworkPlayer sender, std::string_view name, const engine::NetArgs& args) {
            return scriptGameController::IsCallAllowed(name, args, sender);
        });

    if (net.hosting()) {
        const engine::ConnectionError e = m_network.initializeServer(net.waitClients, net.hostPort);
        if (e != engine::ConnectionError::None) {
            error = "could not serve on port " + std::to_string(net.hostPort) + ": " +
                    std::string(engine::connectionErrorMessage(e));
            return false;
        }
        int port = net.hostPort;
        if (const auto* enet = dynamic_cast<const engine::EnetTransport*>(&m_transport))
            port = enet->boundPort();
        // Scripts and tests that asked for any free port read it here.
        std::printf("HOSTING ON PORT %d\n", port);
        std::fflush(stdout);
        m_hostPort = port;
        if (net.useNat && !hostThroughNat(error))
            return false;
        if (!publish(port, error))
            return false;
    } else {
        scriptMatchData::ResetPlayerList();
        // A community server named for this run says whether the match is reached through NAT.
        const bool lookUp = net.communityServer && !net.communityServer->empty();
        m_nat = makeNatConnect();
        if (!m_nat->join(net.joinAddress, net.joinPort, lookUp, error))
            return false;
    }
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
    if (!m_published || m_nat || !m_link->host || m_options.network.publish != MatchDirectory::Master ||
        !scriptNetworkManager::sm_doneTesting || !scriptNetworkManager::sm_useNat)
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
        if (!StartLanPublishing(m_engine, port, net.waitClients + 1, error))
            return false;
        updateLanCount();  // the AI pilots count from the first datagram on
        return true;
    }
    scriptNetworkManager::ROVOD_sm_serverPort = port;
    // The host comment's name: the pilot with its profile score.
    const std::string name = pilotName(engine::kServerPlayer) + " (" +
                             std::to_string(scriptPlayerProfiles::GetPlayerScore(0)) + ")";
    scriptNetworkManager::ROVOD_AdvertiseServer(net.publish == MatchDirectory::Master, net.waitClients + 1,
                                                net.matchName, name);
    m_published = true;
    return true;
}

void NetworkStart::updateLanCount() {
    // As the community server's list counts them: every device and the host's AI pilots.
    const int ai = scriptNetworkManager::ROVOD_HostAiPilots();
    UpdateLanPublishing(1 + static_cast<int>(m_network.connections().size()) + ai,
                        m_link->waitClients + 1 + ai);
}

void NetworkStart::startMatchAsHost() {
    engine::NetworkView* v = m_object->getComponent<engine::NetworkView>();
    const engine::NetArgs matchData = ROVOD_MakeMatchDataArgs();
    v->rpc("RPCMatchData", engine::RpcMode::Others, std::span<const engine::NetValue>(matchData));
    for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList())
        v->rpc("RPCAddPlayer", engine::RpcMode::Others, p.m_name, p.m_iD, int32_t{p.m_localPlayerIndex},
               int32_t{p.m_color});
    v->rpc("RPCStartMatch", engine::RpcMode::Others, true);
    // The match is under way: it stays registered, under "N/A", so no one tries to join.
    if (m_published)
        scriptNetworkManager::ROVOD_EndBroadcastingGame();
    std::printf("MATCH STARTS WITH %zu CLIENTS\n", m_network.connections().size());
    std::fflush(stdout);
    StopLanPublishing();  // a running match is not joinable
    m_link->started = true;
    Link::enterMatch(m_engine, m_network);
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
    if (!m_link || !m_link->host || !m_link->started)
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
    if (m_nat) {
        if (!m_nat->step(error))
            return false;
        m_link->throughNat = m_nat->throughNat();
    }
    reportListing();
    if (!m_link->failure.empty()) {
        error = m_link->failure;
        return false;
    }
    if (m_link->started)
        return true;
    followConnectivityVerdict();
    if (m_link->host) {
        updateLanCount();
        bool everyone = static_cast<int>(m_link->joined.size()) >= m_link->waitClients;
        for (const engine::NetworkPlayer& p : m_network.connections())
            everyone = everyone && m_link->joined.count(p.id) > 0;
        if (everyone) {
            startMatchAsHost();
            return true;
        }
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    if (waited > m_options.network.waitSeconds) {
        error = m_link->host ? "not every client joined in time" : "the match did not start in time";
        return false;
    }
    return true;
}

bool NetworkStart::matchStarted() const {
    return m_link && m_link->started;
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
