#pragma once
// The high-level network layer of one device: a server or a client, remote calls through
// network views, state records, a shared clock, networked destruction and connection events.
//
// The application makes one Network per device with the transport it uses, provides it to
// the engine (engine.provideService(network)) and calls poll() once per frame, before the
// engine's tick. A local match is a server with no connections: calls "to all" run at once on
// this device and nothing goes on the wire.
//
// Calls arriving for a view that does not exist here are dropped and counted (stats). While a
// scene is being replaced, pause the message queue (setMessageQueueRunning(false)): calls,
// state and destructions from others then wait, in order, until it runs again.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/object_ref.h"
#include "engine/net/clock_sync.h"
#include "engine/net/connection_error.h"
#include "engine/net/net_types.h"
#include "engine/net/network_stats.h"
#include "engine/net/transport.h"

namespace engine {

class Component;
class GameObject;
class NetworkView;

namespace detail {
struct RpcHeader;
struct RpcNames;
enum class RpcTarget : uint8_t;
}  // namespace detail

// The server's check of a client's call: true lets it be relayed and run. The sender is the
// real one (the layer has checked the packet came from it); the game checks what the call
// claims in its arguments.
using RpcFilter = std::function<bool(NetworkPlayer sender, std::string_view name, const NetArgs& args)>;

// The server's choice of how often one client gets a view's state: the shortest time in seconds
// between two records passed to it, 0 for every record. The game thins out the objects that
// client cannot see; calls are never thinned.
using StateInterest = std::function<double(NetworkViewId view, NetworkPlayer receiver)>;

struct NetworkConfig {
    std::function<double()> clock;  // this device's clock in seconds; a steady clock when empty
    float sendRate = 15.0f;         // state records per second per synchronised view
    double connectTimeoutSeconds = 10.0;
    double pingIntervalSeconds = 1.0;
    size_t maxHeldPackets = 8192;  // waiting while the message queue is paused
    size_t maxHeldBytes = 16 * 1024 * 1024;
    size_t maxBufferedBytes = 16 * 1024 * 1024;  // buffered calls kept for late joiners
    // A client's calls "to all" do not run on it at once but come back from the server, in
    // the order the server passes every device's calls on. Every device then runs all of
    // them in one order, at the cost of one round trip for the sender's own run.
    bool serverOrdersCalls = false;
};

class Network : public Object {
public:
    explicit Network(Transport& transport, NetworkConfig config = {});
    ~Network() override;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // --- sessions
    // A server for maxConnections other devices on port; 0 connections opens no port at all.
    ConnectionError initializeServer(int maxConnections, int port);
    // Starts connecting; None means the attempt is under way and its outcome arrives as
    // OnConnectedToServer or OnFailedToConnect.
    ConnectionError connect(std::string_view address, int port);
    // Ends the session: a server drops every client, a client leaves. Views stay registered.
    void disconnect();

    NetworkPeerType peerType() const { return m_type; }
    bool isServer() const { return m_type == NetworkPeerType::Server; }
    bool isClient() const { return m_type == NetworkPeerType::Client; }
    // This device's player: 0 on a server, the server's number for it on a client, none otherwise.
    NetworkPlayer player() const { return m_player; }
    // Server: the connected clients in the order they joined. Client: the server.
    const std::vector<NetworkPlayer>& connections() const { return m_connections; }
    int maxConnections() const { return m_maxConnections; }

    // The shared network clock in seconds: the server's clock; a client's estimate of it,
    // which never runs backwards.
    double time() const;

    // Drains the transport, decodes and dispatches what arrived, sends pings and state
    // records. Once per frame.
    void poll();

    // --- views
    // A new view id owned by this device; none when no session is running.
    NetworkViewId allocateViewId();
    NetworkView* findView(NetworkViewId id) const;
    size_t viewCount() const { return m_views.size(); }

    // --- destruction and clean-up
    // Destroys the view's object on every device (at the end of this frame here). Allowed for
    // the view's owner and the server; without a session it destroys the object here only.
    bool destroy(NetworkView& view);
    bool destroy(GameObject& object);
    // Server: every object of that player's views, on every device.
    bool destroyPlayerObjects(NetworkPlayer player);
    // Server: forgets the buffered calls made by that player / addressed to that view, so
    // later joiners do not get them. Returns how many went.
    size_t removeRpcs(NetworkPlayer player);
    size_t removeRpcs(NetworkViewId view);
    size_t bufferedRpcCount() const { return m_buffered.size(); }

    // --- connection events (names in network_events.h) reach every active and enabled
    // listener through its message handlers, in poll().
    void addEventListener(Component& listener);
    void removeEventListener(Component& listener);

    // Server: every call from a client passes this filter before it goes anywhere; a refused
    // call is counted (stats().refusedCalls) and dropped. Empty: every well-formed call passes.
    void setRpcFilter(RpcFilter filter) { m_rpcFilter = std::move(filter); }
    // Server: how often each client gets each view's state (stats().thinnedStates counts the
    // records held back). Empty: every record goes to every client.
    void setStateInterest(StateInterest interest) { m_stateInterest = std::move(interest); }

    void setMessageQueueRunning(bool running) { m_queueRunning = running; }
    bool messageQueueRunning() const { return m_queueRunning; }

    float sendRate() const { return m_config.sendRate; }
    void setSendRate(float perSecond);
    void setServerOrdersCalls(bool on) { m_config.serverOrdersCalls = on; }
    bool serverOrdersCalls() const { return m_config.serverOrdersCalls; }
    const NetworkStats& stats() const { return m_stats; }
    // A client's estimated round trip to the server (negative before the first measure).
    double roundTrip() const { return m_clockSync.roundTrip(); }

private:
    friend class NetworkView;

