#include "common/speed_limit.h"

#include <gtest/gtest.h>

#include <cmath>

static_assert(ROVOD_DampSpeedChange(100.0f, 200.0f, 0.02f) == 110.0f, "usable in constant expressions");

TEST(DampSpeedChange, MovesTowardTheTargetByAtMost500PerSecondWithoutOvershoot) {
    struct Row {
        float speed, max, dt, expected;
    };
    const Row rows[] = {
        {100.0f, 200.0f, 0.02f, 110.0f},  // rising
        {300.0f, 200.0f, 0.02f, 290.0f},  // falling
        {100.0f, 105.0f, 0.02f, 105.0f},  // would pass the target going up
        {300.0f, 295.0f, 0.1f, 295.0f},   // would pass it going down
        {200.0f, 200.0f, 0.02f, 200.0f}, {100.0f, 200.0f, 0.0f, 100.0f},
        {100.0f, 200.0f, -1.0f, 100.0f},  // a negative step must not push it away
        {100.0f, 200.0f, NAN, 100.0f},   {NAN, 200.0f, 0.02f, 200.0f},  // a broken limit recovers
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.speed << " -> " << r.max << " dt " << r.dt);
        EXPECT_FLOAT_EQ(ROVOD_DampSpeedChange(r.speed, r.max, r.dt), r.expected);
    }
}

TEST(DampSpeedChange, ReachesTheTargetAfterEnoughSteps) {
    float speed = 0.0f;
    for (int i = 0; i < 100; ++i) {
        speed = ROVOD_DampSpeedChange(speed, 650.0f, 0.02f);
    }
    EXPECT_EQ(speed, 650.0f);
}
