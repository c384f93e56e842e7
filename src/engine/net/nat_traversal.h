#pragma once
// NAT punch-through on the ENet transport's own socket, through the community server's NAT
// facilitator (protocol in connectivity_protocol.h).
//
// A host behind a NAT calls registerHost(): it keeps a registration with the facilitator from
// its game socket, so the facilitator knows where the NAT maps that socket to; when a client
// asks for it, the facilitator tells the host the client's mapped endpoint and the host sends
// a few datagrams there, which open its NAT for the client.
// A client calls join() with the host's listed address and game port: the facilitator answers
// with the host's mapped endpoint (joinState() Punching), to which the client sends datagrams
// (opening its own NAT) and then connects as usual; or with the reason it cannot
// (joinState() Failed, joinError()).
//
// Only datagrams from the facilitator's address and port are believed; update() once a frame,
// after the network poll (which is when the datagrams arrive).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/connection_error.h"

namespace engine {

class EnetTransport;

struct NatTraversalSettings {
    double retrySeconds = 0.5;        // registration and join requests until they are answered
    double joinTimeoutSeconds = 4.0;  // a facilitator that never answers a join
    double punchSeconds = 8.0;        // how long each side keeps sending toward the other
    double punchIntervalSeconds = 0.1;
    // A joiner holds back this long after the facilitator's answer, so the host's datagrams
    // leave first: one of ours reaching the host's NAT before the host has sent to us can make
    // a Linux NAT map the host's socket to another port for us.
    double joinerHoldSeconds = 0.3;
};

enum class NatJoinState { Idle, Asking, Punching, Failed };

class NatTraversal {
public:
    // facilitator: a host name or dotted address, looked up once here.
    NatTraversal(EnetTransport& transport, const std::string& facilitator, uint16_t facilitatorPort,
                 NatTraversalSettings settings = {});
    ~NatTraversal();
    NatTraversal(const NatTraversal&) = delete;
    NatTraversal& operator=(const NatTraversal&) = delete;

    // False when the facilitator's name has no IPv4 address or the transport has no socket.
    bool ready() const { return !m_facilitator.empty() && m_socketOk; }

    void registerHost(int gamePort);
    bool hostRegistered() const { return m_registered; }
    // Clients the facilitator sent this host (each gets its punches).
    int peersAnnounced() const { return m_peersAnnounced; }

    void join(const std::string& hostAddress, int hostPort);
    NatJoinState joinState() const { return m_joinState; }
    ConnectionError joinError() const { return m_joinError; }
    // Where the host's NAT maps its game socket: the address to connect to (Punching).
    const std::string& targetAddress() const { return m_targetAddress; }
    uint16_t targetPort() const { return m_targetPort; }
    // Punching, and the hold after the answer is over: time to connect.
    bool readyToConnect() const;

    void update();

private:
    struct Punch {
        std::string address;
        uint16_t port = 0;
        double until = 0.0;
        double next = 0.0;
    };
    void onDatagram(const std::string& address, uint16_t port, std::string_view text);
    void send(const std::string& address, uint16_t port, const std::string& text);
    void sendRegistration();
    void sendJoin();
    // Datagrams to that endpoint from time `from` on, for punchSeconds.
    void punch(const std::string& address, uint16_t port, double from);

    EnetTransport& m_transport;
    NatTraversalSettings m_settings;
    std::string m_facilitator;  // dotted
    uint16_t m_facilitatorPort = 0;
    bool m_socketOk = false;

    int m_gamePort = 0;  // host: registered for this port; 0: not a host
    std::string m_cookie;
    bool m_registered = false;
    double m_nextRegistration = 0.0;
    double m_keepAliveSeconds = 10.0;
    int m_peersAnnounced = 0;

    NatJoinState m_joinState = NatJoinState::Idle;
    ConnectionError m_joinError = ConnectionError::None;
    std::string m_nonce;
    std::string m_hostAddress;
    int m_hostPort = 0;
    double m_joinDeadline = 0.0;
    double m_nextJoin = 0.0;
    std::string m_targetAddress;
    uint16_t m_targetPort = 0;
    double m_punchFrom = 0.0;

    std::vector<Punch> m_punches;
    static constexpr size_t MAX_PUNCHES = 16;
};

}  // namespace engine
