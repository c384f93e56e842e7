#pragma once
// The UDP side of the community server: the connectivity tester and the NAT facilitator. A
// client that the tester sees under one of its own addresses is "directly connectable" when the
// tester can reach its game port back, "port blocked" when it cannot. For a client behind a NAT
// the tester finds out what kind of NAT it is (protocol in engine/net/connectivity_protocol.h):
// whether the mapping stays the same toward another port of the tester, and whether datagrams
// from another port and from another address of the tester get in.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/udp_socket.h"
#include "master/nat_facilitator.h"
#include "master/rate_limiter.h"

namespace master {

struct TesterSettings {
    std::string bindAddress = "0.0.0.0";
    int port = 50005;  // 0: any free port
    double probeTimeoutSeconds = 1.5;
    double requestsPerSecond = 5.0;  // per address
    // A second address of this machine to probe from: tells a full cone NAT from an
    // address-restricted one. Empty: none (both are reported as address-restricted).
    std::string secondAddress;
    FacilitatorSettings facilitator;
    // How others reach this tester (the facilitator's address in a share); empty: bindAddress.
    std::string publicAddress;
};

class ConnectivityTester {
public:
    ~ConnectivityTester();
    // share: the facilitator's registrations shared with other servers (it must outlive the
    // tester); none for a server on its own.
    bool start(const TesterSettings& settings, std::string& error, RedisNatShare* share = nullptr);
    int boundPort() const { return m_socket.boundPort(); }
    void stop();
    // Made by start(); none before.
    const NatFacilitator* facilitator() const { return m_facilitator.get(); }

private:
    struct Pending {
        std::string address;
        std::string nonce;
        uint16_t replyPort = 0;
        double deadline = 0.0;
    };
    // A client behind a NAT under test.
    struct NatPending {
        std::string address;  // as the tester's port saw it
        uint16_t port = 0;
        std::string nonce;
        double deadline = 0.0;
        double probeAgainAt = 0.0;
        std::string mapAddress;  // as the map port saw it; empty until then
        uint16_t mapPort = 0;
        bool portProbeGotIn = false;
        bool addressProbeGotIn = false;
    };
    void run();
    // Notices from other servers of joiners for hosts registered here (with a share).
    void runNotices();
    void onMapDatagram(const engine::UdpDatagram& from, std::string_view text);
    void startNatTest(const engine::UdpDatagram& from, const std::string& nonce, double now);
    void sendNatProbes(const NatPending& p);
    // The NAT's kind once it is known (or the time is up); empty while it is not.
    std::string_view natVerdict(const NatPending& p, double now) const;
    void onDatagram(const engine::UdpDatagram& from, std::string_view text, double now);
    void answer(const std::string& address, uint16_t port, std::string_view nonce, std::string_view verdict);
    // A knock on a game server takes up to the probe time-out: on a worker, so the tester
    // goes on answering; a few at once at most.
    void probeGameServer(const std::string& address, uint16_t replyPort, uint16_t gamePort,
                         std::string nonce);
    void joinFinishedProbes();

    TesterSettings m_settings;
    engine::UdpSocket m_socket;
    engine::UdpSocket m_probeSocket;   // another port: what a firewall has not seen the client talk to
    engine::UdpSocket m_mapSocket;     // another port the client does talk to: is its mapping kept?
    engine::UdpSocket m_secondSocket;  // the second address, when there is one
    std::unique_ptr<RateLimiter> m_limiter;
    std::vector<Pending> m_pending;
    std::vector<NatPending> m_natPending;
    std::unique_ptr<NatFacilitator> m_facilitator;
    double m_nextExpiry = 0.0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    RedisNatShare* m_share = nullptr;
    std::thread m_noticeThread;
    struct Probe {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Probe> m_probes;  // the tester thread's only
    static constexpr size_t MAX_GAME_PROBES = 8;
};

double SteadySeconds();

}  // namespace master
