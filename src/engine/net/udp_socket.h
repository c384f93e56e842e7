#pragma once
// A plain IPv4 UDP socket for the community server's tester and its clients: bound to one
// address and port, sends to and receives from any address, never blocks longer than asked.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct UdpDatagram {
    std::string address;  // the sender, dotted
    uint16_t port = 0;
    size_t size = 0;  // bytes in the receive buffer
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Port 0 binds any free port. False with the reason when the address cannot be bound.
    bool open(const std::string& bindAddress, uint16_t port, std::string& error);
    bool isOpen() const { return m_fd >= 0; }
    uint16_t boundPort() const { return m_port; }
    void close();

    // False when the address is not a dotted IPv4 address or the send failed.
    bool sendTo(const std::string& address, uint16_t port, std::span<const uint8_t> bytes);
    // Waits up to timeoutMs (0: only what is there now) for one datagram into `buffer`; a
    // datagram longer than the buffer is cut to it.
    bool receive(std::span<uint8_t> buffer, UdpDatagram& from, int timeoutMs);

    // This machine's IPv4 addresses (loopback included), dotted.
    static std::vector<std::string> localAddresses();

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

}  // namespace engine
