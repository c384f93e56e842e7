/*
 * Lets tests run a session in which nothing moves until they ask: pump() advances the clock, then
 * polls each device in turn, and packets cross between devices during those polls. server() and
 * client() build a device through add() and bring it to a working state; server() has to come
 * first, since client() connects to the port it opens. Probe turns what a device receives into
 * strings, so a test can compare a whole log at once. RawClient goes around Network and writes
 * encoded packets straight to a transport on the same hub.
 */
#pragma once
// Several devices in one process: each has its own engine, in-process transport and network,
// all on one hub and one hand-driven clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/detail/protocol.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/net/network_events.h"
#include "engine/net/network_view.h"

namespace engine::testing {

// Records every call it handles ("name:arg,arg@sender") and every connection event.
class Probe : public NetworkBehaviour {
public:
    // Kept in the order the handlers ran, so comparing with an expected list checks order, number
    // and sender together.
    std::vector<std::string> calls;
    std::vector<std::string> events;
    // Grows in step with calls: infos[i] belongs to calls[i] and holds what the text leaves out,
    // such as the timestamp.
    std::vector<RpcInfo> infos;

    // The handlers keep the pointers, not the characters, so the names must outlive the probe;
    // string literals do.
    void listen(std::initializer_list<const char*> names) {
        for (const char* name : names)
            registerRpc(name, [this, name](const NetArgs& args, const RpcInfo& info) {
                std::string line = std::string(name) + ":";
                for (size_t i = 0; i < args.size(); ++i)
                    line += (i ? "," : "") + text(args[i]);
                line += "@" + info.sender.toString();
                calls.push_back(line);
                infos.push_back(info);
            });
    }
    void listenForEvents(Network& network) {
        for (const char* name : {net_events::kServerInitialized, net_events::kPlayerConnected,
                                 net_events::kPlayerDisconnected, net_events::kConnectedToServer,
                                 net_events::kDisconnectedFromServer, net_events::kFailedToConnect})
            addMessageHandler(name, [this, name](const MessageArg& arg) {
                std::string line = name;
                if (const int* v = std::get_if<int>(&arg))
                    line += "(" + std::to_string(*v) + ")";
                events.push_back(line);
            });
        network.addEventListener(*this);
    }
    static std::string text(const NetValue& v) {
        if (const auto* i = std::get_if<int32_t>(&v))
            return std::to_string(*i);
        if (const auto* s = std::get_if<std::string>(&v))
            return *s;
        if (const auto* b = std::get_if<bool>(&v))
            return *b ? "true" : "false";
        if (const auto* f = std::get_if<float>(&v))
            return std::to_string(*f);
        if (const auto* p = std::get_if<NetworkPlayer>(&v))
            return "p" + p->toString();
        if (const auto* id = std::get_if<NetworkViewId>(&v))
            return "v" + id->owner.toString() + "." + std::to_string(id->number);
        // Only the length is logged, so Bytes{9, 8, 7} becomes bytes3 and a log comparison does
        // not check the contents.
        if (const auto* b = std::get_if<Bytes>(&v))
            return "bytes" + std::to_string(b->size());
        return "?";
    }
};

struct Device {
    Device(InProcessHub& hub, const double& clock)
        : transport(hub.createTransport()), network(*transport, config(clock)) {
        engine.provideService(network);
    }
    static NetworkConfig config(const double& clock) {
        NetworkConfig c;
        // Holds a reference to the caller's double: each reading sees the latest pumped time, and
        // that double must outlive the device.
        c.clock = [&clock] { return clock; };
        return c;
    }
    // An object with a view (given id) and a probe listening to the named calls.
    Probe& addObject(NetworkViewId id, std::initializer_list<const char*> calls = {"Call"}) {
        GameObject& o = engine.createObject("obj");
        auto& view = o.addComponent<NetworkView>();
        EXPECT_TRUE(view.setViewId(id));
        auto& probe = o.addComponent<Probe>();
        probe.listen(calls);
        return probe;
    }

