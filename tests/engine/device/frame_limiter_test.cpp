#include "engine/device/frame_limiter.h"

#include <gtest/gtest.h>

#include <chrono>

using engine::FrameLimiter;
using namespace std::chrono_literals;
using Clock = FrameLimiter::Clock;

namespace {
const Clock::time_point t0 = Clock::time_point{} + 1000s;
}

TEST(FrameLimiter, UncappedNeverSleeps) {
    for (const int fps : {-1, 0, -60}) {
        FrameLimiter limiter(fps);
        EXPECT_EQ(limiter.targetFrameRate(), FrameLimiter::kUncapped) << fps;
        EXPECT_EQ(limiter.period(), Clock::duration{});
        EXPECT_EQ(limiter.endFrame(t0), Clock::duration{});
        EXPECT_EQ(limiter.endFrame(t0 + 1ms), Clock::duration{});
    }
}

TEST(FrameLimiter, SleepsTheRestOfEachPeriodWithoutDrift) {
    FrameLimiter limiter(50);  // 20 ms
    ASSERT_EQ(limiter.period(), 20ms);
    EXPECT_EQ(limiter.endFrame(t0), 0ms);         // schedule starts: next frame ends at +20
    EXPECT_EQ(limiter.endFrame(t0 + 5ms), 15ms);  // a 5 ms frame sleeps 15
    // Woken 1 ms late at +21, a frame of 4 ms ends at +25: the deadline stays +40, so 15 ms.
    EXPECT_EQ(limiter.endFrame(t0 + 25ms), 15ms);
    // 100 frames later on the same schedule: still on the 20 ms grid.
    Clock::time_point now = t0 + 40ms;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(limiter.endFrame(now + 3ms), 17ms);
        now += 20ms;
    }
}

TEST(FrameLimiter, ALittleLateIsAbsorbedAStallRestartsTheSchedule) {
    FrameLimiter limiter(50);
    limiter.endFrame(t0);                         // deadline +20
    EXPECT_EQ(limiter.endFrame(t0 + 26ms), 0ms);  // 6 ms late: next deadline +40 (shorter frame)
    EXPECT_EQ(limiter.endFrame(t0 + 30ms), 10ms);
    // Deadline +60; a stall until +200 does not make the next frames run back to back.
    EXPECT_EQ(limiter.endFrame(t0 + 200ms), 0ms);
    EXPECT_EQ(limiter.endFrame(t0 + 205ms), 15ms);
}

TEST(FrameLimiter, ChangingTheRateStartsANewSchedule) {
    FrameLimiter limiter(60);
    EXPECT_EQ(limiter.period(), std::chrono::duration_cast<Clock::duration>(16666666ns));
    limiter.endFrame(t0);
    limiter.setTargetFrameRate(10);
    EXPECT_EQ(limiter.targetFrameRate(), 10);
    EXPECT_EQ(limiter.endFrame(t0 + 1ms), 0ms);
    EXPECT_EQ(limiter.endFrame(t0 + 2ms), 99ms);
    limiter.setTargetFrameRate(-1);
    EXPECT_EQ(limiter.endFrame(t0 + 3ms), 0ms);
}
