/*
 * Holds the registrations in one vector and works on them in linear passes under one mutex. add()
 * checks the limits and hands out an id and a token; heartbeat() and remove() both go through
 * check(), which finds the entry and proves ownership before anything is changed. Time comes only
 * from the caller's `now`. read() does not look at ages, so a silent host stays listed until
 * expire() is called.
 */
#include "master/host_registry.h"

#include <algorithm>

#include "master/token_hash.h"

namespace master {

namespace {

// Compares without stopping at the first difference, so the time taken says nothing about
// how much of a guessed token was right.
bool sameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

HostRegistry::HostRegistry(const RegistrySettings& settings) : m_settings(settings) {}

HostStore::AddResult HostRegistry::add(HostRecord& record, std::string& token, double now) {
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= m_settings.maxHosts)
        return AddResult::Full;
    // Counted afresh from the live entries, so a match that is removed or expires frees its
    // address's place at once.
    const size_t fromAddress =
        static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.record.address == record.address;
        }));
    if (fromAddress >= m_settings.maxPerAddress)
        return AddResult::TooManyFromAddress;
    // Reached only past both limits, so a refused registration leaves the caller's record and
    // token untouched. Ids count up and are not reused, so an id whose entry is gone gives Unknown
    // rather than another match.
    record.id = m_nextId++;
    record.registeredAt = now;
    record.lastHeartbeat = now;
    token = MakeToken();
    m_entries.push_back({record, TokenHash(token)});
    return AddResult::Added;
}

// The caller must hold m_mutex. `index` is written for Ok alone and holds only until the vector
// next changes.
HostStore::Owned HostRegistry::check(uint64_t id, const std::string& token, const std::string& address,
                                     size_t& index) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].record.id != id)
            continue;
        if (m_entries[i].record.address != address || !sameSecret(m_entries[i].tokenHash, TokenHash(token)))
            return Owned::NotYours;
        index = i;
        return Owned::Ok;
    }
    return Owned::Unknown;
}

HostStore::Owned HostRegistry::heartbeat(uint64_t id, const std::string& token, const std::string& address,
                                         int players, double now) {
    std::lock_guard lock(m_mutex);
    size_t i = 0;
    const Owned owned = check(id, token, address, i);
    if (owned == Owned::Ok) {
        m_entries[i].record.lastHeartbeat = now;
        // A negative count means the heartbeat named none, and the listed one stays.
        if (players >= 0)
            m_entries[i].record.players = players;
    }
    return owned;
}

HostStore::Owned HostRegistry::remove(uint64_t id, const std::string& token, const std::string& address,
                                      HostRecord* removed) {
    std::lock_guard lock(m_mutex);
    size_t i = 0;
    const Owned owned = check(id, token, address, i);
    if (owned == Owned::Ok) {
        if (removed)
            *removed = m_entries[i].record;
        // Erasing in place, not swapping with the last entry, keeps the registration order that
        // read() promises.
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return owned;
}

bool HostRegistry::read(const std::string& gameType, double, std::vector<HostRecord>& out) const {
    std::lock_guard lock(m_mutex);
    out.clear();
    for (const Entry& e : m_entries)
        if (gameType.empty() || e.record.gameType == gameType)
            out.push_back(e.record);
    return true;
}

std::vector<HostRecord> HostRegistry::expire(double now) {
    std::lock_guard lock(m_mutex);
    std::vector<HostRecord> gone;
    std::erase_if(m_entries, [&](const Entry& e) {
        // The limit itself still counts as alive: with an expiry of 60 and a last heartbeat at
        // 100, the match stays at 160 and goes at 160.5.
        if (now - e.record.lastHeartbeat <= m_settings.expirySeconds)
            return false;
        gone.push_back(e.record);
        return true;
    });
    return gone;
}

}  // namespace master
