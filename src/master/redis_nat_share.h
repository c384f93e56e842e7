#pragma once
// The NAT facilitator's registrations shared through the Redis server of --redis, so that a
// joiner may ask any community server for a NAT host registered with another one.
//
// A registration is a hash under the host's real address and game port: its mapped port, the
// server that holds it (an instance id of its own and its facilitator address) and the time of
// the last keep-alive; its time to live is the facilitator's expiry, renewed by every keep-alive,
// so the registrations of a server that died drop out by themselves. Each server also keeps a
// short-lived key that says it runs: a host whose server is gone is lost at once.
//
// Only the holder may tell its host about a joiner (the host believes nothing but its own
// facilitator), so the server that answered the joiner leaves a notice on the holder's list,
// which the holder waits on with BLPOP. A list rather than pub/sub: a notice waits out a
// moment's reconnection of the holder instead of being lost, a blocking pop needs no second
// kind of connection in the Redis client, and the list's own time to live cleans up after a
// holder that is gone. Thread-safe.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/redis/redis_client.h"

namespace master {

struct NatShareSettings {
    engine::RedisSettings redis;
    std::string keyPrefix = "cavewing:nat:";
    double expirySeconds = 60.0;  // a registration's time to live after its last keep-alive
    double noticeSeconds = 5.0;   // a notice older than this is dropped: the joiner stopped punching
    // A server that has not said it is alive for this long is taken for dead: its hosts are
    // lost at once, not only once their keep-alives are missed.
    double holderSeconds = 3.0;
};

struct SharedNatHost {
    uint16_t mappedPort = 0;
    double silentSeconds = 0.0;  // since its last keep-alive
    std::string holder;          // the instance id of the server that holds it
    std::string facilitator;     // that server's facilitator address, for the log
    bool holderAlive = false;    // that server still says it runs
};

// A joiner to be announced to a host by the server that holds the host's registration.
struct PeerNotice {
    std::string hostAddress;
    int gamePort = 0;
    uint16_t mappedPort = 0;
    std::string joinerAddress;
    uint16_t joinerPort = 0;
};

class RedisNatShare {
public:
    explicit RedisNatShare(NatShareSettings settings);

    bool connect(std::string& error);
    // Before the facilitator runs: the address joiners and hosts reach this server's facilitator at.
    void setFacilitatorAddress(std::string address) { m_facilitator = std::move(address); }
    const std::string& instance() const { return m_instance; }

    // This server runs (every second or so, while its facilitator does); retire() when it stops.
    bool keepAlive();
    void retire();
    // The host's registration is held here (again): renews its time to live.
    bool publish(const std::string& address, int gamePort, uint16_t mappedPort);
    // Nothing when no server holds one (or Redis cannot be reached: `reachable` says which).
    std::optional<SharedNatHost> find(const std::string& address, int gamePort, bool* reachable = nullptr);
    bool tell(const std::string& holder, const PeerNotice& notice);
    // Waits up to `seconds` for a notice to this server; false when none came (or it was stale or
    // malformed).
    bool nextNotice(PeerNotice& notice, double seconds);

private:
    std::string hostKey(const std::string& address, int gamePort) const;
    std::string noticeKey(const std::string& instance) const;
    std::string aliveKey(const std::string& instance) const;
    bool run(const std::vector<std::string>& args, engine::RedisReply& reply);

    NatShareSettings m_settings;
    std::string m_instance;
    std::string m_facilitator;
    engine::RedisClient m_client;
    std::atomic<bool> m_down{false};  // logged once per outage
};

}  // namespace master
