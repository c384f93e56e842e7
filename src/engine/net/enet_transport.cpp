/*
 * Carries the Transport interface over one ENet host at a time; State holds that host, the table
 * of peers by id and the last received packet. listen() or openSocket() makes the host, connect()
 * and arriving joiners add peers through adopt(), and poll() services the socket and turns ENet's
 * events into TransportEvents. Each ENet peer's data pointer carries its id, and null there marks
 * a peer that has none or was let go. Raw datagrams take a side path: ENet calls interceptRaw,
 * which finds the transport by its host in a mutex-guarded map.
 */
#include "engine/net/enet_transport.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// ENet's start-up is process-wide; every transport holds one reference.
std::atomic<int> g_enetUsers{0};

// fetch_add returns the count before the addition, so only the step from 0 to 1 starts the
// library. A failed start takes its reference back, which lets a later transport try again.
bool acquireEnet() {
    if (g_enetUsers.fetch_add(1) == 0 && enet_initialize() != 0) {
        g_enetUsers.fetch_sub(1);
        std::fprintf(stderr, "cavewing: the network library could not start\n");
        return false;
    }
    return true;
}

void releaseEnet() {
    if (g_enetUsers.fetch_sub(1) == 1)
        enet_deinitialize();
}

constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;
constexpr size_t kChannels = 2;
// How long closing waits for every peer to take what was queued for it.
constexpr std::chrono::milliseconds kCloseLinger{1500};

}  // namespace

namespace {
// ENet's intercept callback gets the host and nothing else: the transports that take raw
// datagrams, by their host.
std::mutex g_interceptMutex;
std::unordered_map<ENetHost*, EnetTransport::State*> g_intercepting;

// Declared ahead because State::watchHost takes its address, while its body reads State's members
// and so must follow the struct.
int ENET_CALLBACK interceptRaw(ENetHost* host, ENetEvent* event);
}  // namespace

struct EnetTransport::State {
    EnetTransportSettings settings;
    bool enetReady = false;
    ENetHost* host = nullptr;
    bool listening = false;
    // Starts at 1 because an id is stored as a pointer value and 0 would read as null, meaning no
    // id. It is not reset with the host, so ids from an earlier host are not handed out again.
    PeerId nextPeer = 1;
    std::unordered_map<PeerId, ENetPeer*> peers;
    ENetPacket* lastPacket = nullptr;  // the data of the last Received event, kept until the next poll
    std::string rawPrefix;
    RawReceiver rawReceiver;

    PeerId idOf(ENetPeer* peer) const { return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data)); }
    PeerId adopt(ENetPeer* peer) {
        const PeerId id = nextPeer++;
        peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        peers[id] = peer;
        return id;
    }
    void releasePacket() {
        if (lastPacket)
            enet_packet_destroy(lastPacket);
        lastPacket = nullptr;
    }
    // Runs after a host is made and after the receiver changes, so the two can come in either
    // order; without a host the stored receiver simply waits for one.
    void watchHost() {
        if (!host)
            return;
        // ENet's own traffic pays for the look-up only while someone takes raw datagrams.
        host->intercept = rawReceiver ? interceptRaw : nullptr;
        std::lock_guard lock(g_interceptMutex);
        g_intercepting[host] = this;
    }
    // The host leaves the map before it is destroyed, so no look-up can find a dead key. The ENet
    // peers are part of the host's memory, hence the table is cleared with it.
    void destroyHost() {
        releasePacket();
        if (host) {
            {
                std::lock_guard lock(g_interceptMutex);
                g_intercepting.erase(host);
            }
            enet_host_destroy(host);
        }
        host = nullptr;
        listening = false;
        peers.clear();
    }
};

namespace {
int ENET_CALLBACK interceptRaw(ENetHost* host, ENetEvent*) {
    EnetTransport::State* state = nullptr;
    {
        // Held for the look-up only: the receiver runs unlocked, since this mutex is not recursive
        // and watchHost takes it too.
        std::lock_guard lock(g_interceptMutex);
        auto it = g_intercepting.find(host);
        if (it != g_intercepting.end())
            state = it->second;
    }
    if (!state || !state->rawReceiver || state->rawPrefix.empty())
        return 0;
    const size_t n = host->receivedDataLength;
    const std::string& prefix = state->rawPrefix;
    // Returning 0 hands the datagram on to ENet's own parsing; the 1 at the end tells ENet that it
    // has been consumed.
    if (n < prefix.size() || std::memcmp(host->receivedData, prefix.data(), prefix.size()) != 0)
        return 0;
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    // Both fields hold the address in network byte order, so it is copied as it stands; ENet keeps
    // the port in host order.
    a.s_addr = host->receivedAddress.host;
    inet_ntop(AF_INET, &a, text, sizeof text);
    state->rawReceiver(text, host->receivedAddress.port, std::span<const uint8_t>(host->receivedData, n));
    return 1;
}
}  // namespace

