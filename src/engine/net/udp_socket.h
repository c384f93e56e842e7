#pragma once
// Plain IPv4 UDP datagrams, for the game's own small protocols (LAN discovery, the community
// server's connectivity tester and its clients): bind, enable broadcasting, send to an address
// and port, receive without blocking or waiting a bounded time. A worker thread that
// must sleep until a datagram comes uses a UdpReceiveWaiter beside the socket.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct UdpSocketSettings {
    std::string bindAddress = "0.0.0.0";  // every interface
    uint16_t port = 0;                    // 0: any free port
    bool broadcast = false;               // may send to broadcast addresses
    // Other sockets may bind the same port too (each gets its copy of a broadcast), so two
    // games on one machine can both listen.
    bool shareAddress = false;
};

// A datagram's sender.
struct UdpEndpoint {
    std::string address;  // dotted form, "192.168.1.20"
    uint16_t port = 0;
};

// A datagram's sender and size, for receive with a time limit.
struct UdpDatagram {
    std::string address;  // the sender, dotted
    uint16_t port = 0;
    size_t size = 0;  // bytes in the receive buffer
};

enum class UdpReceiveResult {
    Datagram,  // one datagram was read
    Nothing,   // none is waiting
    TooLong,   // one was waiting but did not fit the buffer; it is gone
    Failed,    // the socket is closed or broken
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Closes any socket this one held first. False, with the reason in error, when the address
    // is not a dotted IPv4 address or the port cannot be bound.
    bool open(const UdpSocketSettings& settings, std::string& error);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The bound port (the one picked when asked for any), 0 when closed.
    uint16_t localPort() const;

    // False when the socket is closed, the address is not dotted IPv4, or the system refused.
    bool sendTo(std::string_view address, uint16_t port, std::string_view data);

    // Never blocks. On Datagram, length holds the bytes written to buffer and from the sender.
    UdpReceiveResult receive(std::span<char> buffer, size_t& length, UdpEndpoint& from);

    // Whether text is a dotted IPv4 address ("127.0.0.1", "255.255.255.255").
    static bool IsIpv4Address(std::string_view text);

    // The same for binary protocols: bind an address and port (0: any free one), send bytes,
    // and wait up to timeoutMs (0: only what is there now) for one datagram into `buffer`; a
    // datagram longer than the buffer is cut to it.
    bool open(const std::string& bindAddress, uint16_t port, std::string& error);
    uint16_t boundPort() const { return localPort(); }
    bool sendTo(const std::string& address, uint16_t port, std::span<const uint8_t> bytes);
    bool receive(std::span<uint8_t> buffer, UdpDatagram& from, int timeoutMs);
    // This machine's IPv4 addresses (loopback included), dotted.
    static std::vector<std::string> localAddresses();

private:
    friend class UdpReceiveWaiter;
    int m_fd = -1;
};

// Lets a worker thread sleep until a socket has a datagram waiting, without touching the
// socket itself: it holds its own reference to the socket, so the socket may be closed on
// another thread at any time. wake() (from any thread) ends the current wait and every later
// one at once: it is the way to tell the worker to stop. The bound port stays taken until the
// waiter is gone too.
class UdpReceiveWaiter {
public:
    explicit UdpReceiveWaiter(const UdpSocket& socket);
    ~UdpReceiveWaiter();
    UdpReceiveWaiter(const UdpReceiveWaiter&) = delete;
    UdpReceiveWaiter& operator=(const UdpReceiveWaiter&) = delete;

    bool valid() const { return m_socketFd >= 0 && m_wakeFd >= 0; }
    enum class Wake { Readable, Woken, TimedOut };
    // timeoutMs < 0 waits without limit. A waiter that is not valid reports Woken.
    Wake wait(int timeoutMs);
    void wake();

private:
    int m_socketFd = -1;
    int m_wakeFd = -1;
};

}  // namespace engine
