#include "master/host_registry.h"

#include <algorithm>
#include <random>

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

std::string MakeToken() {
    static thread_local std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 4; ++i) {
        uint32_t v = device();
        for (int k = 0; k < 8; ++k, v >>= 4)
            token += hex[v & 15];
    }
    return token;
}

HostRegistry::HostRegistry(const RegistrySettings& settings) : m_settings(settings) {}

HostRegistry::AddResult HostRegistry::add(HostRecord& record, std::string& token, double now) {
    std::lock_guard lock(m_mutex);
    if (m_entries.size() >= m_settings.maxHosts)
        return AddResult::Full;
    const size_t fromAddress =
        static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
            return e.record.address == record.address;
        }));
    if (fromAddress >= m_settings.maxPerAddress)
        return AddResult::TooManyFromAddress;
    record.id = m_nextId++;
    record.registeredAt = now;
    record.lastHeartbeat = now;
    token = MakeToken();
    m_entries.push_back({record, token});
    return AddResult::Added;
}

HostRegistry::Owned HostRegistry::check(uint64_t id, const std::string& token, const std::string& address,
                                        size_t& index) const {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].record.id != id)
            continue;
        if (m_entries[i].record.address != address || !sameSecret(m_entries[i].token, token))
            return Owned::NotYours;
        index = i;
        return Owned::Ok;
    }
    return Owned::Unknown;
}

HostRegistry::Owned HostRegistry::heartbeat(uint64_t id, const std::string& token, const std::string& address,
                                            int players, double now) {
    std::lock_guard lock(m_mutex);
    size_t i = 0;
    const Owned owned = check(id, token, address, i);
    if (owned == Owned::Ok) {
        m_entries[i].record.lastHeartbeat = now;
        if (players >= 0)
            m_entries[i].record.players = players;
    }
    return owned;
}

HostRegistry::Owned HostRegistry::remove(uint64_t id, const std::string& token, const std::string& address,
                                         HostRecord* removed) {
    std::lock_guard lock(m_mutex);
    size_t i = 0;
    const Owned owned = check(id, token, address, i);
    if (owned == Owned::Ok) {
        if (removed)
            *removed = m_entries[i].record;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return owned;
}

std::vector<HostRecord> HostRegistry::list(const std::string& gameType) const {
    std::lock_guard lock(m_mutex);
    std::vector<HostRecord> out;
    for (const Entry& e : m_entries)
        if (e.record.gameType == gameType)
            out.push_back(e.record);
    return out;
}

std::vector<HostRecord> HostRegistry::all() const {
    std::lock_guard lock(m_mutex);
    std::vector<HostRecord> out;
    out.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        out.push_back(e.record);
    return out;
}

std::vector<HostRecord> HostRegistry::expire(double now) {
    std::lock_guard lock(m_mutex);
    std::vector<HostRecord> gone;
    std::erase_if(m_entries, [&](const Entry& e) {
        if (now - e.record.lastHeartbeat <= m_settings.expirySeconds)
            return false;
        gone.push_back(e.record);
        return true;
    });
    return gone;
}

size_t HostRegistry::size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

}  // namespace master
