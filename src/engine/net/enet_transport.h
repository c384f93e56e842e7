#pragma once
// The transport of real network play: ENet over UDP (IPv4). Reliable packets travel on channel
// 0, unreliable ones on channel 1. One host per transport: a server host once listening, or a
// client host for the connection it makes.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/net/transport.h"

namespace engine {

struct EnetTransportSettings {
    // The address a server listens on: every interface by default; tests use 127.0.0.1.
    std::string bindAddress = "0.0.0.0";
};

class EnetTransport final : public Transport {
public:
    explicit EnetTransport(EnetTransportSettings settings = {});
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    // False when the ENet library could not start; every call then fails cleanly.
    bool available() const;
    // The port a listening host is bound to (0 when not listening).
    uint16_t boundPort() const;

    // Raw datagrams on the host's own socket, beside ENet's traffic: what NAT punch-through
    // needs, since a NAT maps that socket and no other. openSocket() makes a client's host
    // before it connects (a server's host is made by listen()).
    bool openSocket();
    bool socketOpen() const;
    // The local port of the host's socket (0 without one).
    uint16_t socketPort() const;
    // address: dotted IPv4. False without a socket or for an address that is not one.
    bool sendRaw(const std::string& address, uint16_t port, std::span<const uint8_t> bytes);
    // Called (inside poll()) for every datagram that is not ENet's own and starts with
    // `prefix`; those never reach ENet. Empty prefix or receiver: none are taken.
    using RawReceiver =
        std::function<void(const std::string& address, uint16_t port, std::span<const uint8_t>)>;
    void setRawReceiver(std::string prefix, RawReceiver receiver);

    ConnectionError listen(uint16_t port, int maxPeers) override;
    ConnectionError connect(std::string_view host, uint16_t port, PeerId& peer) override;
    void send(PeerId peer, std::span<const uint8_t> bytes, Delivery delivery) override;
    void disconnect(PeerId peer) override;
    void close() override;
    bool poll(TransportEvent& event) override;

    struct State;  // named here for ENet's raw-datagram callback; defined in the source file

private:
    std::unique_ptr<State> m_state;
};

}  // namespace engine
