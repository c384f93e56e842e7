// The same sessions over real ENet sockets on 127.0.0.1.
#include "engine/net/enet_transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/net/udp_socket.h"
#include "net_fixture.h"

namespace engine::testing {
namespace {

// A UDP port on 127.0.0.1 that nothing uses right now.
uint16_t freeLoopbackPort() {
    // The address leaves the port at 0, so bind picks an unused one and getsockname tells which.
    // Closing the socket hands the port back for the test to use.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    // The socket calls keep the port in network byte order, while the engine's functions take it
    // in host order.
    return ntohs(a.sin_port);
}

// One complete device, so a test can run a server and a client in one process. Members are built
// in the order they are declared, and the network is given the transport, so transport has to stay
// above network.
struct EnetDevice {
    EnetDevice() : transport(EnetTransportSettings{"127.0.0.1"}), network(transport) {
        engine.provideService(network);
    }
    // Give the object the same view id on both devices, as that is how a call finds its
    // counterpart. The probe belongs to the object, so the reference is good only as long as the
    // object lives.
    Probe& addObject(NetworkViewId id, std::initializer_list<const char*> calls) {
        GameObject& o = engine.createObject("obj");
        o.addComponent<NetworkView>().setViewId(id);
        auto& probe = o.addComponent<Probe>();
        probe.listen(calls);
        return probe;
    }
    Engine engine;
    EnetTransport transport;
    Network network;
};

// Polls both sides until the condition holds (bounded: a lost packet must not hang the test).
template <typename Pred>
bool pumpUntil(EnetDevice& a, EnetDevice& b, Pred done) {
    // At most 500 rounds of 5 ms, about 2.5 s. Both sides are polled in each round because a
    // handshake or an acknowledgement needs the two of them to take turns.
    for (int i = 0; i < 500; ++i) {
        a.network.poll();
        b.network.poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(EnetTransport, ARealSessionOnLoopbackCarriesCallsBothWaysAndSeesTheClientLeave) {
    EnetDevice server, client;
    ASSERT_TRUE(server.transport.available());
    const uint16_t port = freeLoopbackPort();
    ASSERT_EQ(server.network.initializeServer(4, port), ConnectionError::None);
    ASSERT_EQ(server.transport.boundPort(), port);
    Probe& atServer = server.addObject(NetworkViewId::scene(7), {"Hello"});
    Probe& atClient = client.addObject(NetworkViewId::scene(7), {"Hello"});
    atServer.listenForEvents(server.network);

    ASSERT_EQ(client.network.connect("127.0.0.1", port), ConnectionError::None);
    // The connect call only starts the handshake; the device becomes a client during the polls
    // that follow.
    ASSERT_TRUE(pumpUntil(server, client, [&] { return client.network.isClient(); }));

    auto* clientView = client.engine.find("obj")->getComponent<NetworkView>();
    clientView->rpc("Hello", RpcMode::Server, std::string("from client"), int32_t{42});
    ASSERT_TRUE(pumpUntil(server, client, [&] { return !atServer.calls.empty(); }));
    // The probe records a call as its name, its arguments and, after the @, the sender. The server
    // shows up as player 0 further down.
    EXPECT_EQ(atServer.calls.front(), "Hello:from client,42@" + client.network.player().toString());

    auto* serverView = server.engine.find("obj")->getComponent<NetworkView>();
    Bytes big(100000, 7);  // larger than one datagram: ENet fragments it
    serverView->rpc("Hello", RpcMode::Others, big);
    ASSERT_TRUE(pumpUntil(server, client, [&] { return !atClient.calls.empty(); }));
    EXPECT_EQ(atClient.calls.front(), "Hello:bytes100000@0");

    client.network.disconnect();
    ASSERT_TRUE(pumpUntil(server, client, [&] {
        // Searching backwards from position 0 can only match at the start, so this asks whether
        // the event begins with that name, whatever follows it.
        for (const auto& e : atServer.events)
            if (e.rfind(net_events::kPlayerDisconnected, 0) == 0)
                return true;
        return false;
    }));
    EXPECT_TRUE(server.network.connections().empty());
}

TEST(EnetTransport, ConnectingToNothingFailsAndBadTargetsAreRefused) {
    EnetDevice client;
    Probe& probe = client.addObject(NetworkViewId::scene(7), {"Hello"});
    probe.listenForEvents(client.network);
    // An empty target is refused by the call itself, with no polling needed to learn of it.
    EXPECT_EQ(client.network.connect("", 25002), ConnectionError::EmptyConnectTarget);
    PeerId peer = kNoPeer;
    EXPECT_EQ(client.transport.connect("", 1, peer), ConnectionError::EmptyConnectTarget);
    // The constructor takes any text as the address; a bad one comes to light only in listen.
    EnetTransport listening(EnetTransportSettings{"not an address"});
    EXPECT_EQ(listening.listen(freeLoopbackPort(), 4), ConnectionError::IncorrectParameters);
}

// A device that ends its session right after a burst of reliable messages (a host whose match
// just ended) still gets every one of them to its peer, before the peer hears of the end.
TEST(EnetTransport, ClosingDeliversWhatWasQueuedBeforeThePeerHearsTheEnd) {
    EnetTransport server(EnetTransportSettings{"127.0.0.1"});
    EnetTransport client(EnetTransportSettings{"127.0.0.1"});
    const uint16_t port = freeLoopbackPort();
    ASSERT_EQ(server.listen(port, 4), ConnectionError::None);
    PeerId toServer = kNoPeer;
    ASSERT_EQ(client.connect("127.0.0.1", port, toServer), ConnectionError::None);
    PeerId toClient = kNoPeer;
    bool clientConnected = false;
    // Each side reports the connection with an event of its own, so the loop waits for both, for
    // about 2 s at most. The peer id from the server's event is the one needed to send to the
    // client.
    for (int i = 0; i < 400 && (toClient == kNoPeer || !clientConnected); ++i) {
        TransportEvent e;
        while (server.poll(e))
            if (e.type == TransportEventType::Connected)
                toClient = e.peer;
        while (client.poll(e))
            if (e.type == TransportEventType::Connected)
                clientConnected = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(toClient, kNoPeer);
    ASSERT_TRUE(clientConnected);

    // The client listens on a thread of its own while the server closes.
    std::atomic<int> received{0};
    // Stays at -1 if the end is never seen, so a timeout cannot pass for a complete delivery.
    std::atomic<int> receivedBeforeEnd{-1};
    // Until the join, only this thread touches the client and only the main thread touches the
    // server. The counters cross between threads and are therefore atomic.
    std::thread listener([&] {
        // The deadline bounds the join below if the end never arrives.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            TransportEvent e;
            while (client.poll(e)) {
                if (e.type == TransportEventType::Received)
                    ++received;
                if (e.type == TransportEventType::Disconnected) {
                    // Takes the count at the moment of the disconnect, so a message delivered
                    // after it would be missing from the result.
                    receivedBeforeEnd = received.load();
                    return;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    constexpr int kMessages = 3000;
    // 3000 messages of 900 bytes are 2.7 MB, handed over with no poll of the server in between, so
    // it falls to close to deliver what is still waiting.
    const std::vector<uint8_t> message(900, 7);
    for (int i = 0; i < kMessages; ++i)
        server.send(toClient, message, Delivery::Reliable);
    server.close();
    listener.join();
    EXPECT_EQ(receivedBeforeEnd.load(), kMessages);
}

TEST(EnetTransport, RawDatagramsShareTheSocketWithoutReachingEnet) {
    EnetTransport server(EnetTransportSettings{"127.0.0.1"});
    // Port 0 lets the system choose, and boundPort then tells which one it took.
    ASSERT_EQ(server.listen(0, 2), ConnectionError::None);
    // Read below without a lock, so the receiver has to run on this thread, from within poll.
    std::vector<std::pair<uint16_t, std::string>> taken;
    server.setRawReceiver("CWNAT",
                          [&](const std::string& address, uint16_t port, std::span<const uint8_t> b) {
                              EXPECT_EQ(address, "127.0.0.1");
                              taken.emplace_back(port, std::string(b.begin(), b.end()));
                          });
    UdpSocket other;
    std::string error;
    ASSERT_TRUE(other.open("127.0.0.1", 0, error)) << error;
    const auto bytes = [](const std::string& s) {
        // The span only points into the string. Made from a literal, that string lives until the
        // end of the statement, so use the result as an argument and do not store it.
        return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    // Out from the ENet socket itself: the peer sees the game port as the sender.
    ASSERT_TRUE(server.sendRaw("127.0.0.1", other.boundPort(), bytes("CWNATPUNCH")));
    ASSERT_FALSE(server.sendRaw("not an address", other.boundPort(), bytes("x")));
    uint8_t buf[64];
    UdpDatagram from;
    ASSERT_TRUE(other.receive(buf, from, 1000));
    EXPECT_EQ(from.port, server.boundPort());
    EXPECT_EQ(server.socketPort(), server.boundPort());
    // In: what carries the prefix is taken, anything else goes on to ENet (which drops it).
    other.sendTo("127.0.0.1", server.boundPort(), bytes("CWNATPEER 1.2.3.4 5"));
    other.sendTo("127.0.0.1", server.boundPort(), bytes("junk for ENet"));
    // Shorter than the prefix, so it must not count as a match although each of its letters
    // agrees.
    other.sendTo("127.0.0.1", server.boundPort(), bytes("CWNA"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    TransportEvent e;
    while (taken.empty() && std::chrono::steady_clock::now() < until) {
        // A raw datagram goes to the receiver alone and must not also appear as a transport event.
        EXPECT_FALSE(server.poll(e));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The loop stops at the first datagram taken. The pause and one more poll give the other two
    // time to arrive, so the count of one below means that they were left alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(server.poll(e));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, other.boundPort());
    EXPECT_EQ(taken[0].second, "CWNATPEER 1.2.3.4 5");
    // No receiver, nothing taken.
    server.setRawReceiver({}, {});
    other.sendTo("127.0.0.1", server.boundPort(), bytes("CWNATPEER 1.2.3.4 5"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(server.poll(e));
    EXPECT_EQ(taken.size(), 1u);
}

}  // namespace
}  // namespace engine::testing
