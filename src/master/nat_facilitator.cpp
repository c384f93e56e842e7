/*
 * Routes a host's registration to onRegister and a client's join to onJoin, answering through the
 * send function the caller passes in. A registration takes two datagrams: the first earns a
 * cookie, and only one that echoes it writes to m_hosts. A join is looked up in m_hosts first and,
 * when the host is not live there, in the share; the server holding the host then gets a notice
 * and acts on it in onPeerNotice. The mutex guards m_hosts alone and is released before sending,
 * logging or using the share. Callers pass the time in seconds, and it must come from one clock,
 * since stored times are compared with later ones.
 */
#include "master/nat_facilitator.h"

#include <cmath>
#include <random>

#include "engine/net/connectivity_protocol.h"
#include "master/master_log.h"
#include "master/token_hash.h"

namespace master {

namespace proto = engine::connectivity;

namespace {
// Length of one cookie period. The current and the preceding period are both accepted, so a cookie
// made at second 59 works until second 120, as does one made at second 0.
constexpr double kCookieSeconds = 60.0;
}

NatFacilitator::NatFacilitator(FacilitatorSettings settings, RedisNatShare* share)
    : m_settings(settings), m_share(share) {
    // The secret is written only here and read afterwards, so cookie() needs no lock.
    std::random_device random;
    for (int i = 0; i < 4; ++i)
        m_secret += std::to_string(random()) + ".";
}

// Recomputed from its inputs instead of being stored, so a first datagram that is never followed
// up takes no room in the table. Address, mapped port, game port and period all enter the hash:
// changing one of them makes the cookie useless. The separators keep neighbouring numbers from
// running together.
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
        // The first word alone claims the datagram: a malformed registration is dropped without a
        // reply but still counts as handled.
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
    // Three words are a first contact; the fourth, when present, is the echoed cookie.
    if ((w.size() != 3 && w.size() != 4) || w[1] != "1")
        return;
    const int gamePort = proto::PortOf(w[2]);
    if (gamePort == 0)
        return;
    // At second 130 the bucket is 2, so cookies from buckets 2 and 1 pass and one from bucket 0
    // does not.
    const long long bucket = static_cast<long long>(std::floor(now / kCookieSeconds));
    const bool echoed = w.size() == 4 && (w[3] == cookie(address, port, gamePort, bucket) ||
                                          w[3] == cookie(address, port, gamePort, bucket - 1));
    // An outdated cookie is treated like a missing one, so a host that was silent too long
    // recovers by echoing the new one.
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
            // The limit stops new keys only: when the table is full, hosts already in it can still
            // renew, and a newcomer gets no reply.
            if (m_hosts.size() >= MAX_HOSTS)
                return;
            it = m_hosts.emplace(Key{address, gamePort}, Registration{}).first;
            added = true;
        }
        // Has to be compared before the next line overwrites the port. A moved mapping is logged
        // like a new host, while plain keep-alives stay out of the log.
        added = added || it->second.mappedPort != port;
        it->second.mappedPort = port;
        it->second.lastSeen = now;
    }
    // Every keep-alive renews the shared copy's time to live.
    if (m_share)
        m_share->publish(address, gamePort, port);
    if (added)
        LogLine("NAT host " + address + " game port " + std::to_string(gamePort) + " registered, mapped to " +
                std::to_string(port));
    // A fresh cookie now and then, so a host never falls out between two cookie periods.
    const std::string fresh = w[3] == cookie(address, port, gamePort, bucket)
                                  ? std::string()
                                  : " " + cookie(address, port, gamePort, bucket);
    // Four words are certain here, so w[3] exists. The interval is cut to whole seconds, and the
    // current cookie is appended only when the host echoed the preceding period's.
    send(address, port,
         std::string(proto::NAT_REGISTERED) + " " + std::to_string(gamePort) + " " +
             std::to_string(static_cast<int>(m_settings.keepAliveSeconds)) + fresh);
}

