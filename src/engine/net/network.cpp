/*
 * Runs one device's side of a session in which clients talk only to the server. Each poll delivers
 * waiting events, runs held packets, takes in transport events, then handles timeouts, pings and
 * state records. On a server, incoming calls, records and destructions go through the relay
 * methods, which check the sender before passing them on; on a client they go through
 * onClientPacket. Both paths end in deliverLocal, which dispatches a packet or holds it while the
 * queue is paused. Outgoing packets are built in the shared buffer m_out, and decoded arguments
 * live in slots that enterDispatch lends and leaveDispatch takes back.
 */
#include "engine/net/network.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/detail/protocol.h"
#include "engine/net/network_events.h"
#include "engine/net/network_view.h"

namespace engine {

using detail::PacketType;
using detail::RpcTarget;

namespace {

constexpr int kMaxDispatchDepth = 16;  // a call that keeps calling itself "to all" stops here
constexpr int kMaxConnectionsLimit = 4096;
constexpr int kFastPings = 4;  // the first pings go quickly, so the clock settles soon after joining

// Counts from an arbitrary start, so readings from two devices cannot be compared directly; a
// client bridges the difference with its clock offset. Being steady, it does not jump when the
// system time is changed.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Sequence numbers wrap; a record is newer when it is ahead by less than half the range.
bool newer(uint32_t candidate, uint32_t last) {
    // The unsigned subtraction wraps: candidate 2 against last 0xFFFFFFFE gives 4, so 2 is newer.
    // Equal numbers give 0, so a duplicate is not newer.
    return static_cast<int32_t>(candidate - last) > 0;
}

}  // namespace

Network::Network(Transport& transport, NetworkConfig config)
    : m_transport(transport), m_config(std::move(config)) {
    if (!m_config.clock)
        m_config.clock = steadySeconds;
    // The configured rate goes through the setter to get the same limits as a later change;
    // sendStates divides by it.
    setSendRate(m_config.sendRate);
}

// Closes the transport without endSession or an event, so no listener is called from a Network
// that is going away.
Network::~Network() {
    if (m_type != NetworkPeerType::Disconnected)
        m_transport.close();
}

double Network::localTime() const {
    return m_config.clock();
}

// Estimates the server's time: a client adds the measured offset to its own clock, any other
// device returns its own clock. m_lastTime is the floor of the result, which is why endSession and
// the Welcome branch set it back to zero: a floor left from another session's clock could hold
// time still for long.
double Network::time() const {
    double t = localTime();
    if (m_type == NetworkPeerType::Client)
        t += m_clockSync.offset();
    // A new estimate may be a little behind the old one; the clock holds still rather than go back.
    m_lastTime = std::max(m_lastTime, t);
    return m_lastTime;
}

void Network::setSendRate(float perSecond) {
    // The finite check comes first because clamp would let a NaN through. The limits keep the
    // interval in sendStates between 1 ms and 10 s.
    m_config.sendRate = std::isfinite(perSecond) ? std::clamp(perSecond, 0.1f, 1000.0f) : 15.0f;
}

// ---------------------------------------------------------------- sessions

ConnectionError Network::initializeServer(int maxConnections, int port) {
    // A session of any kind, even one still connecting, must be ended before a server can start.
    if (m_type != NetworkPeerType::Disconnected)
        return ConnectionError::AlreadyConnectedToAnotherServer;
    if (maxConnections < 0 || maxConnections > kMaxConnectionsLimit || port < 0 || port > 65535)
        return ConnectionError::IncorrectParameters;
    // Zero connections is a valid choice for a local match: the device becomes a server in every
    // other respect, but no port is opened.
    if (maxConnections > 0) {
        // One spare peer, so that a joiner over the limit can still be told why it is refused.
        const ConnectionError error = m_transport.listen(static_cast<uint16_t>(port), maxConnections + 1);
        if (error != ConnectionError::None)
            return error;
    }
    // State changes only after listen has succeeded, so a failed start leaves the device
    // disconnected and free to try again.
    m_type = NetworkPeerType::Server;
    m_player = kServerPlayer;
    m_maxConnections = maxConnections;
    // Client numbers start over with each server session; 0 is the server itself.
    m_nextPlayerId = 1;
    m_nextStateSend = localTime();
    emit(net_events::kServerInitialized);
    return ConnectionError::None;
}

ConnectionError Network::connect(std::string_view address, int port) {
    // The address is compared as text, so the same server reached under another spelling counts as
    // another server.
    if (m_type == NetworkPeerType::Client || m_type == NetworkPeerType::Connecting)
        return (address == m_serverAddress && port == m_serverPort)
                   ? ConnectionError::AlreadyConnectedToServer
                   : ConnectionError::AlreadyConnectedToAnotherServer;
    if (m_type == NetworkPeerType::Server)
        return ConnectionError::AlreadyConnectedToAnotherServer;
    if (address.empty())
        return ConnectionError::EmptyConnectTarget;
    if (port <= 0 || port > 65535)
        return ConnectionError::IncorrectParameters;
    PeerId peer = kNoPeer;
    const ConnectionError error = m_transport.connect(address, static_cast<uint16_t>(port), peer);
    if (error != ConnectionError::None)
        return error;
    // Success here only means that the attempt has begun. The device becomes a client when Welcome
    // arrives; until then checkTimeouts measures the wait from m_connectStarted.
    m_type = NetworkPeerType::Connecting;
    m_serverPeer = peer;
    m_serverAddress = std::string(address);
    m_serverPort = port;
    m_connectStarted = localTime();
    // The server's entry has no player yet. It is the only entry on a client, and the Welcome
    // branch relies on that when it fills in m_peers.front().
    m_peers.push_back(newPeer(peer, m_connectStarted));
    return ConnectionError::None;
}

void Network::disconnect() {
    if (m_type == NetworkPeerType::Disconnected)
        return;
    // Read before endSession resets the type. Only an established client reports a disconnection;
    // a server, or a device still connecting, ends without an event.
    const bool wasClient = m_type == NetworkPeerType::Client;
    m_transport.close();
    endSession();
    if (wasClient)
        emit(net_events::kDisconnectedFromServer);
}

// Puts back everything that belongs to one session; its callers close the transport first. Views,
// listeners, waiting events and the view number counter are left alone, so the event emitted
// afterwards still finds its listeners.
void Network::endSession() {
    m_type = NetworkPeerType::Disconnected;
    m_player = {};
    m_maxConnections = 0;
    m_peers.clear();
    m_connections.clear();
    m_serverPeer = kNoPeer;
    m_serverAddress.clear();
    m_serverPort = 0;
    m_buffered.clear();
    m_bufferedBytes = 0;
    m_held.clear();
    m_heldBytes = 0;
    m_pingsSent = 0;
    m_lastTime = 0.0;
}

// The event comes last, so its handler finds the device disconnected and may call connect again at
// once.
void Network::failConnecting(ConnectionError error) {
    m_transport.close();
    endSession();
    emit(net_events::kFailedToConnect, static_cast<int>(error));
}

// Each connection gets name tables of its own, because the short ids that stand for call names
// mean something only between its two ends.
Network::PeerEntry Network::newPeer(PeerId peer, double since) const {
    return PeerEntry{peer, NetworkPlayer{}, since, std::make_shared<detail::RpcNames>()};
}

// The pointer leads into m_peers, so it must not be used after a peer is added or dropped. The
// Disconnected branch copies the player out before dropPeer for this reason.
Network::PeerEntry* Network::findPeer(PeerId peer) {
    for (PeerEntry& p : m_peers)
        if (p.peer == peer)
            return &p;
    return nullptr;
}

// The validity test matters: peers that have not been welcomed all carry the invalid player, and a
// search for that must not find one of them.
Network::PeerEntry* Network::findPlayer(NetworkPlayer player) {
    for (PeerEntry& p : m_peers)
        if (p.player == player && player.isValid())
            return &p;
    return nullptr;
}

// Removes only the connection's entry. Taking the player out of m_connections and reporting it are
// left to the caller.
void Network::dropPeer(PeerId peer) {
    m_peers.erase(
        std::remove_if(m_peers.begin(), m_peers.end(), [&](const PeerEntry& p) { return p.peer == peer; }),
        m_peers.end());
}

// ---------------------------------------------------------------- events

void Network::addEventListener(Component& listener) {
    // Adding a listener twice has no effect; otherwise it would get each event twice.
    for (const Ref<Component>& l : m_listeners)
        if (l == &listener)
            return;
    m_listeners.emplace_back(&listener);
}

// The entry is emptied, not erased, because a handler may call this while deliverEvents walks the
// list by index. Empty entries are swept out at the end of the delivery.
void Network::removeEventListener(Component& listener) {
    for (Ref<Component>& l : m_listeners)
        if (l == &listener)
            l.reset();
}

void Network::emit(const char* name, MessageArg arg) {
    m_events.push_back(PendingEvent{name, std::move(arg)});
    // Inside poll the event goes out at once, in order with the calls around it; outside
    // (initializeServer, disconnect) it waits for the next poll, so no handler runs inside them.
    if (m_polling)
        deliverEvents();
}

void Network::deliverEvents() {
    // A handler that causes another event comes back here through emit. The nested call returns,
    // and the outer loop, which reads the size afresh each round, delivers that event after the
    // current one has reached all listeners.
    if (m_delivering)
        return;
    m_delivering = true;
    // Index loops: handlers may add listeners and cause further events.
    for (size_t e = 0; e < m_events.size(); ++e) {
        // A copy, so that the event stays good when a handler adds to m_events.
        const PendingEvent event = m_events[e];
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            // Null for a listener that was removed or has been destroyed. One that is inactive
            // misses the event; it is not kept for later.
            Component* c = m_listeners[i].get();
            if (c && c->isActiveAndEnabled())
                c->handleMessage(event.name, event.arg);
        }
    }
    m_events.clear();
    std::erase_if(m_listeners, [](const Ref<Component>& l) { return !l; });
    m_delivering = false;
}

