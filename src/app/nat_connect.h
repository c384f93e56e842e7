#pragma once
// The connect step of network play from the command line, NAT side. A host given --use-nat
// keeps a registration with the NAT facilitator from its game socket. A client given
// --community-server looks up the match it joins in that server's match list first: a match
// listed as using NAT is reached through the facilitator (punch-through from the ENet socket,
// then the ENet connect to where the host's NAT maps it); any other, directly.
#include <chrono>
#include <memory>
#include <string>

namespace engine {
class ConnectionTester;
class EnetTransport;
class MasterServerClient;
class NatTraversal;
class Network;
}  // namespace engine

namespace app {

class NatConnect {
public:
    NatConnect(engine::Network& network, engine::EnetTransport* transport, engine::MasterServerClient* master,
               const engine::ConnectionTester* tester);
    ~NatConnect();
    NatConnect(const NatConnect&) = delete;
    NatConnect& operator=(const NatConnect&) = delete;

    // Host: the registration for the game port; false (with the reason) without a facilitator.
    bool host(int port, std::string& error);
    // Client: starts joining address:port; with lookUp, through the match list first.
    bool join(const std::string& address, int port, bool lookUp, std::string& error);
    // Once per step, after the network poll: false with the reason once the join has failed
    // before the network layer's own connection attempt could.
    bool step(std::string& error);
    // The join went through the facilitator: a failed connection means the punch failed.
    bool throughNat() const { return m_throughNat; }

    // How long the connection through the holes may take before the punch counts as failed.
    static constexpr double PUNCH_SECONDS = 6.0;

private:
    enum class Phase { Idle, LookingUp, Asking, Connecting, Connected, Failed };
    bool connectTo(const std::string& address, int port, std::string& error);
    bool fail(const std::string& why, std::string& error);

    engine::Network& m_network;
    engine::EnetTransport* m_transport;
    engine::MasterServerClient* m_master;
    const engine::ConnectionTester* m_tester;
    std::unique_ptr<engine::NatTraversal> m_nat;
    Phase m_phase = Phase::Idle;
    std::string m_address;
    int m_port = 0;
    int m_listsBefore = 0;
    bool m_throughNat = false;
    bool m_hostRegisteredReported = false;
    std::chrono::steady_clock::time_point m_started, m_connectStarted;
};

}  // namespace app
