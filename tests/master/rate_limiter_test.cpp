// The per-address request bucket: a burst, then the refill rate; addresses apart.
#include "master/rate_limiter.h"

#include <gtest/gtest.h>

namespace {

TEST(RateLimiter, BurstThenRefillPerAddress) {
    master::RateLimiter limiter(2.0, 3.0);  // 2 a second, 3 at once
    int allowed = 0;
    for (int i = 0; i < 5; ++i)
        allowed += limiter.allow("198.51.100.1", 100.0) ? 1 : 0;
    EXPECT_EQ(allowed, 3);
    EXPECT_TRUE(limiter.allow("198.51.100.2", 100.0));   // another address has its own bucket
    EXPECT_FALSE(limiter.allow("198.51.100.1", 100.4));  // 0.8 of a request back: not yet
    EXPECT_TRUE(limiter.allow("198.51.100.1", 100.6));
    EXPECT_FALSE(limiter.allow("198.51.100.1", 100.6));
    // A long pause refills to the burst, never beyond it.
    allowed = 0;
    for (int i = 0; i < 10; ++i)
        allowed += limiter.allow("198.51.100.1", 1000.0) ? 1 : 0;
    EXPECT_EQ(allowed, 3);
}

TEST(RateLimiter, ZeroRateMeansNoLimit) {
    master::RateLimiter limiter(0.0, 1.0);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(limiter.allow("198.51.100.1", 0.0));
}

}  // namespace