// ---------------------------------------------------------------- frame

void Network::poll() {
    // A handler that calls poll returns here at once, so packets are not processed inside one
    // another.
    if (m_polling)
        return;
    m_polling = true;
    deliverEvents();
    // Held packets run before the transport is read, because they arrived earlier than anything it
    // can deliver now.
    if (m_queueRunning)
        runHeld();
    TransportEvent event;
    while (m_transport.poll(event))
        onTransportEvent(event);
    // Checked after the transport is drained, so a Welcome or Hello that is already waiting counts
    // before the limit is applied.
    checkTimeouts();
    if (isClient())
        sendPings();
    // States go out after incoming calls have run, so the records include what those calls changed
    // in this poll.
    if (running())
        sendStates();
    deliverEvents();
    m_polling = false;
}

void Network::checkTimeouts() {
    const double now = localTime();
    if (m_type == NetworkPeerType::Connecting) {
        if (now - m_connectStarted > m_config.connectTimeoutSeconds)
            failConnecting(ConnectionError::ConnectionFailed);
        return;
    }
    if (!isServer())
        return;
    // A transport connection that never introduced itself holds a place; let it go.
    for (size_t i = 0; i < m_peers.size();) {
        // Only peers without a player number are timed here. Welcomed ones stay until the
        // transport reports them gone.
        if (!m_peers[i].player.isValid() && now - m_peers[i].since > m_config.connectTimeoutSeconds) {
            m_transport.disconnect(m_peers[i].peer);
            ++m_stats.refusedConnections;
            m_peers.erase(m_peers.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            // Advances only when nothing was erased, since an erase moves the next peer into place
            // i.
            ++i;
        }
    }
}

void Network::sendPings() {
    const double now = localTime();
    if (now < m_nextPing)
        return;
    // The packet carries the local send time and the server returns it in the Pong, so no list of
    // outstanding pings is needed. A lost ping only costs one sample.
    detail::encode(m_out, detail::PingPacket{now});
    sendTo(m_serverPeer, m_out, Delivery::Unreliable);
    ++m_pingsSent;
    // The counter has already been raised, so the short wait follows pings 1 to 3. With a
    // configured interval of 5 s they go out at about 0, 0.25, 0.5, 0.75 and 5.75 s; an interval
    // below 0.25 s is used as it is.
    const double interval = m_pingsSent < kFastPings ? std::min(0.25, m_config.pingIntervalSeconds)
                                                     : m_config.pingIntervalSeconds;
    m_nextPing = now + interval;
}

void Network::sendStates() {
    const double now = localTime();
    if (now < m_nextStateSend)
        return;
    const double interval = 1.0 / m_config.sendRate;
    // Counting from the due time keeps the average rate even when polls come late: at 10 per
    // second, a send due at 5.00 and made at 5.03 is followed by one due at 5.10. After a stall,
    // now is the larger value, so the missed sends are not made up one by one.
    m_nextStateSend = std::max(m_nextStateSend + interval, now);
    // A server alone (a local match) has nobody to send to.
    if (isServer() && m_connections.empty())
        return;
    DispatchSlot* slot = enterDispatch();
    if (!slot)
        return;
    for (auto& [id, ref] : m_views) {
        NetworkView* view = ref.get();
        // Only the owner writes a view's state. A server passes on other players' records as they
        // arrive, in relayState.
        if (!view || !view->m_synchronized || !view->isMine())
            continue;
        slot->args.clear();
        // All behaviours on the object write into one list, and dispatchState lets the copies read
        // it in component order. The components must therefore stand in the same order on each
        // device, and each must read exactly what it writes.
        StateStream stream(slot->args, true);
        RpcInfo info{m_player, time(), view};
        GameObject& object = view->gameObject();
        for (size_t i = 0; i < object.components().size(); ++i)
            if (auto* b = dynamic_cast<NetworkBehaviour*>(object.components()[i].get()); b && b->isAlive())
                b->onSerializeNetworkView(stream, info);
        // Nothing written: the behaviours have nothing new for the copies this time.
        if (slot->args.empty())
            continue;
        // The number rises only for a record that has values. One that then fails to encode leaves
        // a gap, which does no harm because receivers only compare which number is ahead.
        const detail::StateHeader header{id, info.timestamp, ++view->m_sendSequence};
        if (!detail::encodeState(m_out, header, slot->args)) {
            ++m_stats.refusedSends;
            continue;
        }
        // A server's own records pass through the same thinning as relayed ones.
        if (isServer())
            sendStateToClients(id, header.timestamp, m_out);
        else
            sendTo(m_serverPeer, m_out, Delivery::Unreliable);
    }
    leaveDispatch();
}

// ---------------------------------------------------------------- sending

void Network::sendTo(PeerId peer, std::span<const uint8_t> bytes, Delivery delivery) {
    m_transport.send(peer, bytes, delivery);
    ++m_stats.packetsSent;
    m_stats.bytesSent += bytes.size();
}

// Reaches welcomed clients only. An invalid except leaves nobody out, since every player that gets
// as far as the comparison is valid.
void Network::sendToClients(std::span<const uint8_t> bytes, Delivery delivery, NetworkPlayer except) {
    for (const PeerEntry& p : m_peers)
        if (p.player.isValid() && p.player != except)
            sendTo(p.peer, bytes, delivery);
}

void Network::sendStateToClients(NetworkViewId view, double timestamp, std::span<const uint8_t> bytes,
                                 NetworkPlayer except) {
    // Without an interest callback, or when the view is unknown here, every client gets every
    // record.
    NetworkView* copy = m_stateInterest ? findView(view) : nullptr;
    for (const PeerEntry& p : m_peers) {
        if (!p.player.isValid() || p.player == except)
            continue;
        // The least time in seconds between two records of this view for this player; zero or less
        // means no thinning.
        const double gap = copy ? m_stateInterest(view, p.player) : 0.0;
        if (gap > 0.0) {
            // The times are kept in the view itself, so they go away with it.
            auto& passed = copy->m_statePassedTo;
            auto it = std::find_if(passed.begin(), passed.end(),
                                   [&](const auto& entry) { return entry.first == p.player; });
            // The first record for a player goes out whatever the gap. After that the records' own
            // timestamps decide: with a gap of 0.5 and the last one passed at 10.0, a record from
            // 10.2 is dropped, while one from 10.5 goes out and becomes the new mark.
            if (it == passed.end()) {
                passed.emplace_back(p.player, timestamp);
            } else if (timestamp - it->second < gap) {
                ++m_stats.thinnedStates;
                continue;
            } else {
                it->second = timestamp;
            }
        }
        sendTo(p.peer, bytes, Delivery::Unreliable);
    }
}

// Rewrites the call for one connection, using that connection's table of names already sent, so
// the bytes can differ from peer to peer. The call is read while m_wire is written, so it must lie
// in another buffer, as m_out, received packets and stored calls do.
void Network::sendRpcTo(PeerEntry& peer, std::span<const uint8_t> call, const detail::RpcHeader& header) {
    detail::writeRpcFor(call, header, peer.names ? &peer.names->sent : nullptr, m_wire);
    sendTo(peer.peer, m_wire, Delivery::Reliable);
}

void Network::sendRpcToClients(std::span<const uint8_t> call, const detail::RpcHeader& header,
                               NetworkPlayer except) {
    for (PeerEntry& p : m_peers)
        if (p.player.isValid() && p.player != except)
            sendRpcTo(p, call, header);
}

void Network::storeBuffered(NetworkPlayer sender, NetworkViewId view, std::span<const uint8_t> packet) {
    // A call refused here has still gone to the clients connected now; only later joiners miss it.
    if (m_bufferedBytes + packet.size() > m_config.maxBufferedBytes) {
        ++m_stats.refusedSends;  // a flood of buffered calls must not eat the server's memory
        return;
    }
    m_buffered.push_back(BufferedCall{sender, view, Bytes(packet.begin(), packet.end())});
    m_bufferedBytes += packet.size();
}

bool Network::sendRpc(NetworkView& view, std::string_view name, RpcTarget target, NetworkPlayer targetPlayer,
                      std::span<const NetValue> args) {
    if (!running() || !view.viewId().isValid())
        return false;
    detail::RpcHeader header;
    header.sender = m_player;
    header.timestamp = time();
    header.view = view.viewId();
    // With server ordering, a client's "all" call is not run here but sent as an echoed one. The
    // server sends it back among the other calls, so the sender runs it in the same order as
    // everyone else. The "others" modes need no change, as the sender never runs those.
    if (isClient() && m_config.serverOrdersCalls &&
        (target == RpcTarget::All || target == RpcTarget::AllBuffered))
        target = target == RpcTarget::All ? RpcTarget::AllEchoed : RpcTarget::AllBufferedEchoed;
    header.target = target;
    header.targetPlayer = target == RpcTarget::Player ? targetPlayer : NetworkPlayer{};
    header.name = name;
    // Encoding applies the size limits. The header is then read back from the finished packet, so
    // the sends below work from what receivers will decode.
    if (!detail::encodeRpc(m_out, header, args) || !detail::decodeRpcHeader(m_out, header)) {
        ++m_stats.refusedSends;
        return false;
    }
    PeerEntry* server = isClient() ? findPeer(m_serverPeer) : nullptr;

    // The local run waits until the switch is done, because a handler may send calls of its own
    // and overwrite m_out, which the sends still need. It goes straight to dispatchRpc, so a
    // paused queue does not delay it.
    bool runHere = false;
    switch (target) {
        case RpcTarget::All:
        case RpcTarget::AllBuffered:
            // An "all" call is an "others" call plus a run on this device, hence the fall through.
            runHere = true;
            [[fallthrough]];
        case RpcTarget::Others:
        case RpcTarget::OthersBuffered:
            // A server sends to each client itself. A client sends one copy to the server, which
            // passes it on according to the target in the header.
            if (isServer()) {
                sendRpcToClients(m_out, header);
                if (detail::isBuffered(target))
                    storeBuffered(m_player, header.view, m_out);
            } else if (server) {
                sendRpcTo(*server, m_out, header);
            }
            break;
        case RpcTarget::AllEchoed:
        case RpcTarget::AllBufferedEchoed:
            if (server)
                sendRpcTo(*server, m_out, header);  // runs here when it comes back
            break;
        case RpcTarget::Server:
            if (isServer())
                runHere = true;
            else if (server)
                sendRpcTo(*server, m_out, header);
            break;
        case RpcTarget::Player:
            // A call to oneself never touches the network, on a client or on a server.
            if (targetPlayer == m_player) {
                runHere = true;
            } else if (isClient()) {
                // A client cannot tell whether the player exists, so it reports success even if
                // the server later finds nobody. Only a server can return false for a missing
                // target.
                if (server)
                    sendRpcTo(*server, m_out, header);  // the server passes it on
            } else if (PeerEntry* p = findPlayer(targetPlayer)) {
                sendRpcTo(*p, m_out, header);
            } else {
                ++m_stats.unroutable;
                return false;
            }
            break;
        case RpcTarget::Count:
            return false;
    }
    // The sender's own run goes through the same decoding as everyone else's.
    if (runHere)
        dispatchRpc(m_out, time());
    return true;
}

// ---------------------------------------------------------------- receiving

void Network::onTransportEvent(const TransportEvent& event) {
    switch (event.type) {
        case TransportEventType::Connected:
            // The new peer holds a place but has no player number until its Hello is accepted in
            // onServerPacket.
            if (isServer()) {
                m_peers.push_back(newPeer(event.peer, localTime()));
            } else if (m_type == NetworkPeerType::Connecting && event.peer == m_serverPeer) {
                // The transport link alone is not a session: the device stays Connecting until the
                // server answers this with Welcome or Refuse.
                detail::encode(m_out, detail::HelloPacket{});
                sendTo(m_serverPeer, m_out, Delivery::Reliable);
            }
            return;
        case TransportEventType::Disconnected:
            if (isServer()) {
                PeerEntry* p = findPeer(event.peer);
                // Peers that were refused or timed out have already been dropped, so their closing
                // needs no further work.
                if (!p)
                    return;
                const NetworkPlayer player = p->player;
                dropPeer(event.peer);
                if (player.isValid()) {
                    std::erase(m_connections, player);
                    // Sent after the player has left both lists, so a handler sees the session
                    // without it. The player's objects and buffered calls stay until
                    // destroyPlayerObjects or removeRpcs is called.
                    emit(net_events::kPlayerDisconnected, player.id);
                }
            } else if (event.peer == m_serverPeer) {
                if (m_type == NetworkPeerType::Connecting) {
                    failConnecting(ConnectionError::ConnectionFailed);
                } else if (m_type == NetworkPeerType::Client) {
                    m_transport.close();
                    endSession();
                    emit(net_events::kDisconnectedFromServer);
                }
            }
            return;
        case TransportEventType::Received:
            ++m_stats.packetsReceived;
            m_stats.bytesReceived += event.data.size();
            // The size is checked before any parsing, so an oversized packet costs no decoding.
            if (event.data.size() > kMaxPacketBytes) {
                ++m_stats.malformed;
                return;
            }
            if (isServer())
                onServerPacket(event.peer, event.data);
            else if (event.peer == m_serverPeer)
                onClientPacket(event.data);
            return;
    }
}

void Network::onServerPacket(PeerId from, std::span<const uint8_t> data) {
    PeerEntry* peer = findPeer(from);
    if (!peer)
        return;
    const auto type = detail::packetType(data);
    if (!type) {
        ++m_stats.malformed;
        return;
    }
    // The sender is known by its connection. The relay methods compare the number written in a
    // packet with this one.
    const NetworkPlayer sender = peer->player;
    if (*type == PacketType::Hello) {
        detail::HelloPacket hello;
        if (!detail::decode(data, hello)) {
            ++m_stats.malformed;
            return;
        }
        if (sender.isValid()) {
            ++m_stats.notAllowed;  // introduced itself already
            return;
        }
        ConnectionError refusal = ConnectionError::None;
        // The limit counts welcomed players: with a maximum of 4, a fifth Hello finds 4
        // connections and is refused.
        if (hello.magic != detail::kProtocolMagic || hello.version != detail::kProtocolVersion)
            refusal = ConnectionError::ConnectionFailed;
        else if (static_cast<int>(m_connections.size()) >= m_maxConnections)
            refusal = ConnectionError::TooManyConnectedPlayers;
        if (refusal != ConnectionError::None) {
            detail::encode(m_out, detail::RefusePacket{refusal});
            sendTo(from, m_out, Delivery::Reliable);
            m_transport.disconnect(from);
            // This invalidates peer, so nothing below may use it; the branch returns straight
            // away.
            dropPeer(from);
            ++m_stats.refusedConnections;
            return;
        }
        welcome(from);
        return;
    }
    if (!sender.isValid()) {
        ++m_stats.notAllowed;  // nothing else before the introduction
        return;
    }
    switch (*type) {
        case PacketType::Ping: {
            detail::PingPacket ping;
            if (!detail::decode(data, ping)) {
                ++m_stats.malformed;
                return;
            }
            // The client's time goes back unchanged, as only the client's own clock can make sense
            // of it.
            detail::encode(m_out, detail::PongPacket{ping.clientTime, time()});
            sendTo(from, m_out, Delivery::Unreliable);
            return;
        }
        case PacketType::Rpc:
            relayRpc(*peer, data);
            return;
        case PacketType::State:
            relayState(sender, data);
            return;
        case PacketType::Destroy:
            relayDestroy(sender, data);
            return;
        default:
            ++m_stats.notAllowed;  // only a server sends these
            return;
    }
}

void Network::welcome(PeerId peer) {
    PeerEntry* p = findPeer(peer);
    // Numbers only go up during a session, so a player who leaves and joins again is a new player,
    // and old views or calls are not taken for its own.
    const NetworkPlayer player{m_nextPlayerId++};
    p->player = player;
    m_connections.push_back(player);
    detail::encode(m_out, detail::WelcomePacket{player, time()});
    // Must go out before the buffered calls: a client refuses calls until Welcome has made it a
    // Client.
    sendTo(peer, m_out, Delivery::Reliable);
    // Late joiners get the buffered calls in the order they were made.
    detail::RpcHeader header;
    for (const BufferedCall& call : m_buffered)
        if (detail::decodeRpcHeader(call.packet, header))
            sendRpcTo(*p, call.packet, header);
    // Comes last, so calls made by a handler reach the new player after the buffered ones. A
    // handler may also change m_peers, so p is not used beyond this point.
    emit(net_events::kPlayerConnected, player.id);
}

void Network::relayRpc(PeerEntry& peer, std::span<const uint8_t> data) {
    const NetworkPlayer from = peer.player;
    DispatchSlot* slot = enterDispatch();
    if (!slot)
        return;
    detail::RpcHeader header;
    // The name is looked up in this connection's own table, and the arguments are decoded for
    // checking and for the filter. dispatchRpc decodes them again for the handlers.
    const bool valid = detail::decodeRpc(data, header, slot->args, time(), &peer.names->received);
    // The filter reads the decoded arguments before anything can reuse the slot.
    const bool refused =
        valid && header.sender == from && m_rpcFilter && !m_rpcFilter(from, header.name, slot->args);
    // Given back before the call runs, so that checking a call does not use up a level of nesting.
    leaveDispatch();
    if (!valid) {
        ++(header.unknownName ? m_stats.unknownRpcName : m_stats.malformed);
        return;
    }
    // A client can only speak for itself: the sender in the call must be the number this
    // connection was given.
    if (header.sender != from) {
        ++m_stats.forgedSender;
        return;
    }
    if (refused) {
        ++m_stats.refusedCalls;
        return;
    }
    // Kept and run here with its name written out: the sender's ids mean nothing elsewhere.
    detail::writeRpcFor(data, header, nullptr, m_canon);
    switch (header.target) {
        case RpcTarget::All:
        case RpcTarget::AllBuffered:
        case RpcTarget::Others:
        case RpcTarget::OthersBuffered:
            // The sender ran an "all" call itself already.
            sendRpcToClients(data, header, from);
            if (detail::isBuffered(header.target))
                storeBuffered(from, header.view, m_canon);
            // The local run comes last, so calls made by handlers here are sent and buffered
            // behind this one.
            deliverLocal(m_canon);
            return;
        case RpcTarget::AllEchoed:
        case RpcTarget::AllBufferedEchoed:
            // The sender too gets it now, between the calls before and after it.
            sendRpcToClients(data, header);
            if (detail::isBuffered(header.target))
                storeBuffered(from, header.view, m_canon);
            deliverLocal(m_canon);
            return;
        case RpcTarget::Server:
            deliverLocal(m_canon);
            return;
        case RpcTarget::Player:
            if (header.targetPlayer == m_player) {
                deliverLocal(m_canon);
            } else if (PeerEntry* p = findPlayer(header.targetPlayer); p && header.targetPlayer != from) {
                sendRpcTo(*p, data, header);
            } else {
                // Nobody to send to: the player is not connected, or is the sender itself, whose
                // own sendRpc runs such a call without the server.
                ++m_stats.unroutable;
            }
            return;
        case RpcTarget::Count:
            return;
    }
}

void Network::relayState(NetworkPlayer from, std::span<const uint8_t> data) {
    DispatchSlot* slot = enterDispatch();
    if (!slot)
        return;
    detail::StateHeader header;
    // Decoded only to check it; the values are dropped here and read again in dispatchState.
    const bool valid = detail::decodeState(data, header, slot->args, time());
    leaveDispatch();
    if (!valid) {
        ++m_stats.malformed;
        return;
    }
    // Scene views belong to player 0, so a client's record for one of them stops here as well.
    if (header.view.owner != from) {
        ++m_stats.notOwner;  // only a view's owner speaks for its state
        return;
    }
    sendStateToClients(header.view, header.timestamp, data, from);
    deliverLocal(data);
}

void Network::relayDestroy(NetworkPlayer from, std::span<const uint8_t> data) {
    detail::DestroyPacket packet;
    if (!detail::decode(data, packet)) {
        ++m_stats.malformed;
        return;
    }
    if (packet.sender != from) {
        ++m_stats.forgedSender;
        return;
    }
    if (packet.view.owner != from) {
        ++m_stats.notOwner;
        return;
    }
    // Without this, later joiners would be sent calls for an object that no longer exists.
    removeRpcs(packet.view);
    sendToClients(data, Delivery::Reliable, from);
    deliverLocal(data);
}

void Network::onClientPacket(std::span<const uint8_t> data) {
    const auto type = detail::packetType(data);
    if (!type) {
        ++m_stats.malformed;
        return;
    }
    switch (*type) {
        case PacketType::Welcome: {
            detail::WelcomePacket packet;
            // Player 0 is the server, so a client that accepted this number would take the
            // server's views for its own.
            if (!detail::decode(data, packet) || packet.player == kServerPlayer) {
                ++m_stats.malformed;
                return;
            }
            if (m_type != NetworkPeerType::Connecting) {
                ++m_stats.notAllowed;
                return;
            }
            m_type = NetworkPeerType::Client;
            m_player = packet.player;
            const double now = localTime();
            // A first guess that is short by the packet's travel time. If the server wrote 100.0
            // and the local clock shows 20.0 on arrival, the offset becomes 80.0; had the packet
            // taken 0.05 s, 80.05 would be exact. The pings refine it.
            m_clockSync.reset(packet.serverTime - now);
            m_lastTime = 0.0;
            // A client's only connection is the server; it keeps no list of the other clients
            // here.
            m_connections.assign(1, kServerPlayer);
            m_peers.front().player = kServerPlayer;
            // Due at once, so the clock starts to settle in the same poll.
            m_nextPing = now;
            m_pingsSent = 0;
            m_nextStateSend = now;
            emit(net_events::kConnectedToServer);
            return;
        }
        case PacketType::Refuse: {
            detail::RefusePacket packet;
            if (!detail::decode(data, packet)) {
                ++m_stats.malformed;
                return;
            }
            // failConnecting also clears m_serverPeer, so the disconnect that follows a refusal
            // does not report a second failure. A refusal without a reason becomes
            // ConnectionFailed, so handlers do not receive None as an error.
            if (m_type == NetworkPeerType::Connecting)
                failConnecting(packet.error == ConnectionError::None ? ConnectionError::ConnectionFailed
                                                                     : packet.error);
            else
                ++m_stats.notAllowed;
            return;
        }
        case PacketType::Pong: {
            detail::PongPacket packet;
            if (!detail::decode(data, packet)) {
                ++m_stats.malformed;
                return;
            }
            if (isClient())
                m_clockSync.addSample(packet.clientTime, packet.serverTime, localTime());
            return;
        }
        case PacketType::Rpc:
        case PacketType::State:
        case PacketType::Destroy:
        case PacketType::DestroyPlayerObjects: {
            if (!isClient()) {
                ++m_stats.notAllowed;
                return;
            }
            // Checked here, so that a packet held while the queue is paused is known to be sound.
            DispatchSlot* slot = enterDispatch();
            if (!slot)
                return;
            bool valid = false;
            std::span<const uint8_t> deliver = data;
            if (*type == PacketType::Rpc) {
                detail::RpcHeader header;
                PeerEntry* server = findPeer(m_serverPeer);
                valid =
                    server && detail::decodeRpc(data, header, slot->args, time(), &server->names->received);
                // Counted apart from malformed packets: the call refers to a name that this
                // connection's table does not hold.
                if (!valid && header.unknownName) {
                    ++m_stats.unknownRpcName;
                    leaveDispatch();
                    return;
                }
                // Held and run with its name written out, so it no longer needs the table.
                if (valid) {
                    detail::writeRpcFor(data, header, nullptr, m_canon);
                    deliver = m_canon;
                }
            } else if (*type == PacketType::State) {
                detail::StateHeader header;
                valid = detail::decodeState(data, header, slot->args, time());
            } else if (*type == PacketType::Destroy) {
                detail::DestroyPacket packet;
                valid = detail::decode(data, packet);
            } else {
                detail::DestroyPlayerObjectsPacket packet;
                valid = detail::decode(data, packet);
            }
            // The check is over; deliverLocal takes a slot of its own if the packet runs now.
            leaveDispatch();
            if (!valid) {
                ++m_stats.malformed;
                return;
            }
            deliverLocal(deliver);
            return;
        }
        default:
            ++m_stats.notAllowed;  // only a client sends these
            return;
    }
}

void Network::deliverLocal(std::span<const uint8_t> data) {
    // An empty queue is required as well as a running one. If a handler resumes the queue in the
    // middle of a poll, older packets may still be held, and a new one must wait behind them until
    // the next poll.
    if (m_queueRunning && m_held.empty()) {
        dispatch(data, time());
        return;
    }
    // When full, the newest packet is lost and the older ones keep their order.
    if (m_held.size() >= m_config.maxHeldPackets || m_heldBytes + data.size() > m_config.maxHeldBytes) {
        ++m_stats.heldOverflow;
        return;
    }
    // The bytes are copied because the span leads into a buffer that the next packet may reuse.
    m_held.push_back(HeldPacket{Bytes(data.begin(), data.end()), time()});
    m_heldBytes += data.size();
}

void Network::runHeld() {
    // Each packet leaves the queue before it runs: a handler may pause the queue again.
    while (m_queueRunning && !m_held.empty()) {
        HeldPacket held = std::move(m_held.front());
        m_held.pop_front();
        m_heldBytes -= held.packet.size();
        // Decoded with the time of arrival, so a long pause does not change how the packet's
        // timestamp is judged.
        dispatch(held.packet, held.receivedAt);
    }
}

void Network::dispatch(std::span<const uint8_t> data, double receivedAt) {
    const auto type = detail::packetType(data);
    if (!type)
        return;
    switch (*type) {
        case PacketType::Rpc:
            dispatchRpc(data, receivedAt);
            return;
        case PacketType::State:
            dispatchState(data, receivedAt);
            return;
        // Destructions take the same path as calls, so calls that arrived before the destruction
        // still find their object.
        case PacketType::Destroy: {
            detail::DestroyPacket packet;
            if (detail::decode(data, packet))
                destroyLocal(packet.view);
            return;
        }
        case PacketType::DestroyPlayerObjects: {
            detail::DestroyPlayerObjectsPacket packet;
            if (detail::decode(data, packet))
                destroyOwnedBy(packet.player);
            return;
        }
        default:
            return;
    }
}

// Lends one slot for each level of nesting, so a handler that sends a call which runs here does
// not overwrite the arguments of the call it is handling. Each slot that is not null needs exactly
// one leaveDispatch. With a limit of 16, a call that keeps calling itself runs 16 levels deep from
// an idle state, and the next is refused.
Network::DispatchSlot* Network::enterDispatch() {
    if (m_dispatchDepth >= kMaxDispatchDepth) {
        ++m_stats.tooDeep;
        return nullptr;
    }
    // Outer slots are still in use when a deeper one is added, so m_slots must keep its elements
    // in place as it grows. Slots are kept for reuse afterwards.
    if (static_cast<size_t>(m_dispatchDepth) >= m_slots.size())
        m_slots.emplace_back();
    return &m_slots[static_cast<size_t>(m_dispatchDepth++)];
}

void Network::dispatchRpc(std::span<const uint8_t> data, double receivedAt) {
    DispatchSlot* slot = enterDispatch();
    if (!slot)
        return;
    detail::RpcHeader header;
    // No name table is passed, so the packet must have its name written out, as m_out and m_canon
    // do here.
    if (!detail::decodeRpc(data, header, slot->args, receivedAt)) {
        ++m_stats.malformed;
        leaveDispatch();
        return;
    }
    // The name points into the packet, which a handler's own sends may overwrite.
    slot->name.assign(header.name);
    NetworkView* view = findView(header.view);
    // Not necessarily a bad packet: the object may be gone already or not yet built on this
    // device.
    if (!view) {
        ++m_stats.unknownView;
        leaveDispatch();
        return;
    }
    const RpcInfo info{header.sender, header.timestamp, view};
    GameObject& object = view->gameObject();
    // The call is offered to every live behaviour on the object, not just the first that knows it.
    // handleRpc stands to the left of the "or" so that it still runs once handled is true.
    bool handled = false;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < object.components().size(); ++i)
        if (auto* b = dynamic_cast<NetworkBehaviour*>(object.components()[i].get()); b && b->isAlive())
            handled = b->handleRpc(slot->name, slot->args, info) || handled;
    if (!handled)
        ++m_stats.unknownRpc;
    leaveDispatch();
}

