/*
 * Checks that equal seeds give equal sequences, that draws stay within their ranges and that
 * setting the seed again restarts the sequence.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const int x = a.range(-3, 7);
        EXPECT_EQ(x, b.range(-3, 7));
        EXPECT_GE(x, -3);
        EXPECT_LT(x, 7);
        // One difference in 1000 draws is enough, since two seeds may agree on single values.
        differs |= x != c.range(-3, 7);
        const float f = a.range(2.0f, 5.0f);
        // b and c make the same calls as a so that all three stay in step; otherwise the next
        // comparison would set unrelated draws side by side.
        b.range(2.0f, 5.0f);
        c.range(2.0f, 5.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 5.0f);
        EXPECT_LE(a.insideUnitCircle().sqrMagnitude(), 1.0f + 1e-5f);
        b.insideUnitCircle();
        c.insideUnitCircle();
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.range(5, 5), 5);  // an empty range gives its start
    a.setSeed(42);
    engine::Random fresh(42);
    EXPECT_EQ(a.nextU32(), fresh.nextU32());
}
