#pragma once
// The community server a run talks to: the "community server" setting, or --community-server
// for this run; the master server client and the connectivity tester start out pointed at it
// (its HTTP port and the tester's usual UDP port) until a server list names others.
namespace engine {
class ConnectionTester;
class MasterServerClient;
}  // namespace engine

namespace app {
struct AppOptions;

// After the saved settings are loaded.
void PointAtCommunityServer(const AppOptions& options, engine::MasterServerClient& master,
                            engine::ConnectionTester& tester);
}  // namespace app