void Network::dispatchState(std::span<const uint8_t> data, double receivedAt) {
    DispatchSlot* slot = enterDispatch();
    if (!slot)
        return;
    detail::StateHeader header;
    if (!detail::decodeState(data, header, slot->args, receivedAt)) {
        ++m_stats.malformed;
        leaveDispatch();
        return;
    }
    NetworkView* view = findView(header.view);
    if (!view) {
        ++m_stats.unknownView;
    } else if (view->isMine()) {
        ++m_stats.notOwner;  // our own view: nobody else's record overrides it
    } else if (view->m_hasState && !newer(header.sequence, view->m_lastSequence)) {
        ++m_stats.staleStates;
    } else {
        // The first record is taken whatever its number. After that, late and repeated ones are
        // dropped, as unreliable delivery can bring them: with 7 applied, 6 or another 7 counts as
        // stale.
        view->m_hasState = true;
        view->m_lastSequence = header.sequence;
        StateStream stream(slot->args, false);
        const RpcInfo info{header.view.owner, header.timestamp, view};
        GameObject& object = view->gameObject();
        for (size_t i = 0; i < object.components().size(); ++i)
            if (auto* b = dynamic_cast<NetworkBehaviour*>(object.components()[i].get()); b && b->isAlive())
                b->onSerializeNetworkView(stream, info);
    }
    leaveDispatch();
}

