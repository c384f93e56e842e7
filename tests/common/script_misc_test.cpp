/*
 * Checks the scriptMisc helpers that work on plain values: flag and colour conversion, range
 * mapping, the circle test, angles and the debug log line. Most tests run tables of inputs, with
 * the edge cases (empty ranges, zero vectors, NaN, infinity, extreme magnitudes) beside the
 * ordinary ones. Only the log tests touch shared state, the static switch sm_printDebugLog, which
 * their fixture turns off again.
 */
#include "common/script_misc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

using engine::Color;
using engine::Vec2;
using engine::Vec3;

TEST(BoolInt, NonZeroReadsAsTrue) {
    EXPECT_EQ(scriptMisc::BoolToInt(true), 1);
    EXPECT_EQ(scriptMisc::BoolToInt(false), 0);
    EXPECT_FALSE(scriptMisc::IntToBool(0));
    EXPECT_TRUE(scriptMisc::IntToBool(1));
    EXPECT_TRUE(scriptMisc::IntToBool(-7));
}

TEST(ColorConversion, SavedColoursSurviveTheRoundTrip) {
    for (int rgb : {0xFFFFFF, 0x000000, 0x123456, 0xFF0000, 0x00DFFF, 0xC700FF, 0x808080, 0x010203}) {
        const Color c = scriptMisc::IntToColor(rgb);
        EXPECT_EQ(c.a, 1.0f);
        // ColorToInt truncates, so a channel n that came back from n / 255 even slightly below n
        // would lose a step. The round trip has to be exact.
        EXPECT_EQ(scriptMisc::ColorToInt(c), rgb) << std::hex << rgb;
    }
    // Every channel value, in every position.
    for (int v = 0; v < 256; ++v) {
        // Green counts down while red and blue count up, for example 0x01FE01 for v = 1. 255 is
        // odd, so green never equals the others and a mix-up with green shows.
        const int rgb = (v << 16) | ((255 - v) << 8) | v;
        EXPECT_EQ(scriptMisc::ColorToInt(scriptMisc::IntToColor(rgb)), rgb) << v;
    }
}

TEST(ColorConversion, ChannelsTruncateAndStayInTheirByte) {
    EXPECT_EQ(scriptMisc::IntToColor(0xFF8000), Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    // Bits above the 24 colour bits are ignored, and alpha stays 1 whatever they hold.
    EXPECT_EQ(scriptMisc::IntToColor(0x7F010203), scriptMisc::IntToColor(0x010203));
    // 0.999 * 255 is about 254.7, which truncates to 254 (0xFE) where rounding would give 255.
    EXPECT_EQ(scriptMisc::ColorToInt(Color(0.999f, 0.999f, 0.999f)), 0xFEFEFE);
    EXPECT_EQ(scriptMisc::ColorToInt(Color(0.5f, 0.0f, 1.0f, 0.0f)), 0x7F00FF);  // alpha ignored
    // Out-of-range channels would otherwise spill into the neighbour channel or the sign.
    EXPECT_EQ(scriptMisc::ColorToInt(Color(1.5f, -0.2f, std::numeric_limits<float>::quiet_NaN())), 0xFF0000);
    EXPECT_EQ(scriptMisc::ColorToInt(Color(-1.0f, 2.0f, -0.001f)), 0x00FF00);
}

TEST(ClampMul, MapsAndClampsTheRange) {
    struct Row {
        float v, min, max, minM, maxM;
        bool inv;
        float expected;
    };
    const Row rows[] = {
        {5, 0, 10, 0, 100, false, 50},      // in range
        {-5, 0, 10, 0, 100, false, 0},      // below
        {15, 0, 10, 0, 100, false, 100},    // above
        {2.5f, 0, 10, 0, 100, true, 75},    // inverted
        {15, 0, 10, 0, 100, true, 0},       // inverted, above
        {5, 0, 10, 1, 0.5f, false, 0.75f},  // falling output range
        {2.5f, 10, 0, 0, 100, false, 75},   // reversed input range ramps down
        {-3, 10, 0, 0, 100, false, 100},
        {5, 3, 3, 10, 20, false, 10},  // empty range: the value at min
        {3, 3, 3, 10, 20, false, 10},
        {5, 3, 3, 10, 20, true, 20},
        {std::numeric_limits<float>::quiet_NaN(), 0, 10, 10, 20, false, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "v " << r.v << " [" << r.min << ", " << r.max << "] inv " << r.inv);
        // The input becomes a fraction of its range, is clamped to 0..1, and is flipped if inv is
        // set. For 2.5 in [0, 10] inverted, 0.25 becomes 0.75 and gives 75. For 2.5 in [10, 0] the
        // fraction is -7.5 / -10 = 0.75, again 75. An empty range or a NaN counts as fraction 0.
        EXPECT_FLOAT_EQ(scriptMisc::ClampMul(r.v, r.min, r.max, r.minM, r.maxM, r.inv), r.expected);
    }
}

TEST(IsInsideRange, IncludesTheRimAndIgnoresDepth) {
    // Offsets 3 and 4 give 9 + 16 = 25, exactly the radius squared, and the depth of 999 plays no
    // part.
    EXPECT_TRUE(scriptMisc::ROVOD_IsInsideRange(10, 20, 5, Vec3(13, 24, 999)));  // exactly on the rim
    EXPECT_FALSE(scriptMisc::ROVOD_IsInsideRange(10, 20, 5, Vec3(13, 24.01f, 0)));
    EXPECT_TRUE(scriptMisc::ROVOD_IsInsideRange(0, 0, 0, Vec2(0, 0)));
    EXPECT_FALSE(scriptMisc::ROVOD_IsInsideRange(0, 0, 1, Vec2(-1, -0.5f)));
}

TEST(Angles, ClockwiseAndCounterClockwise) {
    struct Row {
        Vec2 a, b;
        float angle, shortest;
    };
    const Row rows[] = {
        {{1, 0}, {0, -1}, 90, 90},            // clockwise
        {{1, 0}, {0, 1}, 270, 90},            // counter-clockwise
        {{0, 1}, {1, 0}, 90, 90},             // clockwise from up
        {{1, 0}, {-1, 0}, 180, 180},          // straight behind
        {{1, 0}, {5, 0}, 0, 0},               // same direction, other length
        {{1, 0}, {1, 1}, 315, 45},            // 45 counter-clockwise
        {{1, 0}, {-1, -1}, 135, 135},         // 135 clockwise
        {{0, 0}, {1, 0}, 0, 0},               // zero vectors give 0, not NaN
        {{1, 0}, {0, 0}, 0, 0},               //
        {{0, 0}, {0, 0}, 0, 0},               //
        {{1e20f, 0}, {0, 1e20f}, 270, 90},    // products far beyond float range
        {{1e-20f, 0}, {0, -1e-20f}, 90, 90},  // and far below it
    };
    // GetAngle turns clockwise from a to b and covers 0 up to 360, while GetShortestAngle folds
    // anything above 180 back, so 270 becomes 90 and 315 becomes 45.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "(" << r.a.x << "," << r.a.y << ") to (" << r.b.x << "," << r.b.y << ")");
        EXPECT_NEAR(scriptMisc::GetAngle(r.a, r.b), r.angle, 1e-4f);
        EXPECT_NEAR(scriptMisc::GetShortestAngle(r.a, r.b), r.shortest, 1e-4f);
    }
}

