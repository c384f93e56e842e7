/*
 * Keeps a device ready for network play. One living manager asks for the server lists, points the
 * master server client and the connectivity tester at the chosen entry, and polls the test each
 * frame until a verdict stands. Nearly all state is static, so the operations can be called
 * without an instance, while awake(), start() and update() do the timed work. A change of server
 * is only noted in the "next" values; update() compares them with the "current" ones and makes the
 * switch. Hosting goes from the socket through the optional NAT registration to advertising, and
 * the way the match was advertised decides how that is ended later.
 */
#include "net/script_network_manager.h"

#include <charconv>
#include <chrono>

#include "common/free_text.h"
#include "common/script_misc.h"
#include "core/script_game_controller.h"
#include "core/script_host_comment.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/http/http_client.h"
#include "engine/net/master_server_client.h"
#include "engine/net/network.h"
#include "engine/net/network_events.h"
#include "net/match_connector.h"
#include "net/server_list_answer.h"
#include "players/script_save_game_manager.h"
#include "screens/wait_screen_state.h"

namespace {

using Status = engine::ConnectionTesterStatus;

constexpr double kListRequestTimeoutSeconds = 10.0;
constexpr std::string_view OUYA_MARKER_OBJECT = "OuyaConsoleMarker";

// Counts from its own first call, so the first result is about 0. ROVOD_Refresh still lets the
// first request through: its last request starts at -1000 and the timeout is 10, and 0 is past
// -990.
float steadySinceStart() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// ---------------------------------------------------------------- services

engine::Network* scriptNetworkManager::network() {
    // A null result stands for "no manager lives" as well as for a missing service, so callers of
    // this and the two lookups below need only one pointer check.
    return sm_this ? sm_this->engine().service<engine::Network>() : nullptr;
}

engine::MasterServerClient* scriptNetworkManager::masterServer() {
    return sm_this ? sm_this->engine().service<engine::MasterServerClient>() : nullptr;
}

engine::ConnectionTester* scriptNetworkManager::tester() {
    return sm_this ? sm_this->engine().service<engine::ConnectionTester>() : nullptr;
}

float scriptNetworkManager::realTime() {
    return sm_realTimeSinceStartup ? sm_realTimeSinceStartup() : steadySinceStart();
}

void scriptNetworkManager::ROVOD_SetLanBroadcaster(LanBroadcaster broadcaster) {
    sm_lanBroadcaster = std::move(broadcaster);
}

bool scriptNetworkManager::ROVOD_LanBroadcastAvailable() {
    // Goes through LanBroadcaster's bool operator, which wants both start and stop: a broadcaster
    // with only one of them counts as none.
    return static_cast<bool>(sm_lanBroadcaster);
}

// ---------------------------------------------------------------- lifecycle

void scriptNetworkManager::awake() {
    if (!engine().claimLongLived(*this))
        return;  // another manager already lives; this one's object is gone
    // Set only after the claim succeeded. start(), update() and onDestroy() compare against it,
    // which keeps a refused instance from doing any work.
    sm_this = this;
    // Before anything can host: a host that starts at once replaces it with its own port.
    ROVOD_sm_serverPort = scriptSaveGameManager::sm_matchPort;
}

void scriptNetworkManager::start() {
    if (sm_this != this)
        return;
    // The flag is static, so the lists are requested once even if a later manager instance starts;
    // ResetStatics() allows it again.
    if (!sm_mmRequested) {
        sm_mmRequested = true;
        issueServerListRequests();
    }
    // There are only two outcomes: without the marker object the device reports "ANDROID". The
    // string goes into the host comment and the match filter, which see "00" until this line has
    // run.
    ROVOD_sm_operatingSystem = engine().find(OUYA_MARKER_OBJECT, true) != nullptr ? "OUYA" : "ANDROID";
}

void scriptNetworkManager::onDestroy() {
    // A refused duplicate may be destroyed while the real manager lives on; without the check it
    // would cut every static operation off from its services.
    if (sm_this == this)
        sm_this = nullptr;
}

// Has to run before start() to affect the list requests, because their URL is built when they are
// issued.
void scriptNetworkManager::ROVOD_TakeCommunityServerSetting() {
    sm_communityServer = scriptSaveGameManager::sm_communityServer;
}

std::string scriptNetworkManager::ROVOD_CommunityServerUrl() {
    return "http://" + sm_communityServer;
}

void scriptNetworkManager::issueServerListRequests() {
    engine::HttpClient* http = engine().service<engine::HttpClient>();
    if (!http || sm_communityServer.empty()) {
        sm_mmRequestGot = true;  // nothing to wait for: no client, or no community server at all
        return;
    }
    // All paths are requested at once. m_listRequests and m_listHandled must grow together, since
    // update() reads both with the same index.
    for (const std::string_view path : SERVER_LIST_PATHS) {
        m_listRequests.push_back(
            http->get(ROVOD_CommunityServerUrl() + std::string(path), kListRequestTimeoutSeconds));
        m_listHandled.push_back(false);
    }
}

// A good answer replaces the country code and the whole system list, so with several good answers
// the last one handled wins. A failed one leaves both as they were.
void scriptNetworkManager::ROVOD_HandleServerListAnswer(bool failed, std::string_view text) {
    // An answer without "!" (an error page, a proxy's notice) is as good as none.
    const ServerListAnswer answer = failed ? ServerListAnswer{} : ReadServerListAnswer(text);
    if (answer.ok) {
        ROVOD_sm_countryCode = answer.countryCode;
        // This name is a reference to the list in scriptSaveGameManager, so the assignment changes
        // the settings' own list before the update call below.
        sm_systemMatchMakingServers = answer.servers;
        scriptSaveGameManager::ROVOD_UpdateMatchMakingServerSystem();
        // Sends update() through initialise() again, so that the selected index is looked up in
        // the new list.
        sm_networkInit = false;
    } else {
        scriptMisc::DebugLog("scriptNetworkManager: the server list request failed");
    }
    // Set on failure too, so that nobody waits forever. The first answer handled sets it, even
    // while other requests are still running.
    sm_mmRequestGot = true;
}

// ---------------------------------------------------------------- per frame

void scriptNetworkManager::update() {
    if (sm_this != this)
        return;
    for (size_t i = 0; i < m_listRequests.size(); ++i) {
        if (!m_listHandled[i] && m_listRequests[i].isDone()) {
            // Marked before handling: a finished request stays in the vector and would otherwise
            // be handled again every frame.
            m_listHandled[i] = true;
            ROVOD_HandleServerListAnswer(!m_listRequests[i].succeeded(), m_listRequests[i].body());
        }
    }

    // The order matters. The current values are taken over first because initialise() reads them,
    // and disconnecting comes before it so that the old host entry is unregistered before the
    // client gets its new address.
    if (sm_nextServerMode != sm_currentServerMode ||
        sm_nextMatchMakingServerIndex != sm_currentMatchMakingServerIndex) {
        sm_currentServerMode = sm_nextServerMode;
        sm_currentMatchMakingServerIndex = sm_nextMatchMakingServerIndex;
        ROVOD_Disconnect();
        initialise();
    }
    // Zero or less means no re-test is pending. From 3.0 with frames of 0.5 s, the sixth frame
    // reaches 0 and restarts the test. Clearing sm_doneTesting lets evaluateTest() run again after
    // a verdict that had ended it, and clearing the probe flag lets a later blocked port start a
    // fresh probe.
    if (sm_hardResetTimerS > 0.0f) {
        sm_hardResetTimerS -= engine().clock().deltaTime;
        if (sm_hardResetTimerS <= 0.0f) {
            sm_probingPublicIP = false;
            sm_doneTesting = false;
            if (engine::ConnectionTester* t = tester())
                sm_connectionTestResult = t->test(true);
        }
    }
    if (!sm_networkInit)
        initialise();
    if (!sm_doneTesting)
        evaluateTest();

    // The player count is set before the client's own update, so that the client works with this
    // frame's number.
    if (engine::MasterServerClient* master = masterServer()) {
        if (engine::Network* n = network(); n && n->isServer())
            master->setConnectedPlayers(ROVOD_ListedPlayers());
        master->update();
    }
}

void scriptNetworkManager::initialise() {
    const auto& list = sm_currentServerMode == ServerMode::Personal ? sm_personalMatchMakingServers
                                                                    : sm_systemMatchMakingServers;
    // An index outside the list, such as 0 in a list that is still empty, leaves the client and
    // tester with the addresses they had. The test below is started all the same.
    if (sm_currentMatchMakingServerIndex >= 0 &&
        static_cast<size_t>(sm_currentMatchMakingServerIndex) < list.size()) {
        const scriptMatchMakingServer& s = list[static_cast<size_t>(sm_currentMatchMakingServerIndex)];
        if (engine::MasterServerClient* master = masterServer())
            master->setMasterServer(s.m_mmsIP, s.m_mmsPort);
        if (engine::ConnectionTester* t = tester())
            t->setFacilitator(s.m_natFacilitatorIP, s.m_natFacilitatorPort);
        scriptMisc::DebugLog("scriptNetworkManager: " + MatchMakingServerText(s));
    }
    if (engine::ConnectionTester* t = tester()) {
        // The port is handed over before the test is asked for, because the verdict is about this
        // port.
        t->setGamePort(ROVOD_sm_serverPort);
        sm_connectionTestResult = t->test(false);
    }
    // Set even if no entry was found, or update() would come back here every frame. A good list
    // answer clears it again.
    sm_networkInit = true;
}

// A running countdown is never extended. A result that leaves testing on asks for a re-test every
// frame; setting the timer back to 3 s each time would keep it from ever running out.
void scriptNetworkManager::ROVOD_ScheduleReTest() {
    if (sm_hardResetTimerS <= 0.0f)
        sm_hardResetTimerS = HARD_RESET_SECONDS;
}

void scriptNetworkManager::evaluateTest() {
    engine::ConnectionTester* t = tester();
    if (!t)
        return;
    // The NAT-only test is passed as a function so that it runs only when the verdict table starts
    // a probe, not on every poll.
    ROVOD_ApplyTestResult(t->test(false), static_cast<float>(engine().clock().time),
                          [t] { return t->testNatOnly(); });
}

// ---------------------------------------------------------------- operations

void scriptNetworkManager::ROVOD_ReInitNetwork(int serverIndex, ServerMode mode) {
    // The host list is cleared at once, even if the same server is chosen again. The switch itself
    // waits for update(), which also ends any running connection.
    if (engine::MasterServerClient* master = masterServer())
        master->clearHostList();
    if (mode != sm_currentServerMode || serverIndex != sm_currentMatchMakingServerIndex) {
        sm_nextServerMode = mode;
        sm_nextMatchMakingServerIndex = serverIndex;
    }
}

// Five fields joined by "^": name, country, country-only flag, system, system-only flag. A player
// "Pilot" in "DE" on "ANDROID" who accepts only the own country gives "Pilot^DE^Y^ANDROID^N".
std::string scriptNetworkManager::ROVOD_MakeHostComment(std::string_view myPlayerName) {
    // Free text loses the separators of every format the comment travels in.
    return CleanFreeText(myPlayerName) + "^" + CleanFreeText(ROVOD_sm_countryCode) +
           (scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyCountry ? "^Y" : "^N") + "^" +
           CleanFreeText(ROVOD_sm_operatingSystem) +
           (scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyOS ? "^Y" : "^N");
}

engine::ConnectionError scriptNetworkManager::ROVOD_StartServer(bool useMasterServer, int maxPlayers,
                                                                std::string matchName,
                                                                std::string_view myPlayerName) {
    // The saved setting can force NAT on, but it cannot turn off what the connectivity verdict
    // asked for.
    const bool useNat = sm_useNat || scriptSaveGameManager::sm_forceUseNAT;
    scriptMisc::DebugLog(std::string("USE NAT = ") + (useNat ? "True" : "False") +
                         " PORT = " + std::to_string(ROVOD_sm_serverPort));
    engine::Network* n = network();
    if (!n)
        return engine::ConnectionError::CreateSocketOrThreadFailure;
    // The connectivity test may be listening on the game port: the server needs it now.
    if (engine::ConnectionTester* t = tester())
        t->cancel();
    // maxPlayers counts this device too, while the network layer counts only the others: a match
    // for 4 opens 3 connections.
    const engine::ConnectionError error = n->initializeServer(maxPlayers - 1, ROVOD_sm_serverPort);
    if (error != engine::ConnectionError::None)
        return error;
    // Behind a NAT a listed host keeps a registration with the facilitator, for joiners to find
    // it; on the local network it is reached directly.
    MatchConnector* connector = sm_this ? sm_this->engine().service<MatchConnector>() : nullptr;
    if (useNat && useMasterServer && maxPlayers > 1 && connector) {
        const engine::ConnectionError natError = connector->hostThroughNat(ROVOD_sm_serverPort);
        if (natError != engine::ConnectionError::None) {
            // The server is already up here. It is closed again so that an error result never
            // leaves one running, and nothing has been advertised yet.
            n->disconnect();
            return natError;
        }
    }
    ROVOD_AdvertiseServer(useMasterServer, maxPlayers, std::move(matchName), myPlayerName);
    return engine::ConnectionError::None;
}

void scriptNetworkManager::ROVOD_AdvertiseServer(bool useMasterServer, int maxPlayers, std::string matchName,
                                                 std::string_view myPlayerName) {
    // The placeholder is also what gets stored. sm_matchName keeps the name as typed, while the
    // registration and the broadcast get the cleaned form.
    if (matchName.empty())
        matchName = "???";
    scriptMatchData::sm_matchName = matchName;
    const std::string comment = ROVOD_MakeHostComment(myPlayerName);
    const bool useNat = sm_useNat || scriptSaveGameManager::sm_forceUseNAT;
    if (useMasterServer) {
        if (engine::MasterServerClient* master = masterServer()) {
            master->registerHost({std::string(ROVOD_GAME_NAME), CleanFreeText(matchName), comment,
                                  ROVOD_sm_serverPort, ROVOD_ListedPlayers(),
                                  ROVOD_ListedPlayerLimit(maxPlayers), useNat});
        }
    } else if (sm_lanBroadcaster) {
        sm_lanBroadcaster.start(ROVOD_GAME_NAME, CleanFreeText(matchName), comment, ROVOD_sm_serverPort);
    } else {
        scriptMisc::DebugLog("scriptNetworkManager: LAN broadcasting is not available");
    }
    // Remembered for ROVOD_EndBroadcastingGame, which must undo the same kind of advertising.
    sm_serverUsesMasterServer = useMasterServer;
}

void scriptNetworkManager::ROVOD_Disconnect() {
    engine::Network* n = network();
    // A host leaves through ROVOD_KillServer, which also ends its advertising and keeps the host
    // list. Any other device drops its connection, its host entry and the list.
    if (n && n->isServer()) {
        ROVOD_KillServer();
        return;
    }
    if (n)
        n->disconnect();
    if (engine::MasterServerClient* master = masterServer()) {
        master->unregisterHost();
        master->clearHostList();
    }
}

void scriptNetworkManager::ROVOD_KillServer() {
    // Disconnecting comes first: while the network still reports a server,
    // ROVOD_EndBroadcastingGame registers an "N/A" entry, which a closing server must not leave
    // behind.
    if (engine::Network* n = network())
        n->disconnect();
    ROVOD_EndBroadcastingGame();
}

void scriptNetworkManager::ROVOD_EndBroadcastingGame() {
    if (!sm_serverUsesMasterServer) {
        if (sm_lanBroadcaster)
            sm_lanBroadcaster.stop();
        return;
    }
    engine::MasterServerClient* master = masterServer();
    if (!master)
        return;
    // The entry that follows adds 1 to maxConnections() to count the host again, the reverse of
    // the maxPlayers - 1 used at the start.
    master->unregisterHost();
    // Still serving: registered again under "N/A", which no match list shows.
    if (engine::Network* n = network(); n && n->isServer())
        master->registerHost({std::string(ROVOD_GAME_NAME), std::string(NO_MATCH_NAME),
                              std::string(NO_MATCH_NAME), ROVOD_sm_serverPort, ROVOD_ListedPlayers(),
                              ROVOD_ListedPlayerLimit(n->maxConnections() + 1),
                              sm_useNat || scriptSaveGameManager::sm_forceUseNAT});
}

int scriptNetworkManager::ROVOD_HostAiPilots() {
    // A network match brings one person per device at local index 0; the host's other roster
    // entries are its AI pilots.
    static const std::string host = engine::kServerPlayer.toString();
    // With the host at indexes 0, 1 and 2 and a guest at index 0, the result is 2: the guest fails
    // the id check, the host's own person the index check.
    int pilots = 0;
    for (const scriptRemotePlayer& p : scriptMatchData::GetPlayerList())
        if (p.m_iD == host && p.m_localPlayerIndex > 0)
            ++pilots;
    return pilots;
}

int scriptNetworkManager::ROVOD_ListedAiPilots() {
    // AI pilots that give way hold places anybody who comes can take: listed, the match is as
    // full as its people make it.
    return WaitScreenState::sm_aiPilotsGiveWay ? 0 : ROVOD_HostAiPilots();
}

// The AI pilots are added here and in the limit alike, so they cancel out. A host with two
// connections and one listed pilot shows 4, and a limit for 3 devices also becomes 4: full.
// Without a network layer the device counts only itself.
int scriptNetworkManager::ROVOD_ListedPlayers() {
    engine::Network* n = network();
    const int devices = n ? static_cast<int>(n->connections().size()) + 1 : 1;
    return devices + ROVOD_ListedAiPilots();
}

int scriptNetworkManager::ROVOD_ListedPlayerLimit(int devices) {
    return devices + ROVOD_ListedAiPilots();
}

// Any device that is not a client sends itself the server message, so a game without a network
// layer gets the same signal as a host.
void scriptNetworkManager::ROVOD_GameIsOn(scriptGameController& controller) {
    engine::Network* n = network();
    if (!n || !n->isClient())
        controller.gameObject().sendMessage(engine::net_events::kServerInitialized);
}

void scriptNetworkManager::ROVOD_Refresh(bool force) {
    const float now = realTime();
    // After a request at 100 s with a timeout of 10, a call at 109 does nothing and one at 110
    // asks again. A forced call skips the wait but still restarts it.
    if (!force && now < sm_lastHostListRequest + sm_hostListRefreshTimeout)
        return;
    if (engine::MasterServerClient* master = masterServer()) {
        master->clearHostList();
        master->requestHostList(std::string(ROVOD_GAME_NAME));
    }
    sm_lastHostListRequest = now;
}

std::vector<engine::HostData> scriptNetworkManager::ROVOD_GetGamesList() {
    engine::MasterServerClient* master = masterServer();
    return master ? ROVOD_JoinableMatches(master->pollHostList()) : std::vector<engine::HostData>{};
}

std::vector<engine::HostData> scriptNetworkManager::ROVOD_JoinableMatches(
    const std::vector<engine::HostData>& hosts) {
    std::vector<engine::HostData> out;
    for (const engine::HostData& h : hosts) {
        // A match is dropped when it is full (4 of 4), when it carries the placeholder name of a
        // host that stopped advertising, or when its comment fails the country and system filter.
        if (h.connectedPlayers >= h.playerLimit || h.gameName == NO_MATCH_NAME ||
            !ROVOD_AreMatchFilterOptionsOk(h.comment))
            continue;
        out.push_back(h);
    }
    return out;
}

bool scriptNetworkManager::ROVOD_AreMatchFilterOptionsOk(std::string_view comment) {
    return scriptHostComment::ROVOD_AreMatchFilterOptionsOk(
        comment, {ROVOD_sm_countryCode, ROVOD_sm_operatingSystem,
                  scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyCountry,
                  scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyOS});
}

std::string scriptNetworkManager::ROVOD_GetCleanPlayerName(std::string_view comment) {
    return scriptHostComment::ROVOD_GetCleanPlayerName(comment);
}

// Repeats the initial values from the header, so a default changed there must be changed here too.
// The two server lists are references, so clearing them empties the settings' lists as well.
// sm_this is left alone: a living manager stays in charge, and with sm_networkInit false its next
// update() initialises again.
void scriptNetworkManager::ResetStatics() {
    ROVOD_sm_serverPort = 25002;
    sm_lastHostListRequest = -1000.0f;
    sm_hostListRefreshTimeout = 10.0f;
    sm_connectionTestResult = Status::Undetermined;
    sm_probingPublicIP = false;
    sm_doneTesting = false;
    sm_timer = 0.0f;
    sm_useNat = false;
    sm_testMessage = "Undetermined NAT capabilities";
    sm_hardResetTimerS = -1.0f;
    sm_systemMatchMakingServers.clear();
    sm_personalMatchMakingServers.clear();
    sm_networkInit = false;
    sm_mmRequested = false;
    sm_mmRequestGot = false;
    ROVOD_sm_countryCode = "00";
    ROVOD_sm_operatingSystem = "00";
    sm_currentMatchMakingServerIndex = 0;
    sm_nextMatchMakingServerIndex = 0;
    sm_currentServerMode = ServerMode::System;
    sm_nextServerMode = ServerMode::System;
    sm_serverUsesMasterServer = false;
    sm_communityServer = std::string(DEFAULT_COMMUNITY_SERVER);
    sm_realTimeSinceStartup = {};
    sm_lanBroadcaster = {};
}