// ---------------------------------------------------------------- views and destruction

NetworkViewId Network::allocateViewId() {
    if (!running() || !m_player.isValid())
        return {};
    // The last number handed out is 0x7FFFFFFF; then counting starts again at 1. This keeps the
    // scene bit clear and never gives out zero, which means no view.
    if (m_nextViewNumber >= NetworkViewId::kSceneBit)
        m_nextViewNumber = 1;
    return NetworkViewId{m_player, m_nextViewNumber++};
}

// Null both for an unknown id and for an entry whose view no longer exists.
NetworkView* Network::findView(NetworkViewId id) const {
    auto it = m_views.find(id);
    return it == m_views.end() ? nullptr : it->second.get();
}

bool Network::registerView(NetworkView& view, NetworkViewId id) {
    auto [it, inserted] = m_views.try_emplace(id, &view);
    if (inserted)
        return true;
    // The id is taken only if another live view holds it. An entry left by a dead view is taken
    // over, and registering the same view again succeeds.
    NetworkView* existing = it->second.get();
    if (existing && existing != &view)
        return false;
    it->second = Ref<NetworkView>(&view);
    return true;
}

void Network::unregisterView(NetworkView& view) {
    auto it = m_views.find(view.viewId());
    // The entry is removed only if it is this view's or is dead, so a view that was refused a
    // taken id cannot remove the real holder.
    if (it != m_views.end() && (it->second == &view || !it->second))
        m_views.erase(it);
}

