#pragma once
// The host list in a Redis server that several community servers share (--redis HOST:PORT):
// a match registered with one is listed by all, a heartbeat to any renews it, and whichever
// server sweeps first drops and logs it once it falls silent.
//
// Each match is a hash with a time to live that every heartbeat renews, so the list stays
// right even while no server runs; sorted sets index the matches by registration order, game
// type and address, and a set of deadlines drives the sweep. Every change is one Lua script,
// so two servers never see half of another's change. Times are wall-clock milliseconds in
// Redis (the servers' steady clocks differ) and the caller's clock outside.
#include <memory>
#include <string>

#include "engine/redis/redis_client.h"
#include "master/host_store.h"

namespace master {

struct RedisStoreSettings {
    engine::RedisSettings redis;
    std::string keyPrefix = "cavewing:hosts:";
    // A match's key outlives its expiry by this much, so the server that sweeps it can still
    // say which match it was.
    double keyGraceSeconds = 30.0;
};

class RedisHostStore : public HostStore {
public:
    RedisHostStore(const RegistrySettings& settings, const RedisStoreSettings& redis);

    bool connect(std::string& error);

    AddResult add(HostRecord& record, std::string& token, double now) override;
    // Pipelined: a batch of scripts per round trip.
    std::vector<AddResult> addMany(std::vector<HostRecord>& records, std::vector<std::string>& tokens,
                                   double now) override;
    Owned heartbeat(uint64_t id, const std::string& token, const std::string& address, int players,
                    double now) override;
    Owned remove(uint64_t id, const std::string& token, const std::string& address,
                 HostRecord* removed = nullptr) override;
    bool read(const std::string& gameType, double now, std::vector<HostRecord>& out) const override;
    std::vector<HostRecord> expire(double now) override;
    const RegistrySettings& settings() const override { return m_settings; }

private:
    bool run(const char* script, std::vector<std::string> args, engine::RedisReply& reply) const;
    std::vector<std::string> addCommand(const HostRecord& record, const std::string& token,
                                        long long wall) const;
    AddResult addResult(const engine::RedisReply& reply, HostRecord& record, double now) const;
    long long ttlMs() const;

    RegistrySettings m_settings;
    RedisStoreSettings m_redisSettings;
    mutable engine::RedisClient m_client;
};

}  // namespace master
