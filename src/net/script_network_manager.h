#pragma once
// The long-lived service that prepares the device for network play: the server lists from the
// community server, the selected master server and NAT facilitator, the connectivity test and
// its verdict, starting a server and advertising it (master server host list or LAN
// broadcast), the joinable matches, and ending connections. One instance per process.
//
// It finds its tools as engine services made by the application: the network layer
// (engine::Network), the HTTP client, the master server client and the connectivity tester.
// A missing one makes the operations that need it do nothing (a local tool without network).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/http/http_request.h"
#include "engine/net/connection_error.h"
#include "engine/net/connection_tester.h"
#include "engine/net/host_data.h"
#include "net/script_match_making_server.h"

namespace engine {
class ConnectionTester;
class HttpClient;
class MasterServerClient;
class Network;
}  // namespace engine
class scriptGameController;

class scriptNetworkManager : public engine::Component {
public:
    enum class ServerMode { System = 0, Personal = 1 };

    static constexpr std::string_view ROVOD_GAME_NAME = "ROROVADAVi108";
    static constexpr std::string_view NO_MATCH_NAME = "N/A";
    static constexpr std::string_view DEFAULT_COMMUNITY_SERVER =
        scriptSaveGameManager::DEFAULT_COMMUNITY_SERVER;
    static constexpr float HARD_RESET_SECONDS = 3.0f;
    static constexpr float NAT_PROBE_SECONDS = 10.0f;

    static inline int ROVOD_sm_serverPort = 25002;
    static inline float sm_lastHostListRequest = -1000.0f;
    static inline float sm_hostListRefreshTimeout = 10.0f;
    static inline engine::ConnectionTesterStatus sm_connectionTestResult =
        engine::ConnectionTesterStatus::Undetermined;
    static inline bool sm_probingPublicIP = false;
    static inline bool sm_doneTesting = false;
    static inline float sm_timer = 0.0f;
    static inline bool sm_useNat = false;
    static inline std::string sm_testMessage = "Undetermined NAT capabilities";
    static inline float sm_hardResetTimerS = -1.0f;
    // The lists live with the saved settings, which make the personal one from what the user typed.
    static inline std::vector<scriptMatchMakingServer>& sm_systemMatchMakingServers =
        scriptSaveGameManager::sm_systemMatchMakingServers;
    static inline std::vector<scriptMatchMakingServer>& sm_personalMatchMakingServers =
        scriptSaveGameManager::sm_personalMatchMakingServers;
    static inline bool sm_networkInit = false;
    static inline bool sm_mmRequested = false;
    static inline bool sm_mmRequestGot = false;
    static inline std::string ROVOD_sm_countryCode = "00";
    static inline std::string ROVOD_sm_operatingSystem = "00";
    static inline scriptNetworkManager* sm_this = nullptr;
    static inline int sm_currentMatchMakingServerIndex = 0;
    static inline int sm_nextMatchMakingServerIndex = 0;
    static inline ServerMode sm_currentServerMode = ServerMode::System;
    static inline ServerMode sm_nextServerMode = ServerMode::System;
    static inline bool sm_serverUsesMasterServer = false;

    // HOST:PORT of the list server, feedback and contest endpoints this run talks to: the
    // saved "community server" setting, or --community-server for one run.
    static inline std::string sm_communityServer = std::string(DEFAULT_COMMUNITY_SERVER);
    // Real time since start-up in seconds (the refresh rate counts in it); tests replace it.
    static inline std::function<float()> sm_realTimeSinceStartup;

    // LAN broadcasting (the LAN discovery service registers itself here when it starts):
    // start(gameType, gameName, comment, serverPort) and stop().
    struct LanBroadcaster {
        std::function<void(std::string_view, std::string_view, std::string_view, int)> start;
        std::function<void()> stop;
        explicit operator bool() const { return start && stop; }
    };
    static void ROVOD_SetLanBroadcaster(LanBroadcaster broadcaster);
    static bool ROVOD_LanBroadcastAvailable();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // --- operations for the screens
    static void ROVOD_ReInitNetwork(int serverIndex, ServerMode mode);
    static engine::ConnectionError ROVOD_StartServer(bool useMasterServer, int maxPlayers,
                                                     std::string matchName, std::string_view myPlayerName);
    // Advertises a server that already runs on ROVOD_sm_serverPort (steps after the server's
    // start: the match name, the host comment, the registration or broadcast). maxPlayers
    // counts devices; the listed limit adds the AI pilots.
    static void ROVOD_AdvertiseServer(bool useMasterServer, int maxPlayers, std::string matchName,
                                      std::string_view myPlayerName);
    // The pilots a hosting device lists with its match: one per device (itself and each
    // connection) and the AI pilots it flies. Both the player count and the limit carry them,
    // so the match is full exactly when every client place is taken. AI pilots that give way
    // for people are not listed at all: their places are free for whoever comes.
    static int ROVOD_HostAiPilots();
    static int ROVOD_ListedAiPilots();
    static int ROVOD_ListedPlayers();
    static int ROVOD_ListedPlayerLimit(int devices);
    static void ROVOD_Disconnect();
    static void ROVOD_KillServer();
    static void ROVOD_EndBroadcastingGame();
    static void ROVOD_GameIsOn(scriptGameController& controller);
    static void ROVOD_Refresh(bool force);
    static std::vector<engine::HostData> ROVOD_GetGamesList();
    static bool ROVOD_AreMatchFilterOptionsOk(std::string_view comment);
    static std::string ROVOD_GetCleanPlayerName(std::string_view comment);

    // The host comment this device registers with.
    static std::string ROVOD_MakeHostComment(std::string_view myPlayerName);
    // Handles one list answer (the endpoint's text, or failed) as the start-up requests do.
    static void ROVOD_HandleServerListAnswer(bool failed, std::string_view text);
    // Takes the saved "community server" setting (loaded with the other saved settings).
    static void ROVOD_TakeCommunityServerSetting();
    // "http://HOST:PORT" of the community server.
    static std::string ROVOD_CommunityServerUrl();

    // The verdict table: turns one connectivity test result into the verdict, its message and
    // the re-test or NAT probe that follows. gameTime is the game clock's time.
    static void ROVOD_ApplyTestResult(engine::ConnectionTesterStatus result, float gameTime,
                                      const std::function<engine::ConnectionTesterStatus()>& natOnlyTest);
    // The matches of a host list that this device may join, in the list's order.
    static std::vector<engine::HostData> ROVOD_JoinableMatches(const std::vector<engine::HostData>& hosts);

    static void ResetStatics();

private:
    void issueServerListRequests();
    void initialise();
    void evaluateTest();
    static void ROVOD_ScheduleReTest();
    static float realTime();

    static engine::Network* network();
    static engine::MasterServerClient* masterServer();
    static engine::ConnectionTester* tester();

    std::vector<engine::HttpRequest> m_listRequests;
    std::vector<bool> m_listHandled;
    static inline LanBroadcaster sm_lanBroadcaster;
};
