/*
 * Connects the app to the LAN sniffer, which is steered through static members, in both
 * directions: broadcasting a hosted match, and listening for other hosts and printing each as a
 * JSON line. Hosting goes through start, player count updates and stop, and the last two act only
 * while the sniffer is in host mode. The network manager can drive the same broadcasts through
 * callbacks installed here. The listing runs a short engine loop of its own: saved settings and
 * overrides first, then the search, then the filtered list.
 */
#include "app/lan_discovery.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <thread>

#include "common/json_string.h"
#include "core/script_host_comment.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/preference_store.h"
#include "net/script_lan_sniffer.h"
#include "net/script_network_manager.h"
#include "players/script_player_profiles.h"
#include "players/script_save_game_manager.h"

namespace app {

namespace {

// The game type every match is registered and broadcast under, and this device's country and
// operating system as the host comment and the match filter know them. The network manager
// owns these values; until it feeds them here they are its start values.
constexpr std::string_view kGameTypeName = "ROROVADAVi108";
constexpr std::string_view kCountryCode = "00";
constexpr std::string_view kOperatingSystem = "ANDROID";

// The two flags are read from the save game manager on each call, so the saved settings have to be
// loaded before the filter is built.
MatchFilterOptions ownFilter() {
    return {std::string(kCountryCode), std::string(kOperatingSystem),
            scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyCountry,
            scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyOS};
}

// Hosting and listing both call this first. A sniffer already registered in sm_this is reused
// instead of being joined by a second one.
void ensureSniffer(engine::Engine& engine) {
    if (!scriptLANSniffer::sm_this)
        engine.createObject("lanSniffer").addComponent<scriptLANSniffer>();
}

}  // namespace

void ApplyLanOptions(const LanOptions& o) {
    // Only values given on the command line replace the sniffer's statics; an empty address or a
    // port of -1 leaves the current setting alone.
    if (!o.broadcastAddress.empty())
        scriptLANSniffer::sm_broadcastAddress = o.broadcastAddress;
    if (o.port >= 0)
        scriptLANSniffer::sm_snifferClientPort = o.port;
    // 0 passes this test too, because it asks for any free port; only the negative default means
    // "not given".
    if (o.hostPort >= 0)
        scriptLANSniffer::sm_snifferServerPort = o.hostPort;
}

bool StartLanPublishing(engine::Engine& engine, int serverPort, int playerLimit, std::string& error) {
    ensureSniffer(engine);
    const std::string matchName =
        scriptMatchData::sm_matchName.empty() ? "???" : scriptMatchData::sm_matchName;
    HostCommentFields host;
    // With profile 0 free, the match is announced under the name "PLAYER 1" with score 0, so the
    // comment is complete without a saved profile.
    host.playerName =
        scriptPlayerProfiles::IsFreeProfile(0) ? "PLAYER 1" : scriptPlayerProfiles::GetPlayerName(0);
    host.profileScore = scriptPlayerProfiles::IsFreeProfile(0) ? 0 : scriptPlayerProfiles::GetPlayerScore(0);
    host.countryCode = kCountryCode;
    host.onlyMyCountry = scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyCountry;
    host.osName = kOperatingSystem;
    host.onlyMyOS = scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyOS;
    if (!scriptLANSniffer::ROVOD_StartBroadcasting(
            kGameTypeName, matchName, scriptHostComment::ROVOD_MakeHostComment(host), serverPort, error))
        return false;
    // The count starts at 1 for the host itself, and is set only once broadcasting has begun.
    scriptLANSniffer::ROVOD_UpdatePlayerCount(1, playerLimit);
    return true;
}

void UpdateLanPublishing(int connectedPlayers, int playerLimit) {
    if (scriptLANSniffer::sm_mode == scriptLANSniffer::MODE_HOST)
        scriptLANSniffer::ROVOD_UpdatePlayerCount(connectedPlayers, playerLimit);
}

void StopLanPublishing() {
    if (scriptLANSniffer::sm_mode == scriptLANSniffer::MODE_HOST)
        scriptLANSniffer::ROVOD_EndBroadcasting();
}

void ProvideLanBroadcasting(engine::Engine& engine) {
    scriptNetworkManager::LanBroadcaster b;
    // The callback keeps a reference to the engine and may create the sniffer in it at any later
    // call, which is why the engine must outlive the installed broadcaster.
    b.start = [&engine](std::string_view gameType, std::string_view gameName, std::string_view comment,
                        int port) {
        ensureSniffer(engine);
        std::string error;
        // The callback returns nothing, so a failed start is only reported on stderr.
        if (!scriptLANSniffer::ROVOD_StartBroadcasting(gameType, gameName, comment, port, error))
            std::fprintf(stderr, "cavewing: %s\n", error.c_str());
    };
    b.stop = [] { StopLanPublishing(); };
    scriptNetworkManager::ROVOD_SetLanBroadcaster(std::move(b));
}

void WithdrawLanBroadcasting() {
    // An empty broadcaster replaces the installed callbacks, and the captured engine reference
    // goes with them.
    scriptNetworkManager::ROVOD_SetLanBroadcaster({});
}

std::string MatchListLine(const HostEntry& e, std::string_view country) {
    std::string line = "{\"name\":" + JsonString(e.m_gameName);
    // A host may have several addresses; only the first is printed, and a host with none gets an
    // empty string.
    line += ",\"address\":" + JsonString(e.m_ip.empty() ? std::string() : e.m_ip.front());
    line += ",\"port\":" + std::to_string(e.m_port);
    line += ",\"players\":" + std::to_string(e.m_connectedPlayers);
    line += ",\"limit\":" + std::to_string(e.m_playerLimit);
    line += ",\"host\":" + JsonString(scriptHostComment::ROVOD_GetCleanPlayerName(e.m_comment));
    line += ",\"country\":" + JsonString(country);
    line += "}";
    return line;
}

std::string MatchListLine(const HostEntry& e) {
    // A LAN host's country is the second field of its host comment.
    const std::vector<std::string_view> comment = scriptHostComment::SplitFields(e.m_comment);
    // For fields "a", "00", "b" the country is "00"; a comment with fewer than two fields gives an
    // empty country instead of reading past the end.
    return MatchListLine(e, comment.size() > 1 ? comment[1] : std::string_view());
}

int ListLanMatches(const AppOptions& options, std::ostream& out) {
    // The saved filter settings decide which matches this device may join.
    engine::PreferenceStore store;
    store.open(engine::preferencesFile(options.dataDir.empty() ? engine::defaultDataDirectory()
                                                               : std::filesystem::path(options.dataDir)));
    scriptSaveGameManager::ROVOD_LoadGame(store);
    ApplyLanOptions(options.network.lan);

    engine::Engine engine;
    ensureSniffer(engine);
    std::string error;
    if (!scriptLANSniffer::ROVOD_StartSearching(kGameTypeName, error)) {
        std::fprintf(stderr, "cavewing: %s\n", error.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const double waitSeconds = options.network.waitGiven ? options.network.waitSeconds : 3.0;
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    const auto frame = std::chrono::microseconds(1000000 / 60);
    // The steady clock keeps the waiting time right even if the system time is changed meanwhile.
    while (std::chrono::duration<double>(Clock::now() - start).count() < waitSeconds) {
        std::this_thread::sleep_for(frame);
        const Clock::time_point now = Clock::now();
        // The engine gets the time that really passed, since a sleep can last longer than the 1/60
        // s asked for.
        engine.tick(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    for (const HostEntry& e : scriptLANSniffer::ROVOD_GetGamesList(ownFilter()))
        out << MatchListLine(e) << '\n';
    // Flushing first brings out errors of text still buffered, so that the exit code covers them.
    out.flush();
    scriptLANSniffer::ROVOD_EndSearching();
    return out.good() ? 0 : 1;
}

}  // namespace app
