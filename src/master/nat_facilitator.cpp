#include "master/nat_facilitator.h"

#include <cmath>
#include <random>

#include "engine/net/connectivity_protocol.h"
#include "master/master_log.h"
#include "master/token_hash.h"

namespace master {

namespace proto = engine::connectivity;

namespace {
constexpr double kCookieSeconds = 60.0;
}

NatFacilitator::NatFacilitator(FacilitatorSettings settings) : m_settings(settings) {
    std::random_device random;
    for (int i = 0; i < 4; ++i)
        m_secret += std::to_string(random()) + ".";
}

std::string NatFacilitator::cookie(const std::string& address, uint16_t port, int gamePort,
                                   long long bucket) const {
    return TokenHash(m_secret + address + ":" + std::to_string(port) + "/" + std::to_string(gamePort) + "@" +
                     std::to_string(bucket))
        .substr(0, 32);
}

bool NatFacilitator::onDatagram(const std::string& address, uint16_t port,
                                const std::vector<std::string_view>& w, double now, const Send& send) {
    if (w.empty())
        return false;
    if (w[0] == proto::NAT_REGISTER) {
        onRegister(address, port, w, now, send);
        return true;
    }
    if (w[0] == proto::NAT_JOIN) {
        onJoin(address, port, w, now, send);
        return true;
    }
    return false;
}

void NatFacilitator::onRegister(const std::string& address, uint16_t port,
                                const std::vector<std::string_view>& w, double now, const Send& send) {
    if ((w.size() != 3 && w.size() != 4) || w[1] != "1")
        return;
    const int gamePort = proto::PortOf(w[2]);
    if (gamePort == 0)
        return;
    const long long bucket = static_cast<long long>(std::floor(now / kCookieSeconds));
    const bool echoed = w.size() == 4 && (w[3] == cookie(address, port, gamePort, bucket) ||
                                          w[3] == cookie(address, port, gamePort, bucket - 1));
    if (!echoed) {
        // First the proof that the host receives at this endpoint.
        send(address, port,
             std::string(proto::NAT_COOKIE) + " " + std::to_string(gamePort) + " " +
                 cookie(address, port, gamePort, bucket));
        return;
    }
    bool added = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_hosts.find({address, gamePort});
        if (it == m_hosts.end()) {
            if (m_hosts.size() >= MAX_HOSTS)
                return;
            it = m_hosts.emplace(Key{address, gamePort}, Registration{}).first;
            added = true;
        }
        added = added || it->second.mappedPort != port;
        it->second.mappedPort = port;
        it->second.lastSeen = now;
    }
    if (added)
        LogLine("NAT host " + address + " game port " + std::to_string(gamePort) + " registered, mapped to " +
                std::to_string(port));
    // A fresh cookie now and then, so a host never falls out between two cookie periods.
    const std::string fresh = w[3] == cookie(address, port, gamePort, bucket)
                                  ? std::string()
                                  : " " + cookie(address, port, gamePort, bucket);
    send(address, port,
         std::string(proto::NAT_REGISTERED) + " " + std::to_string(gamePort) + " " +
             std::to_string(static_cast<int>(m_settings.keepAliveSeconds)) + fresh);
}

void NatFacilitator::onJoin(const std::string& address, uint16_t port, const std::vector<std::string_view>& w,
                            double now, const Send& send) {
    if (w.size() != 5 || w[1] != "1" || w[2].empty() || w[2].size() > 32)
        return;
    const std::string nonce(w[2]);
    const std::string hostAddress(w[3]);
    const int hostPort = proto::PortOf(w[4]);
    if (hostPort == 0 || hostAddress.size() > 15)
        return;
    Registration host;
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_hosts.find({hostAddress, hostPort}); it != m_hosts.end()) {
            host = it->second;
            known = true;
        }
    }
    if (!known || now - host.lastSeen > m_settings.lostSeconds) {
        const std::string_view why = known ? proto::NAT_LOST : proto::NAT_UNKNOWN;
        send(address, port, std::string(proto::NAT_FAIL) + " " + nonce + " " + std::string(why));
        LogLine("NAT join from " + address + ":" + std::to_string(port) + " to " + hostAddress + ":" +
                std::to_string(hostPort) + ": " + std::string(why));
        return;
    }
    // The host first: its datagrams toward the client should be on their way when the
    // client's first connection attempt arrives.
    send(hostAddress, host.mappedPort,
         std::string(proto::NAT_PEER) + " " + address + " " + std::to_string(port));
    send(
        address, port,
        std::string(proto::NAT_GO) + " " + nonce + " " + hostAddress + " " + std::to_string(host.mappedPort));
    LogLine("NAT join from " + address + ":" + std::to_string(port) + " to " + hostAddress + ":" +
            std::to_string(host.mappedPort));
}

bool NatFacilitator::isRegistered(const std::string& address, int gamePort, double now) const {
    std::lock_guard lock(m_mutex);
    auto it = m_hosts.find({address, gamePort});
    return it != m_hosts.end() && now - it->second.lastSeen <= m_settings.lostSeconds;
}

void NatFacilitator::expire(double now) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_hosts, [&](const auto& h) { return now - h.second.lastSeen > m_settings.expirySeconds; });
}

}  // namespace master
