#pragma once
// Where the community server keeps its host list: matches that registered, proved their game
// port answers, and keep sending heartbeats. HostRegistry keeps it in this process (one server);
// RedisHostStore keeps it in a Redis server that several community servers share.
//
// A registration is owned by the address it came from and by the secret token it was given;
// a heartbeat or unregister must bring both, so no one can renew or remove another's match.
// Stores keep only a hash of the token. Every store is thread-safe.
#include <cstdint>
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
    double registeredAt = 0.0;  // seconds on the caller's clock (the `now` it passes)
    double lastHeartbeat = 0.0;
};

struct RegistrySettings {
    double expirySeconds = 60.0;  // without a heartbeat for this long, a match drops out
    size_t maxHosts = 10000;
    size_t maxPerAddress = 16;
};

class HostStore {
public:
    virtual ~HostStore() = default;

    // Unavailable: a shared store that cannot be reached right now.
    enum class AddResult { Added, Full, TooManyFromAddress, Unavailable };
    enum class Owned { Ok, Unknown, NotYours, Unavailable };

    // record.id is set when added; token receives the secret for heartbeats.
    virtual AddResult add(HostRecord& record, std::string& token, double now) = 0;
    // Many registrations at once, as add() one after the other would make them (a load test's
    // seed): one result and one token per record, in order. A shared store sends them together.
    virtual std::vector<AddResult> addMany(std::vector<HostRecord>& records, std::vector<std::string>& tokens,
                                           double now);
    virtual Owned heartbeat(uint64_t id, const std::string& token, const std::string& address, int players,
                            double now) = 0;
    virtual Owned remove(uint64_t id, const std::string& token, const std::string& address,
                         HostRecord* removed = nullptr) = 0;
    // Every live registration of that game type (empty: of every type) in the order they
    // registered; false when the store cannot be reached.
    virtual bool read(const std::string& gameType, double now, std::vector<HostRecord>& out) const = 0;
    // Drops and returns the registrations whose last heartbeat is older than the expiry.
    virtual std::vector<HostRecord> expire(double now) = 0;
    virtual const RegistrySettings& settings() const = 0;

    // Shorthands on the server's steady clock (SteadySeconds), empty when the store cannot be reached.
    std::vector<HostRecord> list(const std::string& gameType) const;
    std::vector<HostRecord> all() const;
    size_t size() const { return all().size(); }
};

// 128 random bits as hex.
std::string MakeToken();

}  // namespace master
