/*
 * Carries one host registration or one join over many calls of step(), without blocking. A host
 * stays in the Idle phase and only has its NatTraversal updated. A join moves from LookingUp to
 * Connecting when the match is reachable directly, or by way of Asking when the list marks it as
 * using NAT. host() or join() has to come first, and step() then drives the phases and gives the
 * reason for a failure once.
 */
#include "app/nat_connect.h"

#include <cstdio>

#include "engine/net/connection_tester.h"
#include "engine/net/enet_transport.h"
#include "engine/net/master_server_client.h"
#include "engine/net/nat_traversal.h"
#include "engine/net/network.h"
#include "net/script_network_manager.h"

namespace app {

namespace {
using Clock = std::chrono::steady_clock;
// Counted from join(). If the list is still pending after this time, the join goes on without it.
constexpr double kLookUpSeconds = 6.0;

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}
}  // namespace

NatConnect::NatConnect(engine::Network& network, engine::EnetTransport* transport,
                       engine::MasterServerClient* master, const engine::ConnectionTester* tester)
    : m_network(network), m_transport(transport), m_master(master), m_tester(tester) {}

// Defined here because the header only declares NatTraversal, and unique_ptr needs the whole type
// to delete it.
NatConnect::~NatConnect() = default;

bool NatConnect::host(int port, std::string& error) {
    if (!m_transport || !m_tester) {
        error = "hosting through NAT needs a network socket and a NAT facilitator";
        return false;
    }
    m_nat = std::make_unique<engine::NatTraversal>(*m_transport, m_tester->facilitatorAddress(),
                                                   static_cast<uint16_t>(m_tester->facilitatorPort()));
    if (!m_nat->ready()) {
        error = "the NAT facilitator " + m_tester->facilitatorAddress() + " has no IPv4 address";
        return false;
    }
    m_nat->registerHost(port);
    return true;
}

bool NatConnect::join(const std::string& address, int port, bool lookUp, std::string& error) {
    m_address = address;
    m_port = port;
    m_started = Clock::now();
    if (!lookUp || !m_master || !m_transport)
        return connectTo(address, port, error);
    // Taken before the request, so that step() can tell a list that arrived since from one
    // received earlier.
    m_listsBefore = m_master->listsReceived();
    m_master->requestHostList(std::string(scriptNetworkManager::ROVOD_GAME_NAME));
    m_phase = Phase::LookingUp;
    return true;
}

bool NatConnect::connectTo(const std::string& address, int port, std::string& error) {
    const engine::ConnectionError e = m_network.connect(address, port);
    if (e != engine::ConnectionError::None)
        return fail(engine::connectionErrorMessage(e), error);
    m_phase = Phase::Connecting;
    m_connectStarted = Clock::now();
    return true;
}

// Returns false in every case so that callers can return its result directly. The text names the
// address asked for, even when the connection went to the mapped one.
bool NatConnect::fail(const std::string& why, std::string& error) {
    m_phase = Phase::Failed;
    error = "could not join " + m_address + ":" + std::to_string(m_port) + ": " + why;
    return false;
}

bool NatConnect::step(std::string& error) {
    // Updated before the phases are looked at, so Asking sees the newest state.
    if (m_nat)
        m_nat->update();
    if (m_nat && m_nat->hostRegistered() && !m_hostRegisteredReported) {
        m_hostRegisteredReported = true;
        std::printf("NAT FACILITATOR REGISTERED %s:%d\n", m_tester->facilitatorAddress().c_str(),
                    m_tester->facilitatorPort());
        std::fflush(stdout);
    }
    switch (m_phase) {
        // Failed also returns true: the call that entered it has already given the reason.
        case Phase::Idle:
        case Phase::Connected:
        case Phase::Failed:
            return true;
        case Phase::LookingUp: {
            m_master->update();
            // Waits while the request is pending and less than 6 s old. An answer after 1 s moves
            // on at once; no answer moves on at 6 s with nothing listed, which means a direct
            // connect.
            if (m_master->hostListPending() && secondsSince(m_started) < kLookUpSeconds)
                return true;
            const engine::HostData* listed = nullptr;
            // Only the first address of an entry is compared, together with the port. If several
            // entries match, the last one counts.
            if (m_master->listsReceived() > m_listsBefore)
                for (const engine::HostData& h : m_master->pollHostList())
                    if (!h.ip.empty() && h.ip.front() == m_address && h.port == m_port)
                        listed = &h;
            if (!listed || !listed->useNat)
                return connectTo(m_address, m_port, error);  // not listed, or reachable: directly
            if (!m_tester)
                return fail("no NAT facilitator", error);
            // m_transport can't be null here, since join() enters LookingUp only with a transport
            // and a master server client.
            m_nat =
                std::make_unique<engine::NatTraversal>(*m_transport, m_tester->facilitatorAddress(),
                                                       static_cast<uint16_t>(m_tester->facilitatorPort()));
            m_nat->join(m_address, m_port);
            m_throughNat = true;
            m_phase = Phase::Asking;
            return true;
        }
        case Phase::Asking:
            if (m_nat->joinState() == engine::NatJoinState::Failed)
                return fail(engine::connectionErrorMessage(m_nat->joinError()), error);
            if (!m_nat->readyToConnect())
                return true;
            std::printf("NAT PUNCH-THROUGH TO %s:%d\n", m_nat->targetAddress().c_str(), m_nat->targetPort());
            std::fflush(stdout);
            // Connects to the target the traversal reports, which may differ from m_address and
            // m_port.
            return connectTo(m_nat->targetAddress(), m_nat->targetPort(), error);
        case Phase::Connecting:
            // Being a client is not enough; the connection list must have an entry too.
            if (m_network.isClient() && !m_network.connections().empty()) {
                m_phase = Phase::Connected;
                std::printf("CONNECTED IN %.2f s%s\n", secondsSince(m_started),
                            m_throughNat ? " THROUGH NAT" : "");
                std::fflush(stdout);
                return true;
            }
            // Through the holes it works at once or not at all: no need to wait out the
            // network layer's whole connection time-out.
            if (m_throughNat && secondsSince(m_connectStarted) > PUNCH_SECONDS) {
                // Ends the network layer's pending attempt, which would otherwise go on after the
                // join was reported as failed.
                m_network.disconnect();
                return fail(engine::connectionErrorMessage(engine::ConnectionError::NatPunchthroughFailed),
                            error);
            }
            return true;
    }
    return true;
}

}  // namespace app
