#pragma once
// The UDP side of the community server: the connectivity tester. A client that the tester
// sees under one of its own addresses is "directly connectable" when the tester can reach its
// game port back, "port blocked" when it cannot. A client behind a NAT is told so; the NAT
// verdicts and the facilitator come later.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/udp_socket.h"
#include "master/rate_limiter.h"

namespace master {

struct TesterSettings {
    std::string bindAddress = "0.0.0.0";
    int port = 50005;  // 0: any free port
    double probeTimeoutSeconds = 1.5;
    double requestsPerSecond = 5.0;  // per address
};

class ConnectivityTester {
public:
    ~ConnectivityTester();
    bool start(const TesterSettings& settings, std::string& error);
    int boundPort() const { return m_socket.boundPort(); }
    void stop();

private:
    struct Pending {
        std::string address;
        std::string nonce;
        uint16_t replyPort = 0;
        double deadline = 0.0;
    };
    void run();
    void onDatagram(const engine::UdpDatagram& from, std::string_view text, double now);
    void answer(const std::string& address, uint16_t port, std::string_view nonce, std::string_view verdict);
    // A knock on a game server takes up to the probe time-out: on a worker, so the tester
    // goes on answering; a few at once at most.
    void probeGameServer(const std::string& address, uint16_t replyPort, uint16_t gamePort,
                         std::string nonce);
    void joinFinishedProbes();

    TesterSettings m_settings;
    engine::UdpSocket m_socket;
    engine::UdpSocket m_probeSocket;  // another port: what a firewall has not seen the client talk to
    std::unique_ptr<RateLimiter> m_limiter;
    std::vector<Pending> m_pending;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    struct Probe {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Probe> m_probes;  // the tester thread's only
    static constexpr size_t MAX_GAME_PROBES = 8;
};

double SteadySeconds();

}  // namespace master