TEST(Angles, StayBelow360ForASliverCounterClockwise) {
    // The true angle is about 0.00000006 degrees short of 360, far less than the spacing of floats
    // there, so plain rounding would return 360 itself.
    const float a = scriptMisc::GetAngle(Vec2(1, 0), Vec2(1, 1e-9f));
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
    // Small angles are kept, not lost to rounding.
    EXPECT_NEAR(scriptMisc::GetShortestAngle(Vec2(1, 0), Vec2(1, 0.0001f)), 0.0057296f, 1e-6f);
}

TEST(Angles, NonFiniteInputGivesZero) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(scriptMisc::GetShortestAngle(Vec2(inf, 0), Vec2(inf, inf)), 0.0f);
    EXPECT_EQ(scriptMisc::CalculateAngleOnXY(Vec2(0, 0), Vec2(std::nanf(""), 1)), 0.0f);
}

TEST(CalculateAngleOnXY, DirectionInDegrees) {
    // Only the difference of the points counts, here (1, 1), and z is ignored.
    EXPECT_NEAR(scriptMisc::CalculateAngleOnXY(Vec3(1, 1, 0), Vec3(2, 2, 50)), 45.0f, 1e-5f);
    EXPECT_NEAR(scriptMisc::CalculateAngleOnXY(Vec2(0, 0), Vec2(-3, 0)), 180.0f, 1e-5f);
    // Downward is -90 here, not 270: this angle is signed and counter-clockwise, unlike that of
    // GetAngle.
    EXPECT_NEAR(scriptMisc::CalculateAngleOnXY(Vec2(0, 0), Vec2(0, -2)), -90.0f, 1e-5f);
    EXPECT_EQ(scriptMisc::CalculateAngleOnXY(Vec3(4, 5, 0), Vec3(4, 5, 9)), 0.0f);
}

class DebugLogTest : public testing::Test {
protected:
    // The switch is static, so leaving it on would let later tests in the same process write log
    // lines.
    void TearDown() override { scriptMisc::sm_printDebugLog = false; }

    // Captures stderr around a single call, so each result holds the output of that call alone.
    static std::string logged(std::string_view data, bool timeStamp) {
        testing::internal::CaptureStderr();
        scriptMisc::DebugLog(data, timeStamp);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(DebugLogTest, DropsLinesUnlessSwitchedOn) {
    EXPECT_EQ(logged("GetPlayerWithID(): Could not find player 7", true), "");
    scriptMisc::sm_printDebugLog = true;
    EXPECT_EQ(logged("MALFORMED MATCH DATA PACKET", false), "MALFORMED MATCH DATA PACKET\n");
}

TEST_F(DebugLogTest, TimeStampPrefixesTheLine) {
    scriptMisc::sm_printDebugLog = true;
    const std::string line = logged("hello", true);
    // regex_match has to consume the whole string, so the time with milliseconds, one space, the
    // text and one newline must be all there is.
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d\d:\d\d:\d\d\.\d{3} hello\n)"))) << line;
}
