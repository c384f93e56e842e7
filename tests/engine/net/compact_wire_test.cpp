// The compact forms: variable-length numbers, values in state records and calls, and the
// wrapped time of state records.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/net/detail/protocol.h"
#include "engine/net/detail/wire.h"

namespace engine::detail {
namespace {

TEST(CompactWire, VariableLengthNumbersRoundTripAtEveryLengthBoundary) {
    const struct {
        uint64_t value;
        size_t bytes;
    } cases[] = {{0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {UINT32_MAX, 5}, {UINT64_MAX, 10}};
    for (const auto& c : cases) {
        Bytes b;
        ByteWriter w(b);
        w.uvar(c.value);
        EXPECT_EQ(b.size(), c.bytes) << c.value;
        ByteReader r(b);
        EXPECT_EQ(r.uvar(), c.value);
        EXPECT_TRUE(r.ok() && r.atEnd()) << c.value;
    }
    for (int64_t v : {int64_t{0}, int64_t{-1}, int64_t{1}, int64_t{INT32_MIN},
                      std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}) {
        Bytes b;
        ByteWriter w(b);
        w.svar(v);
        ByteReader r(b);
        EXPECT_EQ(r.svar(), v);
        EXPECT_TRUE(r.ok());
    }
}

TEST(CompactWire, AnOverlongOrCutNumberFailsTheReader) {
    const Bytes overlong(11, 0x80);
    ByteReader a(overlong);
    a.uvar();
    EXPECT_FALSE(a.ok());
    const Bytes cut{0x80, 0x80};
    ByteReader b(cut);
    b.uvar();
    EXPECT_FALSE(b.ok());
}

TEST(CompactWire, ValuesKeepTheirKindAndPlaneVectorsTakeTwoFloats) {
    const NetValue values[] = {NetValue(Vec3{1.5f, -2.0f, 0.0f}),
                               NetValue(Vec3{1.0f, 2.0f, 3.0f}),
                               NetValue(int32_t{INT32_MIN}),
                               NetValue(NetworkPlayer{-1}),
                               NetValue(NetworkViewId{NetworkPlayer{3}, 0xFFFFFFFFu}),
                               NetValue(Bytes{}),
                               NetValue(std::string("x"))};
    for (const NetValue& v : values) {
        Bytes b;
        ByteWriter w(b);
        writeCompactValue(w, v);
        ByteReader r(b);
        NetValue back;
        ASSERT_TRUE(readCompactValue(r, back));
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(back, v);
    }
    Bytes plane;
    ByteWriter w(plane);
    writeCompactValue(w, NetValue(Vec3{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(plane.size(), 1u + 8u);
}

TEST(CompactWire, SceneViewsTravelInOneByteAndEveryViewNumberComesBack) {
    for (uint32_t n : {0u, 1u, 0x7FFFFFFFu, NetworkViewId::scene(1).number, 0xFFFFFFFFu}) {
        uint32_t back = 0;
        ASSERT_TRUE(unpackViewNumber(packViewNumber(n), back));
        EXPECT_EQ(back, n);
    }
    EXPECT_LT(packViewNumber(NetworkViewId::scene(1).number), 128u);
}

TEST(CompactWire, OutOfRangeCompactValuesAreRefused) {
    auto refused = [](auto write) {
        Bytes b;
        ByteWriter w(b);
        write(w);
        ByteReader r(b);
        NetValue v;
        return !readCompactValue(r, v);
    };
    EXPECT_TRUE(refused([](ByteWriter& w) { w.u8(1), w.svar(int64_t{INT32_MAX} + 1); }))
        << "an int over 32 bits";
    EXPECT_TRUE(refused([](ByteWriter& w) { w.u8(6), w.svar(-2); })) << "a player below -1";
    EXPECT_TRUE(refused([](ByteWriter& w) { w.u8(7), w.svar(1), w.uvar(uint64_t{UINT32_MAX} + 1); }))
        << "a view number over 32 bits";
    EXPECT_TRUE(refused([](ByteWriter& w) { w.u8(5), w.uvar(kMaxBytesArgument + 1); }))
        << "bytes over the limit";
    EXPECT_TRUE(refused([](ByteWriter& w) {
        w.u8(8);
        w.f32(std::numeric_limits<float>::quiet_NaN());
        w.f32(0.0f);
    })) << "a plane vector that is no number";
    EXPECT_TRUE(refused([](ByteWriter& w) { w.u8(9); })) << "an unknown tag";
}

TEST(CompactWire, AStateRecordsTimeComesBackNextToTheReceiversClock) {
    const double period = kStateTimePeriodMs / 1000.0;
    const struct {
        double sent, receiverNow;
    } cases[] = {
        {3.25, 3.3},                               // small times
        {1'000'000.125, 1'000'000.2},              // a clock days after boot
        {period - 0.01, period + 0.02},            // the wrap between sending and receiving
        {5 * period + 0.004, 5 * period - 0.001},  // the receiver a little behind, across the wrap
        {-2.5, -2.4},                              // a clock before its epoch
    };
    for (const auto& c : cases) {
        StateHeader h{NetworkViewId{NetworkPlayer{1}, 9}, c.sent, 70000};
        Bytes packet;
        ASSERT_TRUE(encodeState(packet, h, NetArgs{NetValue(int32_t{5})}));
        StateHeader back;
        NetArgs values;
        ASSERT_TRUE(decodeState(packet, back, values, c.receiverNow));
        EXPECT_NEAR(back.timestamp, c.sent, 0.0006) << c.sent;
        EXPECT_EQ(back.sequence, 70000u);
        EXPECT_EQ(back.view, h.view);
    }
}

}  // namespace
}  // namespace engine::detail
