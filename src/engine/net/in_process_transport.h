#pragma once
// A simulated network inside one process: several devices (one engine and network each) talk
// through it in a test. Packets are real bytes, delivered when the receiving side polls once
// their simulated travel time has passed; unreliable packets can be delayed by jitter (so they
// overtake each other) or lost.
//
// The hub must outlive every transport made from it. Single-threaded, like the rest of the
// network layer.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/net_types.h"
#include "engine/net/transport.h"

namespace engine {

struct LinkConditions {
    double latencySeconds = 0.0;  // one way, every packet
    double jitterSeconds = 0.0;   // extra random delay (0 .. this) on unreliable packets
    double lossRate = 0.0;        // share of unreliable packets lost (0 .. 1)
};

class InProcessTransport;

class InProcessHub {
public:
    using TimeSource = std::function<double()>;

    explicit InProcessHub(TimeSource clock, uint64_t seed = 1);
    ~InProcessHub();
    InProcessHub(const InProcessHub&) = delete;
    InProcessHub& operator=(const InProcessHub&) = delete;

    // "localhost" stands for "127.0.0.1". Several transports may share an address; a port can
    // be listened on by one of them at a time.
    std::unique_ptr<InProcessTransport> createTransport(std::string address = "127.0.0.1");
    void setConditions(const LinkConditions& conditions) { m_conditions = conditions; }
    const LinkConditions& conditions() const { return m_conditions; }
    double now() const { return m_clock(); }

private:
    friend class InProcessTransport;

    InProcessTransport* findListener(const std::string& address, uint16_t port) const;
    void detach(InProcessTransport* transport);
    double random01();
    Bytes takeBuffer();
    void giveBack(Bytes&& buffer);

    TimeSource m_clock;
    uint64_t m_randomState;
    LinkConditions m_conditions;
    std::vector<InProcessTransport*> m_transports;
    std::vector<Bytes> m_freeBuffers;  // reused packet buffers, so a busy session stops allocating
    uint64_t m_sequence = 0;
};

class InProcessTransport final : public Transport {
public:
    ~InProcessTransport() override;

    const std::string& address() const { return m_address; }
    size_t peerCount() const { return m_links.size(); }

    ConnectionError listen(uint16_t port, int maxPeers) override;
    ConnectionError connect(std::string_view host, uint16_t port, PeerId& peer) override;
    void send(PeerId peer, std::span<const uint8_t> bytes, Delivery delivery) override;
    void disconnect(PeerId peer) override;
    void close() override;
    bool poll(TransportEvent& event) override;

private:
    friend class InProcessHub;

    InProcessTransport(InProcessHub& hub, std::string address);

    // One direction of a connection: from this transport to the remote one.
    struct Link {
        InProcessTransport* remote = nullptr;  // null once the wire is cut
        PeerId remotePeer = kNoPeer;           // our handle as the remote knows it
        double lastReliableDue = 0.0;          // keeps reliable traffic in order
    };
    struct Pending {
        double due = 0.0;
        uint64_t sequence = 0;
        PeerId peer = kNoPeer;  // the sender, as this transport knows it
        TransportEventType type = TransportEventType::Received;
        Bytes data;
    };

    void enqueue(Link& link, TransportEventType type, std::span<const uint8_t> bytes, Delivery delivery);
    void scheduleSelf(PeerId peer, TransportEventType type, double due);
    void cutRemoteEnd(Link& link);

    InProcessHub* m_hub;
    std::string m_address;
    int m_listenPort = -1;
    int m_maxPeers = 0;
    PeerId m_nextPeer = 1;  // never reused, so a late packet cannot reach a new connection
    std::map<PeerId, Link> m_links;
    std::vector<Pending> m_inbox;
    Bytes m_current;  // the packet handed out by the last poll
};

}  // namespace engine