EnetTransport::EnetTransport(EnetTransportSettings settings) : m_state(std::make_unique<State>()) {
    m_state->settings = std::move(settings);
    m_state->enetReady = acquireEnet();
}

EnetTransport::~EnetTransport() {
    // The host must be gone before the library reference is dropped, since the last release shuts
    // ENet down. A transport that never got a reference must not give one back.
    close();
    if (m_state->enetReady)
        releaseEnet();
}

bool EnetTransport::available() const {
    return m_state->enetReady;
}

uint16_t EnetTransport::boundPort() const {
    return m_state->listening && m_state->host ? m_state->host->address.port : 0;
}

bool EnetTransport::openSocket() {
    State& s = *m_state;
    if (!s.enetReady)
        return false;
    if (!s.host) {
        // No address and a single peer slot: a client host that can hold one connection. connect()
        // reuses this host, so traffic after punch-through leaves from the same socket.
        s.host = enet_host_create(nullptr, 1, kChannels, 0, 0);
        s.watchHost();
    }
    return s.host != nullptr;
}

bool EnetTransport::socketOpen() const {
    return m_state->host != nullptr;
}

uint16_t EnetTransport::socketPort() const {
    const State& s = *m_state;
    if (!s.host)
        return 0;
    ENetAddress bound{};
    // Asks the system rather than the host's address field, because a client host is made without
    // an address and its port is chosen by the system, at the latest on the first send.
    if (enet_socket_get_address(s.host->socket, &bound) != 0)
        return 0;
    return bound.port;
}

bool EnetTransport::sendRaw(const std::string& address, uint16_t port, std::span<const uint8_t> bytes) {
    State& s = *m_state;
    if (!s.host)
        return false;
    ENetAddress to{};
    if (enet_address_set_host_ip(&to, address.c_str()) != 0)
        return false;
    to.port = port;
    ENetBuffer buffer;
    // ENetBuffer has only a non-const pointer, but sending just reads the bytes.
    buffer.data = const_cast<uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    // True says that the socket reported no error, not that the datagram arrived.
    return enet_socket_send(s.host->socket, &to, &buffer, 1) >= 0;
}

void EnetTransport::setRawReceiver(std::string prefix, RawReceiver receiver) {
    m_state->rawPrefix = std::move(prefix);
    m_state->rawReceiver = std::move(receiver);
    m_state->watchHost();
}

ConnectionError EnetTransport::listen(uint16_t port, int maxPeers) {
    State& s = *m_state;
    if (!s.enetReady || maxPeers <= 0)
        return ConnectionError::IncorrectParameters;
    // Any existing host blocks listening, including a client host made by openSocket(); close()
    // has to come first.
    if (s.host)
        return ConnectionError::AlreadyConnectedToAnotherServer;
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, s.settings.bindAddress.c_str()) != 0)
        return ConnectionError::IncorrectParameters;
    address.port = port;
    s.host = enet_host_create(&address, static_cast<size_t>(maxPeers), kChannels, 0, 0);
    if (!s.host)
        return ConnectionError::CreateSocketOrThreadFailure;
    s.watchHost();
    s.listening = true;
    return ConnectionError::None;
}

// None means only that the handshake has started. The outcome comes from poll() under the same id:
// Connected, or Disconnected when the attempt fails. On every error return peer is kNoPeer.
ConnectionError EnetTransport::connect(std::string_view hostName, uint16_t port, PeerId& peer) {
    State& s = *m_state;
    peer = kNoPeer;
    if (!s.enetReady)
        return ConnectionError::CreateSocketOrThreadFailure;
    if (hostName.empty())
        return ConnectionError::EmptyConnectTarget;
    if (s.listening)
        return ConnectionError::AlreadyConnectedToAnotherServer;
    if (!openSocket())
        return ConnectionError::CreateSocketOrThreadFailure;
    ENetAddress address{};
    const std::string name(hostName);
    // Unlike the numeric parsing used elsewhere here, this also resolves names, and the calling
    // thread waits for the look-up.
    if (enet_address_set_host(&address, name.c_str()) != 0)
        return ConnectionError::ConnectionFailed;
    address.port = port;
    // Gives null when the host has no free peer slot, as with a second connect() while the first
    // still holds the only one.
    ENetPeer* p = enet_host_connect(s.host, &address, kChannels, 0);
    if (!p)
        return ConnectionError::ConnectionFailed;
    peer = s.adopt(p);
    return ConnectionError::None;
}

