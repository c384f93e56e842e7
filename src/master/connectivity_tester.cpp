#include "master/connectivity_tester.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "engine/net/connectivity_protocol.h"
#include "engine/net/enet_probe.h"
#include "master/master_log.h"

namespace master {

namespace proto = engine::connectivity;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

std::span<const uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

bool listHolds(std::string_view list, std::string_view address) {
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = list.find(',', start);
        if (list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) ==
            address)
            return true;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return false;
}

}  // namespace

ConnectivityTester::~ConnectivityTester() {
    stop();
}

bool ConnectivityTester::start(const TesterSettings& settings, std::string& error) {
    m_settings = settings;
    m_limiter = std::make_unique<RateLimiter>(settings.requestsPerSecond, settings.requestsPerSecond * 2);
    if (!m_socket.open(settings.bindAddress, static_cast<uint16_t>(settings.port), error))
        return false;
    if (!m_probeSocket.open(settings.bindAddress, 0, error))
        return false;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void ConnectivityTester::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (Probe& p : m_probes)
        p.thread.join();
    m_probes.clear();
    m_socket.close();
    m_probeSocket.close();
}

void ConnectivityTester::answer(const std::string& address, uint16_t port, std::string_view nonce,
                                std::string_view verdict) {
    const std::string text =
        std::string(proto::RESULT) + " " + std::string(nonce) + " " + std::string(verdict);
    m_socket.sendTo(address, port, bytesOf(text));
}

void ConnectivityTester::probeGameServer(const std::string& address, uint16_t replyPort, uint16_t gamePort,
                                         std::string nonce) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([this, address, replyPort, gamePort, nonce = std::move(nonce), done] {
        const bool open = engine::ProbeGamePort(address, gamePort, m_settings.probeTimeoutSeconds);
        answer(address, replyPort, nonce, open ? proto::CONNECTABLE : proto::BLOCKED);
        LogLine("connection test " + address + ": " + (open ? "directly connectable" : "port blocked"));
        *done = true;
    });
    m_probes.push_back({std::move(worker), std::move(done)});
}

void ConnectivityTester::joinFinishedProbes() {
    std::erase_if(m_probes, [](Probe& p) {
        if (!*p.done)
            return false;
        p.thread.join();
        return true;
    });
}

void ConnectivityTester::run() {
    uint8_t buffer[proto::MAX_DATAGRAM];
    while (!m_stop) {
        engine::UdpDatagram from;
        const bool got = m_socket.receive(buffer, from, 50);
        const double now = SteadySeconds();
        if (got)
            onDatagram(from, {reinterpret_cast<const char*>(buffer), from.size}, now);
        joinFinishedProbes();
        // Probes that got no echo in time: the way back to that port is closed.
        std::erase_if(m_pending, [&](const Pending& p) {
            if (now < p.deadline)
                return false;
            answer(p.address, p.replyPort, p.nonce, proto::BLOCKED);
            LogLine("connection test " + p.address + ": port blocked");
            return true;
        });
    }
}

void ConnectivityTester::onDatagram(const engine::UdpDatagram& from, std::string_view text, double now) {
    const std::vector<std::string_view> w = proto::Words(text);
    if (w.empty())
        return;
    if (w[0] == proto::PROBE_OK && w.size() == 2) {
        // Only from the address that was probed: no one answers for another.
        auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
            return p.address == from.address && p.nonce == w[1];
        });
        if (it != m_pending.end()) {
            answer(it->address, it->replyPort, it->nonce, proto::CONNECTABLE);
            LogLine("connection test " + it->address + ": directly connectable");
            m_pending.erase(it);
        }
        return;
    }
    if (w[0] != proto::TEST || w.size() != 6 || w[1] != "1" || w[2].empty() || w[2].size() > 32)
        return;
    if (!m_limiter->allow(from.address, now) || m_pending.size() >= 1024) {
        LogLine("refused connection test from " + from.address + ": too many requests");
        return;
    }
    int gamePort = 0;
    const auto [ptr, ec] = std::from_chars(w[4].data(), w[4].data() + w[4].size(), gamePort);
    if (ec != std::errc() || ptr != w[4].data() + w[4].size() || gamePort < 1 || gamePort > 65535)
        return;
    const std::string nonce(w[2]);
    if (!listHolds(w[5], from.address)) {
        answer(from.address, from.port, nonce, proto::BEHIND_NAT);
        LogLine("connection test " + from.address + ": behind a NAT");
        return;
    }
    if (w[3] == "game") {
        if (m_probes.size() >= MAX_GAME_PROBES) {
            LogLine("refused connection test from " + from.address + ": too many tests at once");
            return;
        }
        probeGameServer(from.address, from.port, static_cast<uint16_t>(gamePort), nonce);
        return;
    }
    if (w[3] != "echo")
        return;
    const std::string probe = std::string(proto::PROBE) + " " + nonce;
    m_probeSocket.sendTo(from.address, static_cast<uint16_t>(gamePort), bytesOf(probe));
    m_pending.push_back({from.address, nonce, from.port, now + m_settings.probeTimeoutSeconds});
}

}  // namespace master
