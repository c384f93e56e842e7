/*
 * Settles the server address for the run, a command-line value over the saved setting, and hands
 * it to the master server client and the connection tester.
 */
#include "app/community_server.h"

#include "app/app_options.h"
#include "engine/net/connection_tester.h"
#include "engine/net/master_server_client.h"
#include "net/script_network_manager.h"
#include "players/script_save_game_manager.h"

namespace app {

void PointAtCommunityServer(const AppOptions& options, engine::MasterServerClient& master,
                            engine::ConnectionTester& tester) {
    // Comes before the override below, so that the option has the last word.
    scriptNetworkManager::ROVOD_TakeCommunityServerSetting();
    if (options.network.communityServer)
        scriptNetworkManager::sm_communityServer = *options.network.communityServer;
    std::string natHost;
    int natPort = 0;
    // Applied before the early return, so a facilitator given on its own still reaches the tester
    // when the community server is empty.
    const bool natGiven = ParseJoinTarget(options.network.natFacilitator, natHost, natPort);
    if (natGiven)
        tester.setFacilitator(natHost, natPort);
    if (scriptNetworkManager::sm_communityServer.empty())
        return;  // none: nothing is asked of any server
    std::string host;
    int port = 0;
    // A malformed --community-server value lands here too, since it was copied into the same
    // static.
    if (!ParseJoinTarget(scriptNetworkManager::sm_communityServer, host, port)) {
        // A damaged setting: the default, rather than no server at all.
        scriptNetworkManager::sm_communityServer =
            std::string(scriptNetworkManager::DEFAULT_COMMUNITY_SERVER);
        ParseJoinTarget(scriptNetworkManager::sm_communityServer, host, port);
    }
    master.setMasterServer(host, port);
    if (!natGiven)
        tester.setFacilitator(host, scriptSaveGameManager::PERSONAL_NAT_FACILITATOR_PORT);
}

}  // namespace app