void Network::destroyLocal(NetworkViewId id) {
    auto it = m_views.find(id);
    if (it == m_views.end())
        return;  // gone already: a destruction can cross one sent from elsewhere
    NetworkView* view = it->second.get();
    // The entry and the view's id are cleared before the object is destroyed. If the view calls
    // unregisterView or sendDestroyElsewhere on its way out, it finds nothing left to do, and no
    // second destruction is sent.
    m_views.erase(it);
    if (view) {
        view->m_id = {};
        view->engine().destroy(&view->gameObject());
    }
}

void Network::destroyOwnedBy(NetworkPlayer player) {
    // The ids are collected first because destroyLocal erases from m_views, which must not happen
    // while looping over it. Scene views stay, even when the player is the server.
    m_scratchIds.clear();
    for (const auto& [id, ref] : m_views)
        if (id.owner == player && !id.isSceneView())
            m_scratchIds.push_back(id);
    for (NetworkViewId id : m_scratchIds)
        destroyLocal(id);
}

bool Network::destroy(NetworkView& view) {
    // A copy, because destroyLocal clears the id in the view.
    const NetworkViewId id = view.viewId();
    if (!running() || !id.isValid()) {
        // No session: the object simply ends here.
        if (id.isValid() && findView(id) == &view)
            destroyLocal(id);
        else
            view.engine().destroy(&view.gameObject());
        return true;
    }
    // A client may end only its own objects; the server may end anyone's.
    if (!isServer() && !view.isMine())
        return false;
    detail::encode(m_out, detail::DestroyPacket{m_player, id});
    if (isServer()) {
        sendToClients(m_out, Delivery::Reliable);
        removeRpcs(id);
    } else {
        sendTo(m_serverPeer, m_out, Delivery::Reliable);
    }
    // The object ends here at once, even while the queue is paused. The server leaves the sender
    // out when it relays, so a client does not get its own destruction back.
    destroyLocal(id);
    return true;
}