    // Members are destroyed from the last to the first: the network goes before the transport it
    // was built on, and the engine goes last.
    Engine engine;
    std::unique_ptr<InProcessTransport> transport;
    Network network;
};

class NetSession : public ::testing::Test {
protected:
    static constexpr int kPort = 25002;

    Device& add() {
        // The unique_ptr keeps a Device at its address when the vector grows, so references handed
        // out earlier stay valid.
        devices.push_back(std::make_unique<Device>(hub, now));
        return *devices.back();
    }
    // Advances the shared clock a frame at a time; every device polls each frame.
    void pump(int frames = 5, double frameSeconds = 0.02) {
        for (int f = 0; f < frames; ++f) {
            // Time moves before the polls, so all devices see the same time within a frame. They
            // are polled in the order they were added, and a null entry is skipped.
            now += frameSeconds;
            for (auto& d : devices)
                if (d)
                    d->network.poll();
        }
    }
    Device& server(int maxConnections = 4) {
        Device& d = add();
        EXPECT_EQ(d.network.initializeServer(maxConnections, kPort), ConnectionError::None);
        pump(1);
        return d;
    }
    Device& client() {
        Device& d = add();
        EXPECT_EQ(d.network.connect("127.0.0.1", kPort), ConnectionError::None);
        // Gives up after 100 frames, 2 seconds on the shared clock. The check below then fails the
        // test, but the device is still returned.
        for (int i = 0; i < 100 && !d.network.isClient(); ++i)
            pump(1);
        EXPECT_TRUE(d.network.isClient());
        return d;
    }

    double now = 1000.0;
    InProcessHub hub{[this] { return now; }};
    std::vector<std::unique_ptr<Device>> devices;  // after the hub: transports go first
};

// A device that speaks the protocol by hand, to send what a well-behaved network never would.
class RawClient {
public:
    RawClient(InProcessHub& hub, std::function<void()> pump)
        : m_transport(hub.createTransport()), m_pump(pump) {}

    // Connects, introduces itself and returns the player number the server gave it (none when
    // refused).
    NetworkPlayer join(int port, uint16_t version = detail::kProtocolVersion) {
        EXPECT_EQ(m_transport->connect("127.0.0.1", static_cast<uint16_t>(port), m_peer),
                  ConnectionError::None);
        // The first pump lets the connection come up before the hello goes out; the second lets
        // the server read it and answer.
        m_pump();
        Bytes out;
        detail::encode(out, detail::HelloPacket{detail::kProtocolMagic, version});
        m_transport->send(m_peer, out, Delivery::Reliable);
        m_pump();
        TransportEvent e;
        while (m_transport->poll(e)) {
            detail::WelcomePacket w;
            if (e.type == TransportEventType::Received && detail::decode(e.data, w))
                player = w.player;
        }
        return player;
    }
    void send(std::span<const uint8_t> bytes, Delivery delivery = Delivery::Reliable) {
        m_transport->send(m_peer, bytes, delivery);
    }
    void sendRpc(NetworkPlayer claimedSender, NetworkViewId view, const char* name, const NetArgs& args,
                 detail::RpcTarget target = detail::RpcTarget::All, NetworkPlayer targetPlayer = {}) {
        detail::RpcHeader h;
        h.sender = claimedSender;
        h.targetPlayer = targetPlayer;
        h.view = view;
        h.target = target;
        h.name = name;
        Bytes out;
        // ASSERT_TRUE only leaves this function: when encoding fails nothing is sent, but the
        // calling test carries on.
        ASSERT_TRUE(detail::encodeRpc(out, h, args));
        send(out);
    }
    void drain() {
        TransportEvent e;
        while (m_transport->poll(e)) {
        }
    }

    NetworkPlayer player;

private:
    std::unique_ptr<InProcessTransport> m_transport;
    std::function<void()> m_pump;
    PeerId m_peer = kNoPeer;
};

}  // namespace engine::testing
