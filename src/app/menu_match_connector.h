#pragma once
// Network play chosen in the menus: the joins and NAT hosts of the host and join screens go
// through NatConnect, as a command-line --join or --use-nat host does. The game steps it once
// a frame after the network poll; a join that fails before it connects (nobody answers, no
// facilitator, the punch failed) leaves the lobby for the join screen, which tells why.
#include <memory>
#include <string>

#include "net/match_connector.h"

namespace engine {
class ConnectionTester;
class EnetTransport;
class Engine;
class MasterServerClient;
class Network;
}  // namespace engine

namespace app {

class NatConnect;

class MenuMatchConnector final : public MatchConnector {
public:
    MenuMatchConnector(engine::Engine& engine, engine::Network& network, engine::EnetTransport* transport);
    ~MenuMatchConnector() override;

    engine::ConnectionError join(const std::string& address, int port, bool useNat) override;
    engine::ConnectionError hostThroughNat(int port) override;
    engine::ConnectionError takeJoinFailure() override;
    void step();
    // Why the last join failed in step() (empty while none has).
    const std::string& lastFailure() const { return m_failure; }

private:
    struct Listener;  // hears the network layer's failed connects
    std::unique_ptr<NatConnect> makeNatConnect();
    void joinFailed(engine::ConnectionError error);

    engine::Engine& m_engine;
    engine::Network& m_network;
    engine::EnetTransport* m_transport;
    std::unique_ptr<NatConnect> m_nat;
    bool m_hosting = false;
    // A join under way: until the network is a client, or the attempt has ended.
    bool m_joining = false;
    engine::ConnectionError m_joinFailure = engine::ConnectionError::None;
    engine::ConnectionError m_connectFailed = engine::ConnectionError::None;  // from the network layer
    Listener* m_listener = nullptr;
    bool m_sessionSeen = false;  // the network has had the session this NatConnect started
    std::string m_failure;
};

}  // namespace app
