#pragma once
// Requests per address: a bucket of `burst` requests that refills at `perSecond`. Thread-safe.
#include <mutex>
#include <string>
#include <unordered_map>

namespace master {

class RateLimiter {
public:
    // perSecond <= 0: no limit.
    RateLimiter(double perSecond, double burst);
    bool allow(const std::string& address, double now);
    bool enabled() const { return m_perSecond > 0.0; }

private:
    struct Bucket {
        double tokens = 0.0;
        double updated = 0.0;
    };
    double m_perSecond;
    double m_burst;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    double m_lastSweep = 0.0;
};

}  // namespace master