void NatFacilitator::onJoin(const std::string& address, uint16_t port, const std::vector<std::string_view>& w,
                            double now, const Send& send) {
    // The nonce must be 1 to 32 bytes long; it is repeated in the answer to the joiner.
    if (w.size() != 5 || w[1] != "1" || w[2].empty() || w[2].size() > 32)
        return;
    const std::string nonce(w[2]);
    const std::string hostAddress(w[3]);
    const int hostPort = proto::PortOf(w[4]);
    // Fifteen characters hold the longest dotted IPv4 address, such as 255.255.255.255.
    if (hostPort == 0 || hostAddress.size() > 15)
        return;
    // A copy, so that the registration can be used after the lock is released.
    Registration host;
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_hosts.find({hostAddress, hostPort}); it != m_hosts.end()) {
            host = it->second;
            known = true;
        }
    }
    // Known and live differ on purpose: with the default settings a host silent for 30 seconds is
    // still known but no longer live, and the joiner hears "lost" instead of "unknown".
    const bool live = known && now - host.lastSeen <= m_settings.lostSeconds;
    if (!live && m_share) {
        bool sharedKnown = false, reachable = true;
        // True means the joiner already has its answer.
        if (joinThroughShare(address, port, nonce, hostAddress, hostPort, sharedKnown, reachable, send))
            return;
        if (!known && !reachable)
            return;  // no answer rather than a wrong one: the joiner asks again
        known = known || sharedKnown;
    }
    if (!live) {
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

// Needs a share; onJoin checks for one. When this returns false nothing was sent to the joiner,
// and onJoin picks silence, lost or unknown from the two flags.
bool NatFacilitator::joinThroughShare(const std::string& address, uint16_t port, const std::string& nonce,
                                      const std::string& hostAddress, int hostPort, bool& known,
                                      bool& reachable, const Send& send) {
    const std::optional<SharedNatHost> host = m_share->find(hostAddress, hostPort, &reachable);
    // Held here but not live here: this server's own verdict stands.
    if (!host || host->holder == m_share->instance())
        return false;
    // Set before the liveness test, so a host that fell silent elsewhere is reported as lost.
    known = true;
    if (host->silentSeconds > m_settings.lostSeconds || !host->holderAlive)
        return false;
    // The holder tells its host (the host believes no one else); the joiner hears it from us,
    // whom it asked. The joiner is the datagram's real sender.
    if (!m_share->tell(host->holder, {hostAddress, hostPort, host->mappedPort, address, port})) {
        // Without the notice the host would never send toward the joiner, so the joiner is not
        // told to go. onJoin then stays silent, unless it has an outdated entry of its own and
        // answers lost.
        reachable = false;
        return false;
    }
    send(address, port,
         std::string(proto::NAT_GO) + " " + nonce + " " + hostAddress + " " +
             std::to_string(host->mappedPort));
    LogLine("NAT join from " + address + ":" + std::to_string(port) + " to " + hostAddress + ":" +
            std::to_string(host->mappedPort) + " through the facilitator at " + host->facilitator);
    return true;
}

void NatFacilitator::onPeerNotice(const PeerNotice& notice, double now, const Send& send) {
    bool live = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_hosts.find({notice.hostAddress, notice.gamePort});
        // The mapped port must match too: if the host has moved from port 4000 to 4100, a notice
        // still naming 4000 is dropped.
        live = it != m_hosts.end() && it->second.mappedPort == notice.mappedPort &&
               now - it->second.lastSeen <= m_settings.lostSeconds;
    }
    // Only to an endpoint that proved here that it receives there: no one can aim this
    // facilitator at an address of their choice.
    if (!live) {
        LogLine("NAT join notice for " + notice.hostAddress + ":" + std::to_string(notice.mappedPort) +
                " dropped: no live registration here");
        return;
    }
    send(notice.hostAddress, notice.mappedPort,
         std::string(proto::NAT_PEER) + " " + notice.joinerAddress + " " + std::to_string(notice.joinerPort));
    LogLine("NAT join from " + notice.joinerAddress + ":" + std::to_string(notice.joinerPort) + " to " +
            notice.hostAddress + ":" + std::to_string(notice.mappedPort) + " through another server");
}

bool NatFacilitator::isRegistered(const std::string& address, int gamePort, double now) const {
    {
        std::lock_guard lock(m_mutex);
        auto it = m_hosts.find({address, gamePort});
        if (it != m_hosts.end() && now - it->second.lastSeen <= m_settings.lostSeconds)
            return true;
    }
    // An outdated local entry does not settle the question, since the host may have registered
    // with another server meanwhile.
    if (!m_share)
        return false;
    const std::optional<SharedNatHost> host = m_share->find(address, gamePort);
    return host && host->holderAlive && host->silentSeconds <= m_settings.lostSeconds;
}

// Nothing else removes entries, so without regular calls the table would fill up to its limit.
// Keeping expirySeconds above lostSeconds leaves a span in which joiners are told "lost".
void NatFacilitator::expire(double now) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_hosts, [&](const auto& h) { return now - h.second.lastSeen > m_settings.expirySeconds; });
}

}  // namespace master
