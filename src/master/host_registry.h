/*
 * Declares a HostStore that lives in memory, so its registrations end with the object. The
 * overrides that touch the entries take the mutex themselves, and the private ownership check
 * relies on its caller having done so.
 */
#pragma once
// The host list in this process: what one community server on its own uses.
#include <mutex>
#include <string>
#include <vector>

#include "master/host_store.h"

namespace master {

class HostRegistry : public HostStore {
public:
    explicit HostRegistry(const RegistrySettings& settings = {});

    AddResult add(HostRecord& record, std::string& token, double now) override;
    Owned heartbeat(uint64_t id, const std::string& token, const std::string& address, int players,
                    double now) override;
    Owned remove(uint64_t id, const std::string& token, const std::string& address,
                 HostRecord* removed = nullptr) override;
    bool read(const std::string& gameType, double now, std::vector<HostRecord>& out) const override;
    std::vector<HostRecord> expire(double now) override;
    const RegistrySettings& settings() const override { return m_settings; }

private:
    struct Entry {
        HostRecord record;
        std::string tokenHash;
    };
    Owned check(uint64_t id, const std::string& token, const std::string& address, size_t& index) const;

    RegistrySettings m_settings;
    // Mutable because read() is const and still has to lock.
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;  // in registration order
    // Starts at 1, so a record that was never added keeps the distinct id 0.
    uint64_t m_nextId = 1;
};

}  // namespace master
