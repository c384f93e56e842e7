/*
 * Carries packets between transports by pushing them straight into the receiver's inbox, stamped
 * with a due time and a hub-wide sequence number. A connection is a pair of Link entries, one in
 * each transport's map, each holding the handle the other side uses. Traffic between two ends goes
 * through enqueue, which applies the hub's latency, loss and jitter; poll then hands out the
 * earliest entry that is due. Hub and transports hold raw pointers to each other, so each clears
 * the other's pointer when it is destroyed.
 */
#include "engine/net/in_process_transport.h"

#include <algorithm>

namespace engine {

namespace {

constexpr size_t kMaxPooledBuffers = 256;
constexpr size_t kMaxPooledBufferBytes = 64 * 1024;  // larger ones are rare; let them go

// Applied both when a transport is created and when one connects, because findListener compares
// addresses as plain strings.
std::string canonicalAddress(std::string_view host) {
    if (host == "localhost")
        return "127.0.0.1";
    return std::string(host);
}

}  // namespace

// ---------------------------------------------------------------- hub

InProcessHub::InProcessHub(TimeSource clock, uint64_t seed)
    : m_clock(std::move(clock)), m_randomState(seed ? seed : 1) {}

InProcessHub::~InProcessHub() {
    for (InProcessTransport* t : m_transports)
        t->m_hub = nullptr;
}

std::unique_ptr<InProcessTransport> InProcessHub::createTransport(std::string address) {
    // The constructor is private and open to the hub as a friend, which std::make_unique is not.
    std::unique_ptr<InProcessTransport> t(new InProcessTransport(*this, canonicalAddress(address)));
    m_transports.push_back(t.get());
    return t;
}

// A transport that is not listening has port -1, which no uint16_t value equals, so it never
// matches.
InProcessTransport* InProcessHub::findListener(const std::string& address, uint16_t port) const {
    for (InProcessTransport* t : m_transports)
        if (t->m_listenPort == port && t->m_address == address)
            return t;
    return nullptr;
}

void InProcessHub::detach(InProcessTransport* transport) {
    m_transports.erase(std::remove(m_transports.begin(), m_transports.end(), transport), m_transports.end());
}

double InProcessHub::random01() {
    // xorshift64*: plenty for simulated loss and jitter, and reproducible from the seed.
    m_randomState ^= m_randomState >> 12;
    m_randomState ^= m_randomState << 25;
    m_randomState ^= m_randomState >> 27;
    // The shift leaves 53 bits, which a double holds exactly, so the result runs from 0 up to but
    // not including 1. A lossRate of 1 therefore drops every unreliable packet.
    return static_cast<double>((m_randomState * 0x2545F4914F6CDD1Dull) >> 11) * 0x1.0p-53;
}

Bytes InProcessHub::takeBuffer() {
    if (m_freeBuffers.empty())
        return {};
    Bytes b = std::move(m_freeBuffers.back());
    m_freeBuffers.pop_back();
    b.clear();
    return b;
}

void InProcessHub::giveBack(Bytes&& buffer) {
    if (m_freeBuffers.size() < kMaxPooledBuffers && buffer.capacity() <= kMaxPooledBufferBytes &&
        buffer.capacity() > 0)
        m_freeBuffers.push_back(std::move(buffer));
}

// ---------------------------------------------------------------- transport

InProcessTransport::InProcessTransport(InProcessHub& hub, std::string address)
    : m_hub(&hub), m_address(std::move(address)) {}

InProcessTransport::~InProcessTransport() {
    // Must come before detaching: it notifies the peers and clears their links' pointers to this
    // transport.
    close();
    if (m_hub)
        m_hub->detach(this);
}

ConnectionError InProcessTransport::listen(uint16_t port, int maxPeers) {
    if (!m_hub || maxPeers < 0)
        return ConnectionError::IncorrectParameters;
    InProcessTransport* other = m_hub->findListener(m_address, port);
    // Listening again on its own port is allowed and just changes the peer limit.
    if (other && other != this)
        return ConnectionError::CreateSocketOrThreadFailure;  // the port is taken
    m_listenPort = port;
    m_maxPeers = maxPeers;
    return ConnectionError::None;
}

// A return of None means only that the attempt has begun; success or failure arrives later through
// poll as Connected or Disconnected.
ConnectionError InProcessTransport::connect(std::string_view host, uint16_t port, PeerId& peer) {
    peer = kNoPeer;
    if (!m_hub)
        return ConnectionError::CreateSocketOrThreadFailure;
    const double now = m_hub->now();
    const double arrival = now + m_hub->conditions().latencySeconds;
    peer = m_nextPeer++;
    InProcessTransport* server = m_hub->findListener(canonicalAddress(host), port);
    // The limit counts all links of the server, including connections it opened itself. With
    // maxPeers 0 every attempt fails.
    if (!server || server == this || static_cast<int>(server->m_links.size()) >= server->m_maxPeers) {
        // Nobody answers: like a real socket, the attempt fails after a while, not at once.
        m_links[peer] = Link{};
        // The empty Link made above lets poll recognise the peer; without it the notice would be
        // dropped. With a latency of 0.05, an attempt at time 10 fails at 10.10.
        scheduleSelf(peer, TransportEventType::Disconnected, arrival + m_hub->conditions().latencySeconds);
        return ConnectionError::None;
    }
    const PeerId serverSide = server->m_nextPeer++;
    Link& mine = m_links[peer];
    mine.remote = server;
    mine.remotePeer = serverSide;
    Link& theirs = server->m_links[serverSide];
    theirs.remote = this;
    theirs.remotePeer = peer;
    enqueue(mine, TransportEventType::Connected, {}, Delivery::Reliable);
    // The acknowledgement travels back, so the client learns of the connection a round trip later.
    theirs.lastReliableDue = arrival + m_hub->conditions().latencySeconds;
    // At time 10 with a latency of 0.05, enqueue computes 10.05 and lastReliableDue raises it to
    // 10.10. The server's own event stays at 10.05.
    enqueue(theirs, TransportEventType::Connected, {}, Delivery::Reliable);
    return ConnectionError::None;
}

void InProcessTransport::enqueue(Link& link, TransportEventType type, std::span<const uint8_t> bytes,
                                 Delivery delivery) {
    // A cut link swallows packets silently.
    if (!m_hub || !link.remote)
        return;
    const LinkConditions& c = m_hub->conditions();
    double due = m_hub->now() + c.latencySeconds;
    if (delivery == Delivery::Unreliable) {
        if (c.lossRate > 0.0 && m_hub->random01() < c.lossRate)
            return;
        if (c.jitterSeconds > 0.0)
            due += c.jitterSeconds * m_hub->random01();
    } else {
        // Keeps order when the latency drops in between. A packet sent at 10.0 with latency 0.2 is
        // due at 10.2; one sent at 10.1 with latency 0.05 would be due at 10.15 and is raised to
        // 10.2, where the sequence number breaks the tie.
        due = std::max(due, link.lastReliableDue);
        link.lastReliableDue = due;
    }
    Pending p;
    p.due = due;
    p.sequence = m_hub->m_sequence++;
    p.peer = link.remotePeer;
    p.type = type;
    p.data = m_hub->takeBuffer();
    p.data.assign(bytes.begin(), bytes.end());
    link.remote->m_inbox.push_back(std::move(p));
}

// Bypasses enqueue, since a failed attempt has no remote end to route through. The hub must still
// exist.
void InProcessTransport::scheduleSelf(PeerId peer, TransportEventType type, double due) {
    Pending p;
    p.due = due;
    p.sequence = m_hub->m_sequence++;
    p.peer = peer;
    p.type = type;
    m_inbox.push_back(std::move(p));
}

void InProcessTransport::send(PeerId peer, std::span<const uint8_t> bytes, Delivery delivery) {
    auto it = m_links.find(peer);
    if (it != m_links.end())
        enqueue(it->second, TransportEventType::Received, bytes, delivery);
}

void InProcessTransport::cutRemoteEnd(Link& link) {
    if (!link.remote)
        return;
    auto it = link.remote->m_links.find(link.remotePeer);
    if (it != link.remote->m_links.end())
        it->second.remote = nullptr;  // its replies now go nowhere; the notice below tells it why
}

void InProcessTransport::disconnect(PeerId peer) {
    auto it = m_links.find(peer);
    if (it == m_links.end())
        return;
    // The notice needs link.remote, so it is queued before the entry is erased. Being reliable, it
    // arrives after the reliable packets already sent.
    enqueue(it->second, TransportEventType::Disconnected, {}, Delivery::Reliable);
    cutRemoteEnd(it->second);
    m_links.erase(it);
}

void InProcessTransport::close() {
    // Each disconnect erases the first entry, so the loop restarts from begin() instead of keeping
    // an iterator.
    while (!m_links.empty())
        disconnect(m_links.begin()->first);
    m_listenPort = -1;
    m_maxPeers = 0;
    if (m_hub)
        for (Pending& p : m_inbox)
            m_hub->giveBack(std::move(p.data));
    m_inbox.clear();
}

// The event's data points into m_current and stays valid until the next poll.
bool InProcessTransport::poll(TransportEvent& event) {
    if (!m_hub)
        return false;
    if (m_current.capacity() > 0)
        m_hub->giveBack(std::move(m_current));
    m_current = {};
    const double now = m_hub->now();
    for (;;) {
        // An index equal to the size means nothing due has been found. The whole inbox is scanned
        // because jitter leaves it unsorted by time.
        size_t best = m_inbox.size();
        for (size_t i = 0; i < m_inbox.size(); ++i) {
            const Pending& p = m_inbox[i];
            if (p.due > now)
                continue;
            if (best == m_inbox.size() || p.due < m_inbox[best].due ||
                (p.due == m_inbox[best].due && p.sequence < m_inbox[best].sequence))
                best = i;
        }
        if (best == m_inbox.size())
            return false;
        Pending p = std::move(m_inbox[best]);
        m_inbox.erase(m_inbox.begin() + static_cast<std::ptrdiff_t>(best));
        auto link = m_links.find(p.peer);
        if (link == m_links.end()) {
            m_hub->giveBack(std::move(p.data));  // for a connection we already ended
            continue;
        }
        // The link lives until its notice is delivered, so packets due earlier still get through;
        // any left over for this peer are discarded by the check above.
        if (p.type == TransportEventType::Disconnected)
            m_links.erase(link);
        event.type = p.type;
        event.peer = p.peer;
        m_current = std::move(p.data);
        event.data = std::span<const uint8_t>(m_current.data(), m_current.size());
        return true;
    }
}

}  // namespace engine
