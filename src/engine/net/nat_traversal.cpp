/*
 * Opens a path between two peers by trading text datagrams with a facilitator and then sending
 * datagrams toward the other side. onDatagram, the receiver given to the transport, moves the
 * registration or join forward; update repeats requests by timer, since datagrams can be lost, and
 * sends the punches that are due. Both roles share m_punches: a host adds an entry for each
 * announced peer, a joiner one for its target. A join leaves Asking on a matching answer or at its
 * deadline.
 */
#include "engine/net/nat_traversal.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "engine/net/connectivity_protocol.h"
#include "engine/net/enet_transport.h"

namespace engine {

namespace proto = connectivity;

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Both ENet calls return 0 on success. The dotted form is needed because onDatagram compares
// senders as strings; an empty result makes ready() false.
std::string dottedAddressOf(const std::string& host) {
    ENetAddress a{};
    char text[64] = {};
    if (enet_address_set_host(&a, host.c_str()) != 0 || enet_address_get_host_ip(&a, text, sizeof text) != 0)
        return {};
    return text;
}

}  // namespace

NatTraversal::NatTraversal(EnetTransport& transport, const std::string& facilitator, uint16_t facilitatorPort,
                           NatTraversalSettings settings)
    : m_transport(transport),
      m_settings(settings),
      m_facilitator(dottedAddressOf(facilitator)),
      m_facilitatorPort(facilitatorPort) {
    m_socketOk = m_transport.openSocket();
    // The callback captures this, so the destructor has to withdraw it before the object goes
    // away.
    m_transport.setRawReceiver(
        "CWNAT", [this](const std::string& address, uint16_t port, std::span<const uint8_t> bytes) {
            onDatagram(address, port, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        });
}

NatTraversal::~NatTraversal() {
    m_transport.setRawReceiver({}, {});
}

void NatTraversal::send(const std::string& address, uint16_t port, const std::string& text) {
    m_transport.sendRaw(address, port, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Starts without a cookie; the facilitator's cookie reply triggers a second request that carries
// it. A port of 0 would leave the host side of update and onDatagram inactive.
void NatTraversal::registerHost(int gamePort) {
    m_gamePort = gamePort;
    m_registered = false;
    m_cookie.clear();
    sendRegistration();
}

void NatTraversal::sendRegistration() {
    if (!ready())
        return;
    send(m_facilitator, m_facilitatorPort,
         std::string(proto::NAT_REGISTER) + " 1 " + std::to_string(m_gamePort) +
             (m_cookie.empty() ? "" : " " + m_cookie));
    // Until it is answered, soon again; then as often as the facilitator asks.
    m_nextRegistration = steadySeconds() + (m_registered ? m_keepAliveSeconds : m_settings.retrySeconds);
}

void NatTraversal::join(const std::string& hostAddress, int hostPort) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    // Answers must repeat this number, so a late reply to an earlier join is ignored.
    m_nonce = std::to_string(random());
    m_hostAddress = hostAddress;
    m_hostPort = hostPort;
    m_targetAddress.clear();
    m_targetPort = 0;
    m_joinError = ConnectionError::None;
    if (!ready()) {
        m_joinState = NatJoinState::Failed;
        m_joinError =
            m_socketOk ? ConnectionError::ConnectionFailed : ConnectionError::CreateSocketOrThreadFailure;
        return;
    }
    m_joinState = NatJoinState::Asking;
    // Set once and not moved by retries. With the defaults of 4 s and 0.5 s, at most 8 requests go
    // out before the join fails.
    m_joinDeadline = steadySeconds() + m_settings.joinTimeoutSeconds;
    sendJoin();
}

void NatTraversal::sendJoin() {
    send(m_facilitator, m_facilitatorPort,
         std::string(proto::NAT_JOIN) + " 1 " + m_nonce + " " + m_hostAddress + " " +
             std::to_string(m_hostPort));
    m_nextJoin = steadySeconds() + m_settings.retrySeconds;
}

// Remains true after the punches have run out, until another join changes the state.
bool NatTraversal::readyToConnect() const {
    return m_joinState == NatJoinState::Punching && steadySeconds() >= m_punchFrom;
}

void NatTraversal::punch(const std::string& address, uint16_t port, double from) {
    const double now = steadySeconds();
    for (Punch& p : m_punches)
        if (p.address == address && p.port == port) {
            // A repeated announcement extends the time but leaves p.next alone, so it cannot raise
            // the sending rate.
            p.until = now + m_settings.punchSeconds;
            return;
        }
    // A host told of many joiners at once (forged joins among them, perhaps) punches toward a
    // few only: it is never made to flood.
    if (m_punches.size() >= MAX_PUNCHES)
        return;
    // The end is counted from now, not from the start. For a joiner at time 100 with a hold of
    // 0.3, sending runs from 100.3 to 108; a host passes 0.0 and starts at once.
    m_punches.push_back({address, port, now + m_settings.punchSeconds, std::max(now, from)});
    update();  // the first one at once, if it is due
}

void NatTraversal::onDatagram(const std::string& address, uint16_t port, std::string_view text) {
    const auto w = proto::Words(text);
    if (w.empty() || w[0] == proto::NAT_PUNCH)
        return;  // a peer's punch: it did its work by arriving
    if (address != m_facilitator || port != m_facilitatorPort)
        return;  // only the facilitator tells us where to send
    // The echoed port must be the current one, so an answer meant for an earlier registration is
    // skipped.
    if (m_gamePort > 0 && w.size() == 3 && w[0] == proto::NAT_COOKIE && proto::PortOf(w[1]) == m_gamePort) {
        m_cookie = std::string(w[2]);
        sendRegistration();
    } else if (m_gamePort > 0 && (w.size() == 3 || w.size() == 4) && w[0] == proto::NAT_REGISTERED &&
               proto::PortOf(w[1]) == m_gamePort) {
        // PortOf serves here to read the seconds; a result of 0 keeps the previous interval.
        const int seconds = proto::PortOf(w[2]);
        if (seconds > 0)
            m_keepAliveSeconds = seconds;
        if (w.size() == 4)
            m_cookie = std::string(w[3]);
        // The first answer replaces the short retry delay. A request sent at 100 was to be
        // repeated at 100.5; answered at 100.1 with a 10 s interval, the next goes out at 110.1.
        // Later ones are already spaced this way by sendRegistration.
        if (!m_registered)
            m_nextRegistration = steadySeconds() + m_keepAliveSeconds;
        m_registered = true;
    } else if (m_gamePort > 0 && w.size() == 3 && w[0] == proto::NAT_PEER) {
        const int peerPort = proto::PortOf(w[2]);
        if (peerPort > 0) {
            // Counts repeated announcements of the same client as well.
            ++m_peersAnnounced;
            punch(std::string(w[1]), static_cast<uint16_t>(peerPort), 0.0);
        }
    } else if (m_joinState == NatJoinState::Asking && w.size() == 4 && w[0] == proto::NAT_GO &&
               w[1] == m_nonce) {
        const int targetPort = proto::PortOf(w[3]);
        // An unusable port leaves the state at Asking, so retries go on until the deadline.
        if (targetPort == 0)
            return;
        m_targetAddress = std::string(w[2]);
        m_targetPort = static_cast<uint16_t>(targetPort);
        // Set before punch, which may call update: while still Asking, that call could send
        // another join request or fail the join at its deadline.
        m_joinState = NatJoinState::Punching;
        m_punchFrom = steadySeconds() + m_settings.joinerHoldSeconds;
        punch(m_targetAddress, m_targetPort, m_punchFrom);
    } else if (m_joinState == NatJoinState::Asking && w.size() == 3 && w[0] == proto::NAT_FAIL &&
               w[1] == m_nonce) {
        m_joinState = NatJoinState::Failed;
        m_joinError = w[2] == proto::NAT_LOST ? ConnectionError::NatTargetConnectionLost
                                              : ConnectionError::NatTargetNotConnected;
    }
}

void NatTraversal::update() {
    const double now = steadySeconds();
    if (m_gamePort > 0 && now >= m_nextRegistration)
        sendRegistration();
    if (m_joinState == NatJoinState::Asking) {
        // Tested before the retry, so no request goes out once the time is up.
        if (now >= m_joinDeadline) {
            m_joinState = NatJoinState::Failed;
            m_joinError = ConnectionError::ConnectionFailed;  // the facilitator never answered
        } else if (now >= m_nextJoin) {
            sendJoin();
        }
    }
    const std::string punchText(proto::NAT_PUNCH);
    for (Punch& p : m_punches)
        if (now >= p.next && now < p.until) {
            send(p.address, p.port, punchText);
            // Counted from now and not from the old due time, so a 0.35 s frame costs one
            // datagram, not a burst of three to catch up.
            p.next = now + m_settings.punchIntervalSeconds;
        }
    std::erase_if(m_punches, [&](const Punch& p) { return now >= p.until; });
}

}  // namespace engine
