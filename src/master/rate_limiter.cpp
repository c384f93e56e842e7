/*
 * Each request spends one token from its address's bucket, which regains tokens with elapsed time,
 * up to the burst size.
 */
#include "master/rate_limiter.h"

#include <algorithm>

namespace master {

// A burst below 1 could never pay for a request, so it is raised to 1.
RateLimiter::RateLimiter(double perSecond, double burst)
    : m_perSecond(perSecond), m_burst(std::max(1.0, burst)) {}

bool RateLimiter::allow(const std::string& address, double now) {
    if (!enabled())
        return true;
    std::lock_guard lock(m_mutex);
    // Addresses whose buckets are full again are forgotten, so the table stays small.
    if (now - m_lastSweep > 60.0) {
        std::erase_if(m_buckets, [&](const auto& kv) {
            return kv.second.tokens + (now - kv.second.updated) * m_perSecond >= m_burst;
        });
        m_lastSweep = now;
    }
    auto [it, fresh] = m_buckets.try_emplace(address, Bucket{m_burst, now});
    Bucket& b = it->second;
    if (!fresh) {
        // At 2 per second, a bucket holding 0.5 has 1.5 after half a second: enough for one
        // request.
        b.tokens = std::min(m_burst, b.tokens + (now - b.updated) * m_perSecond);
        b.updated = now;
    }
    if (b.tokens < 1.0)
        return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace master
