#pragma once
// The packet carrier under the network layer. The network layer speaks only to this interface;
// the in-process transport (tests, several devices in one process) and the ENet transport (real
// play) implement it, so game code never knows which one runs.
//
// Everything happens on the main thread: the network layer calls poll() once a frame and gets
// one event at a time. Packets sent reliably to one peer arrive in the order sent; unreliable
// ones may be lost or arrive out of order. A peer is a transport-level connection handle.
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/net/connection_error.h"

namespace engine {

using PeerId = uint32_t;
inline constexpr PeerId kNoPeer = 0;

enum class Delivery : uint8_t { Reliable, Unreliable };

enum class TransportEventType : uint8_t {
    Connected,     // a peer that connected to us, or the server we connect to, is reachable
    Disconnected,  // the peer left, was lost, or could not be reached at all
    Received,      // a packet from the peer
};

struct TransportEvent {
    TransportEventType type = TransportEventType::Received;
    PeerId peer = kNoPeer;
    std::span<const uint8_t> data;  // Received only; valid until the next poll()
};

class Transport {
public:
    virtual ~Transport() = default;

    // Accepts up to maxPeers connections on port. The network layer refuses surplus joiners
    // itself with a message, so it asks for one peer more than it admits.
    virtual ConnectionError listen(uint16_t port, int maxPeers) = 0;
    // Starts connecting to host:port; peer is the handle of the future connection. Success or
    // failure arrives later as a Connected or Disconnected event for that peer.
    virtual ConnectionError connect(std::string_view host, uint16_t port, PeerId& peer) = 0;
    virtual void send(PeerId peer, std::span<const uint8_t> bytes, Delivery delivery) = 0;
    // Delivers what was already sent to the peer, then ends the connection. No event follows
    // on this side; the other side gets Disconnected.
    virtual void disconnect(PeerId peer) = 0;
    // Ends every connection (as disconnect) and stops listening.
    virtual void close() = 0;
    // The next event, or false when there is none now.
    virtual bool poll(TransportEvent& event) = 0;
};

}  // namespace engine