// Tells the other devices that a view of ours is ending, without touching the local object. Unlike
// destroy, it does nothing for another player's view, even on the server.
void Network::sendDestroyElsewhere(NetworkViewId id) {
    if (!running() || !id.isValid() || id.owner != m_player)
        return;
    detail::encode(m_out, detail::DestroyPacket{m_player, id});
    if (isServer()) {
        sendToClients(m_out, Delivery::Reliable);
        removeRpcs(id);
    } else {
        sendTo(m_serverPeer, m_out, Delivery::Reliable);
    }
}

bool Network::destroy(GameObject& object) {
    if (NetworkView* view = object.getComponent<NetworkView>())
        return destroy(*view);
    // An object without a view is left as it is; the caller must destroy it by other means.
    return false;
}

bool Network::destroyPlayerObjects(NetworkPlayer player) {
    if (!isServer() || !player.isValid())
        return false;
    detail::encode(m_out, detail::DestroyPlayerObjectsPacket{m_player, player});
    sendToClients(m_out, Delivery::Reliable);
    // Removes calls made on the player's own views, whoever sent them. Calls the player made on
    // other views stay until removeRpcs is called for that player.
    std::erase_if(m_buffered,
                  [&](const BufferedCall& c) { return c.view.owner == player && !c.view.isSceneView(); });
    // Counted afresh from what is left; storeBuffered measures its limit against this sum.
    m_bufferedBytes = 0;
    for (const BufferedCall& c : m_buffered)
        m_bufferedBytes += c.packet.size();
    destroyOwnedBy(player);
    return true;
}

// Goes by who made the call, whatever view it was for, and returns how many were removed. Clients
// that already ran the calls are not affected; only later joiners no longer get them.
size_t Network::removeRpcs(NetworkPlayer player) {
    const size_t before = m_buffered.size();
    std::erase_if(m_buffered, [&](const BufferedCall& c) { return c.sender == player; });
    m_bufferedBytes = 0;
    for (const BufferedCall& c : m_buffered)
        m_bufferedBytes += c.packet.size();
    return before - m_buffered.size();
}

// Goes by the view, whoever made the call. The destroy paths use it so that no buffered call
// outlives its object.
size_t Network::removeRpcs(NetworkViewId view) {
    const size_t before = m_buffered.size();
    std::erase_if(m_buffered, [&](const BufferedCall& c) { return c.view == view; });
    m_bufferedBytes = 0;
    for (const BufferedCall& c : m_buffered)
        m_bufferedBytes += c.packet.size();
    return before - m_buffered.size();
}

}  // namespace engine
