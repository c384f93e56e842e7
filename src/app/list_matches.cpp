/*
 * Fetches the community server's match list and prints it in the same JSON form as the LAN
 * listing, to which a LAN request is passed on before anything is set up. A small engine runs the
 * network manager, while a hand-driven loop polls HTTP and ticks until the awaited answers are in
 * or the time is up. The saved settings are loaded first, and the services are registered before
 * the component that works with them is created.
 */
#include "app/list_matches.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "app/app_options.h"
#include "app/community_server.h"
#include "app/lan_discovery.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/http/http_client.h"
#include "engine/net/connection_tester.h"
#include "engine/net/master_server_client.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/preference_store.h"
#include "net/script_network_manager.h"
#include "players/script_save_game_manager.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
// The limit for the whole exchange, shared by both waits: if the first takes 10 s, the second has
// 5 s left.
constexpr double kWaitSeconds = 15.0;

}  // namespace

int RunListMatches(const AppOptions& options, std::ostream& out, std::ostream& err) {
    // The option is dereferenced untested, so a caller must make sure that it is set, as main
    // does.
    if (*options.network.listMatches == MatchDirectory::Lan)
        return ListLanMatches(options, out);
    // The saved settings hold the community server and this device's match filters.
    engine::PreferenceStore preferences;
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::defaultDataDirectory() : std::filesystem::path(options.dataDir);
    preferences.open(engine::preferencesFile(dataDir));
    scriptSaveGameManager::ROVOD_LoadGame(preferences);

    engine::Engine engine;
    engine::HttpClient http;
    engine::MasterServerClient master(http);
    engine::ConnectionTester tester;  // pointed at, never run: listing needs no verdict
    PointAtCommunityServer(options, master, tester);
    engine.provideService(http);
    engine.provideService(master);
    engine.createObject("networkManager").addComponent<scriptNetworkManager>();

    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(kWaitSeconds));
    const auto runUntil = [&](auto done) {
        // The condition is tested before the deadline and the sleep, so a wait that is already
        // satisfied costs nothing.
        while (!done() && Clock::now() < deadline) {
            http.poll();
            // Each pass advances the engine by 1/60 s but sleeps only 5 ms, so engine time can run
            // ahead of real time; the deadline goes by real time.
            engine.tick(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    };
    // The server list first: it names the master server to ask.
    runUntil([] { return scriptNetworkManager::sm_mmRequestGot && scriptNetworkManager::sm_networkInit; });
    // The refresh is asked for even if the first wait timed out; a failure then shows below as no
    // list received.
    scriptNetworkManager::ROVOD_Refresh(true);
    runUntil([&] { return !master.hostListPending(); });
    // This counts answers, not matches: an empty list that did arrive prints nothing and still
    // returns 0.
    if (master.listsReceived() == 0) {
        err << "cavewing: no match list from " << master.address() << ":" << master.port() << ": "
            << (master.lastError().empty() ? std::string("no answer in time") : master.lastError()) << "\n";
        return 3;
    }
    for (const engine::HostData& h : scriptNetworkManager::ROVOD_GetGamesList()) {
        HostEntry entry;
        entry.m_ip = h.ip;
        entry.m_port = h.port;
        entry.m_gameName = h.gameName;
        entry.m_comment = h.comment;
        entry.m_connectedPlayers = h.connectedPlayers;
        entry.m_playerLimit = h.playerLimit;
        out << MatchListLine(entry, h.country) << "\n";
    }
    out.flush();
    return out.good() ? 0 : 1;
}

}  // namespace app