    struct PeerEntry {
        PeerId peer = kNoPeer;
        NetworkPlayer player;                     // none until the server has welcomed it
        double since = 0.0;                       // local time of the transport connection
        std::shared_ptr<detail::RpcNames> names;  // the call names taught each way on this connection
    };
    struct BufferedCall {
        NetworkPlayer sender;
        NetworkViewId view;
        Bytes packet;
    };
    struct PendingEvent {
        const char* name;
        MessageArg arg;
    };
    // One level of nested dispatch: a handler may send a call that runs here at once.
    struct DispatchSlot {
        std::string name;
        NetArgs args;
    };

    double localTime() const;
    bool running() const { return isServer() || isClient(); }

    // Sending.
    bool sendRpc(NetworkView& view, std::string_view name, detail::RpcTarget target,
                 NetworkPlayer targetPlayer, std::span<const NetValue> args);
    void sendTo(PeerId peer, std::span<const uint8_t> bytes, Delivery delivery);
    void sendToClients(std::span<const uint8_t> bytes, Delivery delivery, NetworkPlayer except = {});
    // A state record of a view to every client but `except`, as often as the state interest says.
    void sendStateToClients(NetworkViewId view, double timestamp, std::span<const uint8_t> bytes,
                            NetworkPlayer except = {});
    // A call (header decoded from it) with its name written for that connection.
    void sendRpcTo(PeerEntry& peer, std::span<const uint8_t> call, const detail::RpcHeader& header);
    void sendRpcToClients(std::span<const uint8_t> call, const detail::RpcHeader& header,
                          NetworkPlayer except = {});
    PeerEntry newPeer(PeerId peer, double since) const;
    void storeBuffered(NetworkPlayer sender, NetworkViewId view, std::span<const uint8_t> packet);
    void sendStates();
    void sendPings();

    // Receiving.
    void onTransportEvent(const TransportEvent& event);
    void onServerPacket(PeerId from, std::span<const uint8_t> data);
    void onClientPacket(std::span<const uint8_t> data);
    void welcome(PeerId peer);
    void relayRpc(PeerEntry& from, std::span<const uint8_t> data);
    void relayState(NetworkPlayer from, std::span<const uint8_t> data);
    void relayDestroy(NetworkPlayer from, std::span<const uint8_t> data);
    void deliverLocal(std::span<const uint8_t> data);
    // receivedAt: the network time the packet arrived, next to which its wrapped time is read.
    void dispatch(std::span<const uint8_t> data, double receivedAt);
    void dispatchRpc(std::span<const uint8_t> data, double receivedAt);
    void dispatchState(std::span<const uint8_t> data, double receivedAt);
    void destroyLocal(NetworkViewId id);
    // Tells every other device that this device's view has ended here.
    void sendDestroyElsewhere(NetworkViewId id);
    void destroyOwnedBy(NetworkPlayer player);
    void runHeld();
    void checkTimeouts();

    // Views.
    bool registerView(NetworkView& view, NetworkViewId id);
    void unregisterView(NetworkView& view);

    // Sessions and events.
    PeerEntry* findPeer(PeerId peer);
    PeerEntry* findPlayer(NetworkPlayer player);
    void dropPeer(PeerId peer);
    void failConnecting(ConnectionError error);
    void endSession();
    void emit(const char* name, MessageArg arg = {});
    void deliverEvents();
    DispatchSlot* enterDispatch();
    void leaveDispatch() { --m_dispatchDepth; }

    Transport& m_transport;
    NetworkConfig m_config;
    NetworkStats m_stats;

    NetworkPeerType m_type = NetworkPeerType::Disconnected;
    NetworkPlayer m_player;
    int m_maxConnections = 0;
    std::vector<PeerEntry> m_peers;  // server: clients (joined or not yet); client: the server
    std::vector<NetworkPlayer> m_connections;
    int32_t m_nextPlayerId = 1;
    PeerId m_serverPeer = kNoPeer;
    std::string m_serverAddress;
    int m_serverPort = 0;
    double m_connectStarted = 0.0;

    ClockSync m_clockSync;
    mutable double m_lastTime = 0.0;
    double m_nextPing = 0.0;
    int m_pingsSent = 0;
    double m_nextStateSend = 0.0;

    uint32_t m_nextViewNumber = 1;
    std::map<NetworkViewId, Ref<NetworkView>> m_views;
    std::vector<NetworkViewId> m_scratchIds;

    std::vector<BufferedCall> m_buffered;
    size_t m_bufferedBytes = 0;
    struct HeldPacket {
        Bytes packet;
        double receivedAt = 0.0;
    };
    std::deque<HeldPacket> m_held;
    size_t m_heldBytes = 0;
    bool m_queueRunning = true;

    RpcFilter m_rpcFilter;
    StateInterest m_stateInterest;
    std::vector<Ref<Component>> m_listeners;
    std::vector<PendingEvent> m_events;
    bool m_delivering = false;

    Bytes m_out;                       // the packet being built
    Bytes m_wire;                      // a call with its name written for one connection
    Bytes m_canon;                     // a received call with its name written out
    std::deque<DispatchSlot> m_slots;  // a deque, so deeper slots never move shallower ones
    int m_dispatchDepth = 0;
    bool m_polling = false;
};

}  // namespace engine
