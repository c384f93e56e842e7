/*
 * Runs a single connectivity test without building the engine: loads the saved settings, points
 * the tester at a server, polls it until it has a verdict or time runs out, and prints the text.
 * The return value tells a missing server from a test without a verdict.
 */
#include "app/connectivity_check.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "app/app_options.h"
#include "app/community_server.h"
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
constexpr double kWaitSeconds = 12.0;
}  // namespace

int RunConnectivityTest(const AppOptions& options, std::ostream& out, std::ostream& err) {
    // The saved settings hold the community server and the match port that is tested.
    engine::PreferenceStore preferences;
    const std::filesystem::path dataDir =
        options.dataDir.empty() ? engine::defaultDataDirectory() : std::filesystem::path(options.dataDir);
    preferences.open(engine::preferencesFile(dataDir));
    // Must precede both PointAtCommunityServer and the read of the match port, which use the
    // loaded settings.
    scriptSaveGameManager::ROVOD_LoadGame(preferences);

    engine::HttpClient http;
    engine::MasterServerClient master(http);
    engine::ConnectionTester tester;
    PointAtCommunityServer(options, master, tester);
    // A facilitator alone is enough to test against, so only the lack of both stops the run.
    if (scriptNetworkManager::sm_communityServer.empty() && options.network.natFacilitator.empty()) {
        err << "cavewing: no community server to test against (give --community-server HOST:PORT)\n";
        return 2;
    }
    // Port 0 counts as given; a negative testPort selects the match port from the settings.
    tester.setGamePort(options.network.testPort >= 0 ? options.network.testPort
                                                     : scriptNetworkManager::ROVOD_sm_serverPort);

    using Status = engine::ConnectionTesterStatus;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(kWaitSeconds));
    Status result = tester.test();
    // An Error ends the polling at once; with 5 ms pauses, the 12 seconds allow at most about 2400
    // rounds.
    while (result == Status::Undetermined && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        result = tester.test();
    }
    // Also called after a timeout, so that sm_testMessage is set for Undetermined before it is
    // printed.
    scriptNetworkManager::ROVOD_ApplyTestResult(result, 0.0f, nullptr);
    out << scriptNetworkManager::sm_testMessage << "\n";
    out.flush();
    if (result == Status::Undetermined || result == Status::Error) {
        err << "cavewing: no verdict from the tester at " << tester.facilitatorAddress() << ":"
            << tester.facilitatorPort() << "\n";
        return 3;
    }
    // The flush above brings out buffered write errors, which give 1 here.
    return out.good() ? 0 : 1;
}

}  // namespace app