void EnetTransport::send(PeerId peer, std::span<const uint8_t> bytes, Delivery delivery) {
    State& s = *m_state;
    auto it = s.peers.find(peer);
    if (it == s.peers.end())
        return;
    const bool reliable = delivery == Delivery::Reliable;
    // ENet copies the bytes here, so the caller's buffer need not outlive the call.
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet)
        return;
    // On success ENet owns the packet; on failure it is still ours to destroy. A peer whose
    // handshake is not finished fails here, and the message is dropped without a report.
    if (enet_peer_send(it->second, reliable ? kReliableChannel : kUnreliableChannel, packet) != 0)
        enet_packet_destroy(packet);
}

void EnetTransport::disconnect(PeerId peer) {
    State& s = *m_state;
    auto it = s.peers.find(peer);
    if (it == s.peers.end())
        return;
    // Forgotten here at once: the disconnection ENet reports later is not an event for us.
    it->second->data = nullptr;
    enet_peer_disconnect_later(it->second, 0);
    s.peers.erase(it);
}

void EnetTransport::close() {
    State& s = *m_state;
    if (!s.host)
        return;
    // Every peer gets what is queued for it before it hears of the end: ending at once would
    // drop reliable messages still waiting for their turn or their acknowledgement (the last
    // calls of a match, its end among them). A peer that does not answer is let go after a while.
    std::vector<ENetPeer*> open;
    for (auto& [id, peer] : s.peers) {
        peer->data = nullptr;
        enet_peer_disconnect_later(peer, 0);
        open.push_back(peer);
    }
    const auto until = std::chrono::steady_clock::now() + kCloseLinger;
    ENetEvent e;
    // Services in steps of up to 5 ms so that the time limit is checked often. A peer leaves the
    // list when its disconnection is confirmed, and data still arriving is discarded.
    while (!open.empty() && std::chrono::steady_clock::now() < until) {
        const int got = enet_host_service(s.host, &e, 5);
        if (got < 0)
            break;
        if (got == 0)
            continue;
        if (e.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(e.packet);
        else if (e.type == ENET_EVENT_TYPE_DISCONNECT)
            std::erase(open, e.peer);
        else if (e.type == ENET_EVENT_TYPE_CONNECT)
            enet_peer_reset(e.peer);  // too late to join
    }
    // Only peers that did not confirm in time remain; they get one unacknowledged notice, which
    // must go out before the host is destroyed.
    for (ENetPeer* peer : open)
        enet_peer_disconnect_now(peer, 0);
    enet_host_flush(s.host);
    s.destroyHost();
}

bool EnetTransport::poll(TransportEvent& event) {
    State& s = *m_state;
    // Ends the life of the bytes in the previous Received event: a caller that needs them longer
    // must copy them before polling again.
    s.releasePacket();
    if (!s.host)
        return false;
    ENetEvent e;
    // A zero timeout keeps this from blocking. Each call yields at most one event, so callers
    // repeat it until it returns false.
    while (enet_host_service(s.host, &e, 0) > 0) {
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // Our own connection has its id already; a joiner gets one now.
                const PeerId id = e.peer->data ? s.idOf(e.peer) : s.adopt(e.peer);
                event = {TransportEventType::Connected, id, {}};
                return true;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                if (!e.peer->data) {  // from a peer we let go
                    enet_packet_destroy(e.packet);
                    continue;
                }
                // The event's span points into this packet, so it is kept rather than destroyed
                // here.
                s.lastPacket = e.packet;
                event = {TransportEventType::Received, s.idOf(e.peer),
                         std::span<const uint8_t>(e.packet->data, e.packet->dataLength)};
                return true;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                if (!e.peer->data)
                    continue;  // one we ended ourselves
                const PeerId id = s.idOf(e.peer);
                // ENet reuses peer slots without clearing data; an old id left here would make the
                // next joiner in this slot pass for a known peer and skip adopt().
                e.peer->data = nullptr;
                s.peers.erase(id);
                event = {TransportEventType::Disconnected, id, {}};
                return true;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    return false;
}

}  // namespace engine
