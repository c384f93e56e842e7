/*
 * Pins down how FloatToString turns a float into short decimal text. Most tests feed a table of
 * value, decimals and expected string to one helper, which compares the strings exactly. Together
 * the tables fix the order of effects: the decimals are clamped, the number is rounded, and then
 * trailing zeros and a meaningless minus sign disappear.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "common/script_misc.h"

namespace {

struct Row {
    float val;
    int decimals;
    const char* expected;
};

// EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed values
// tell which row failed.
void expectRows(std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
        EXPECT_EQ(scriptMisc::FloatToString(r.val, r.decimals), r.expected)
            << "val " << r.val << " decimals " << r.decimals;
    }
}

}  // namespace

TEST(FloatToString, DropsTrailingZerosAndAllowsOneDecimalAtZero) {
    expectRows({
        {1600.0f, 0, "1600"},
        {1600.0f, 3, "1600"},
        {0.0f, 0, "0"},
        {0.5f, 0, "0.5"},
        {0.1f, 5, "0.1"},
        {1.0f / 3.0f, 5, "0.33333"},
        {-1602.08f, 3, "-1602.08"},
        {47.0f, 3, "47"},
        {1736.299f, 3, "1736.299"},
    });
}

// Zero decimals still leaves one digit after the point, so 0.25 becomes 0.3. A carry can empty the
// fraction: 0.95 to one decimal is 1.0, written as 1.
TEST(FloatToString, RoundsHalfAwayFromZeroOnTheVisibleDigits) {
    expectRows({
        {2.3456f, 3, "2.346"},
        {0.25f, 0, "0.3"},
        {0.24f, 0, "0.2"},
        {-1.25f, 1, "-1.3"},
        {-1.25f, 2, "-1.25"},
        {0.05f, 1, "0.1"},
        // Binary values just below the tie still round up: the float's own digits count.
        {2.345f, 2, "2.35"},
        {1.005f, 2, "1.01"},
        {0.95f, 1, "1"},
        // Carries through every digit.
        {9.96f, 1, "10"},
        {99.995f, 2, "100"},
        {-999.9996f, 3, "-1000"},
        {0.000005f, 5, "0.00001"},
        {0.0000049f, 5, "0"},
    });
}

// The sign depends on the rounded result, not on the input: -0.0004 rounds to 0 and loses its
// minus, while -0.0005 is a tie, rounds away from zero and keeps it.
TEST(FloatToString, NeverWritesMinusZero) {
    expectRows({
        {0.0004f, 3, "0"},
        {-0.0004f, 3, "0"},
        {-0.0005f, 3, "-0.001"},
        {-0.04f, 0, "0"},
        {-0.0f, 2, "0"},
        {-1e-30f, 5, "0"},
        {-FLT_TRUE_MIN, 5, "0"},
    });
}

TEST(FloatToString, LargeValuesHaveNoExponent) {
    expectRows({
        {1e9f, 2, "1000000000"},
        {-1e9f, 0, "-1000000000"},
        {1e20f, 0, "100000000000000000000"},
        {1234567.0f, 2, "1234567"},
        {16777216.0f, 2, "16777216"},
        {123456789.0f, 0, "123456790"},  // the float is 123456792; its shortest form is written
        {FLT_MAX, 5, "340282350000000000000000000000000000000"},
    });
}

// Requests of 9 and INT_MAX act like 5, while -3 and INT_MIN act like 0, which still shows one
// digit: 1.26 gives 1.3.
TEST(FloatToString, ClampsDecimalsToZeroToFive) {
    expectRows({
        {1.23456789f, 9, "1.23457"},
        {1.23456789f, 5, "1.23457"},
        {1.26f, -3, "1.3"},
        {1.26f, INT_MIN, "1.3"},
        {1.23456789f, INT_MAX, "1.23457"},
    });
}

TEST(FloatToString, NonFiniteValuesGetNames) {
    EXPECT_EQ(scriptMisc::FloatToString(std::numeric_limits<float>::quiet_NaN(), 2), "NaN");
    EXPECT_EQ(scriptMisc::FloatToString(std::numeric_limits<float>::infinity(), 2), "Infinity");
    EXPECT_EQ(scriptMisc::FloatToString(-std::numeric_limits<float>::infinity(), 0), "-Infinity");
}

TEST(FloatToString, ShortValuesReadBackToTheSameFloat) {
    // What the level writer prints with three decimals must read back exactly, also past
    // seven significant digits.
    for (float v : {0.001f, -0.125f, 3.5f, 1602.08f, -7654.321f, 12345.678f, -23456.789f}) {
        const std::string text = scriptMisc::FloatToString(v, 3);
        // Exact comparison is intended. Near 23456.789 neighbouring floats are about 0.002 apart,
        // so three decimals still single out one of them.
        EXPECT_EQ(std::stof(text), v) << text;
    }
}
