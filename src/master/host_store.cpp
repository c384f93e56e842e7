/*
 * Holds what the stores have in common: token making, and shorthands built on the virtual add()
 * and read().
 */
#include "master/host_store.h"

#include <random>

#include "master/connectivity_tester.h"

namespace master {

std::string MakeToken() {
    static thread_local std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 4; ++i) {
        // Each 32-bit draw gives eight digits, lowest four bits first: 0x1234abcd becomes
        // "dcba4321". Four draws make 32 digits.
        uint32_t v = device();
        for (int k = 0; k < 8; ++k, v >>= 4)
            token += hex[v & 15];
    }
    return token;
}

std::vector<HostStore::AddResult> HostStore::addMany(std::vector<HostRecord>& records,
                                                     std::vector<std::string>& tokens, double now) {
    std::vector<AddResult> results;
    results.reserve(records.size());
    tokens.assign(records.size(), std::string());
    // A refused record does not stop the later ones, and its token stays empty unless add() sets
    // it.
    for (size_t i = 0; i < records.size(); ++i)
        results.push_back(add(records[i], tokens[i], now));
    return results;
}

std::vector<HostRecord> HostStore::list(const std::string& gameType) const {
    std::vector<HostRecord> out;
    // To read() an empty type means every type, so it is held back here; all() is the call for
    // that.
    if (!gameType.empty())
        read(gameType, SteadySeconds(), out);
    return out;
}

std::vector<HostRecord> HostStore::all() const {
    std::vector<HostRecord> out;
    read(std::string(), SteadySeconds(), out);
    return out;
}

}  // namespace master
