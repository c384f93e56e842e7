#pragma once
// The master server host list: matches that registered, proved their game port answers, and
// keep sending heartbeats. Thread-safe: the HTTP workers and the expiry timer share it.
//
// A registration is owned by the address it came from and by the secret token it was given;
// a heartbeat or unregister must bring both, so no one can renew or remove another's match.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace master {

struct HostRecord {
    uint64_t id = 0;
    std::string gameType;
    std::string name;     // the match name ("N/A" while its match is under way)
    std::string comment;  // the host comment
    std::string address;  // where the registration came from: the only address listed
    int port = 0;
    int players = 0;
    int limit = 0;
    bool useNat = false;
    std::string country;
    double registeredAt = 0.0;  // seconds on the registry's clock
    double lastHeartbeat = 0.0;
};

struct RegistrySettings {
    double expirySeconds = 60.0;  // without a heartbeat for this long, a match drops out
    size_t maxHosts = 10000;
    size_t maxPerAddress = 16;
};

class HostRegistry {
public:
    explicit HostRegistry(const RegistrySettings& settings = {});

    enum class AddResult { Added, Full, TooManyFromAddress };
    // record.id is set when added; token receives the secret for heartbeats.
    AddResult add(HostRecord& record, std::string& token, double now);
    enum class Owned { Ok, Unknown, NotYours };
    Owned heartbeat(uint64_t id, const std::string& token, const std::string& address, int players,
                    double now);
    Owned remove(uint64_t id, const std::string& token, const std::string& address,
                 HostRecord* removed = nullptr);
    // Every registration of that game type in the order they registered.
    std::vector<HostRecord> list(const std::string& gameType) const;
    std::vector<HostRecord> all() const;
    // Drops and returns the registrations whose last heartbeat is older than the expiry.
    std::vector<HostRecord> expire(double now);
    size_t size() const;
    const RegistrySettings& settings() const { return m_settings; }

private:
    struct Entry {
        HostRecord record;
        std::string token;
    };
    Owned check(uint64_t id, const std::string& token, const std::string& address, size_t& index) const;

    RegistrySettings m_settings;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;  // in registration order
    uint64_t m_nextId = 1;
};

// 128 random bits as hex.
std::string MakeToken();

}  // namespace master
