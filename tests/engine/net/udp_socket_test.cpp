// Plain UDP datagrams on 127.0.0.1: send and receive, a receive that never blocks, datagrams
// too long for the buffer, and the waiter a worker thread sleeps on.
#include "engine/net/udp_socket.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

namespace engine {
namespace {

// Port 0 lets the system choose a free port, which the tests then read with localPort(). No fixed
// number can collide with another program.
UdpSocketSettings loopback(uint16_t port = 0) {
    UdpSocketSettings s;
    s.bindAddress = "127.0.0.1";
    s.port = port;
    return s;
}

// Waits (briefly) for one datagram.
UdpReceiveResult receiveSoon(UdpSocket& socket, std::span<char> buffer, size_t& length, UdpEndpoint& from) {
    UdpReceiveWaiter waiter(socket);
    // The result is not needed: if nothing arrives in time, receive() returns Nothing and the
    // caller's comparison fails instead of the test hanging.
    waiter.wait(2000);
    return socket.receive(buffer, length, from);
}

TEST(UdpSocket, SendsAndReceivesOnLoopbackWithTheSender) {
    UdpSocket a, b;
    std::string error;
    ASSERT_TRUE(a.open(loopback(), error)) << error;
    ASSERT_TRUE(b.open(loopback(), error)) << error;
    ASSERT_NE(b.localPort(), 0);
    std::array<char, 64> buffer{};
    size_t length = 0;
    UdpEndpoint from;
    EXPECT_EQ(b.receive(buffer, length, from), UdpReceiveResult::Nothing);  // never blocks

    ASSERT_TRUE(a.sendTo("127.0.0.1", b.localPort(), std::string_view("hello")));
    ASSERT_EQ(receiveSoon(b, buffer, length, from), UdpReceiveResult::Datagram);
    EXPECT_EQ(std::string_view(buffer.data(), length), "hello");
    EXPECT_EQ(from.address, "127.0.0.1");
    // The reported sender is a's own bound port, so a receiver can answer to it.
    EXPECT_EQ(from.port, a.localPort());
    // The datagram was taken off the queue by the first read.
    EXPECT_EQ(b.receive(buffer, length, from), UdpReceiveResult::Nothing);
}

TEST(UdpSocket, ADatagramTooLongForTheBufferIsReportedAndGone) {
    UdpSocket a, b;
    std::string error;
    ASSERT_TRUE(a.open(loopback(), error) && b.open(loopback(), error)) << error;
    ASSERT_TRUE(a.sendTo("127.0.0.1", b.localPort(), std::string(100, 'x')));
    // Sent behind the long datagram to show that the long one is removed: if it stayed in the
    // queue, this one would never be reached.
    ASSERT_TRUE(a.sendTo("127.0.0.1", b.localPort(), std::string_view("ok")));
    std::array<char, 16> buffer{};
    size_t length = 0;
    UdpEndpoint from;
    EXPECT_EQ(receiveSoon(b, buffer, length, from), UdpReceiveResult::TooLong);
    // No partial data is offered: 100 bytes do not fit into 16, and the length says 0 instead of
    // 16.
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(receiveSoon(b, buffer, length, from), UdpReceiveResult::Datagram);
    EXPECT_EQ(std::string_view(buffer.data(), length), "ok");
}

TEST(UdpSocket, RefusesWhatIsNotAnIpv4AddressOrATakenPort) {
    UdpSocket a, b;
    std::string error;
    UdpSocketSettings bad = loopback();
    // Binding takes a numeric address only; a host name is not looked up, and the error text names
    // the rejected value.
    bad.bindAddress = "localhost";
    EXPECT_FALSE(a.open(bad, error));
    EXPECT_NE(error.find("localhost"), std::string::npos);
    // The same socket opens after its failed attempt, so a failure leaves it usable.
    ASSERT_TRUE(a.open(loopback(), error)) << error;
    EXPECT_FALSE(b.open(loopback(a.localPort()), error));
    EXPECT_FALSE(b.isOpen());
    EXPECT_FALSE(a.sendTo("300.1.2.3", 9, std::string_view("x")));
    EXPECT_FALSE(b.sendTo("127.0.0.1", a.localPort(), std::string_view("x")));  // closed
    for (const char* text : {"127.0.0.1", "255.255.255.255", "10.0.0.7"})
        EXPECT_TRUE(UdpSocket::IsIpv4Address(text)) << text;
    // Covers the empty text, too few and too many parts, IPv6, a trailing space and a name.
    for (const char* text : {"", "1.2.3", "1.2.3.4.5", "::1", "127.0.0.1 ", "host"})
        EXPECT_FALSE(UdpSocket::IsIpv4Address(text)) << text;
}

TEST(UdpSocket, SharedPortsBothBind) {
    UdpSocketSettings s = loopback();
    s.shareAddress = true;
    UdpSocket a, b;
    std::string error;
    ASSERT_TRUE(a.open(s, error)) << error;
    // The first open used port 0, so the second must ask for the port the system picked. Without
    // shareAddress the same request is refused, as the test above shows.
    s.port = a.localPort();
    EXPECT_TRUE(b.open(s, error)) << error;
}

TEST(UdpReceiveWaiter, WakesOnADatagramOnWakeAndAfterTheSocketCloses) {
    UdpSocket a, b;
    std::string error;
    ASSERT_TRUE(a.open(loopback(), error) && b.open(loopback(), error)) << error;
    UdpReceiveWaiter waiter(b);
    ASSERT_TRUE(waiter.valid());
    // A wait of 0 only looks and returns at once.
    EXPECT_EQ(waiter.wait(0), UdpReceiveWaiter::Wake::TimedOut);
    ASSERT_TRUE(a.sendTo("127.0.0.1", b.localPort(), std::string_view("x")));
    EXPECT_EQ(waiter.wait(2000), UdpReceiveWaiter::Wake::Readable);

    // A worker asleep in wait() while the owner closes the socket and wakes it.
    UdpReceiveWaiter::Wake seen = UdpReceiveWaiter::Wake::Readable;
    std::array<char, 8> buffer{};
    size_t length = 0;
    UdpEndpoint from;
    // Readable does not consume the datagram. Left in place, it would end the worker's wait at
    // once with Readable.
    ASSERT_EQ(b.receive(buffer, length, from), UdpReceiveResult::Datagram);
    std::thread worker([&] { seen = waiter.wait(-1); });
    // Gives the worker time to fall asleep. If it is late the result is the same, because a wake
    // also holds for waits that begin afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    b.close();
    waiter.wake();
    // Must come before seen is read, since the worker writes it without a lock.
    worker.join();
    EXPECT_EQ(seen, UdpReceiveWaiter::Wake::Woken);
    EXPECT_EQ(waiter.wait(-1), UdpReceiveWaiter::Wake::Woken);  // and every later wait
    EXPECT_EQ(b.receive(buffer, length, from), UdpReceiveResult::Failed);

    UdpSocket closed;
    EXPECT_FALSE(UdpReceiveWaiter(closed).valid());
    // On a closed socket even a wait without a time limit returns immediately, so a worker cannot
    // hang on it.
    EXPECT_EQ(UdpReceiveWaiter(closed).wait(-1), UdpReceiveWaiter::Wake::Woken);
}

}  // namespace
}  // namespace engine
