// The compact forms: variable-length numbers, values in state records and calls, and the
// wrapped time of state records.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/net/detail/protocol.h"
#include "engine/net/detail/wire.h"

namespace engine::detail {
namespace {

// Each byte carries seven bits of the number, so 127 is the last value in one byte and 16383 (14
// bits) the last in two. 32 bits need five bytes and 64 bits need ten.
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
    // The two ends of the range matter most: the smallest int64_t has no positive counterpart, so
    // an encoding that simply negated it would overflow.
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
    // Round brackets make eleven bytes of 0x80. The top bit announces another byte, and no 64-bit
    // number needs more than ten.
    const Bytes overlong(11, 0x80);
    ByteReader a(overlong);
    a.uvar();
    EXPECT_FALSE(a.ok());
    // Curly brackets list the two bytes themselves. Both announce a successor, but the data ends.
    const Bytes cut{0x80, 0x80};
    ByteReader b(cut);
    b.uvar();
    EXPECT_FALSE(b.ok());
}

TEST(CompactWire, ValuesKeepTheirKindAndPlaneVectorsTakeTwoFloats) {
    // Includes edge values that must keep their kind: the lowest valid player, -1, the highest
    // view number and an empty byte array.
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
    // 2.25 is not whole, so the vector takes the plane form: a tag and two raw floats, with the
    // zero z left out. Whole x and y would make it shorter still.
    writeCompactValue(w, NetValue(Vec3{1.5f, 2.25f, 0.0f}));
    EXPECT_EQ(plane.size(), 1u + 8u);
}

// The short forms must give back the very bits that went in: creations and explosions happen
// where the call says on every device, and the land they cut must come out the same.
TEST(CompactWire, ShortFormsKeepEveryBitAndTakeTheirSize) {
    const float negativeZero = -0.0f;
    // The smallest float above zero: rounding it or flushing it to zero on the way would lose it.
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The sizes include the tag. Ints from -64 to 63 fit in a single byte with it; 64 takes a tag
    // and a two-byte number, INT32_MAX a tag and five bytes. A whole float is a tag and a signed
    // number: 1048575 needs three bytes for it, four in all, while 1048576 would need four, which
    // saves nothing over the five bytes of a raw float.
    const struct {
        NetValue value;
        // For vectors, {12, -300, 0} is a tag, one byte for 12 and two for -300. With 0.25 in it
        // the plane form takes 1 + 8 bytes. A z of -0.0 may not be dropped, as it would come back
        // as +0.0, so that vector takes the full 1 + 12.
        size_t bytes;
    } cases[] = {
        {NetValue(true), 1},
        {NetValue(false), 1},
        {NetValue(int32_t{0}), 1},
        {NetValue(int32_t{-64}), 1},
        {NetValue(int32_t{63}), 1},
        {NetValue(int32_t{64}), 3},  // just past the one-byte range
        {NetValue(int32_t{-65}), 3},
        {NetValue(int32_t{INT32_MAX}), 6},
        {NetValue(1.0f), 2},
        {NetValue(-3.0f), 2},
        {NetValue(0.0f), 2},
        {NetValue(negativeZero), 5},  // not whole: its sign must survive
        {NetValue(0.5f), 5},
        {NetValue(tiny), 5},
        {NetValue(1048575.0f), 4},  // the largest whole float in short form
        {NetValue(1048576.0f), 5},
        {NetValue(-1048576.0f), 5},
        {NetValue(16777217.0f), 5},  // not representable: whatever the float holds goes raw
        {NetValue(Vec3{0.0f, 0.0f, 0.0f}), 1},
        {NetValue(Vec3{12.0f, -300.0f, 0.0f}), 4},
        {NetValue(Vec3{12.0f, 0.25f, 0.0f}), 9},
        {NetValue(Vec3{0.0f, 0.0f, negativeZero}), 13},
        {NetValue(Vec3{negativeZero, 0.0f, 0.0f}), 9},
        {NetValue(Vec3{1.0f, 2.0f, 3.0f}), 13},
    };
    // Ordinary float comparison holds -0.0 equal to 0.0 and would miss a lost sign, so the values
    // are compared as bytes.
    auto bits = [](const NetValue& v) {
        Bytes b;
        ByteWriter w(b);
        writeValue(w, v);  // the fixed form writes every float's bits
        return b;
    };
    for (const auto& c : cases) {
        Bytes b;
        ByteWriter w(b);
        writeCompactValue(w, c.value);
        // The loop binds c by reference, so the pointer difference gives the index of the case.
        // With a copy it would mean nothing.
        EXPECT_EQ(b.size(), c.bytes) << "case " << (&c - cases);
        ByteReader r(b);
        NetValue back;
        ASSERT_TRUE(readCompactValue(r, back));
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(bits(back), bits(c.value)) << "bytes " << c.bytes;
    }
}

TEST(CompactWire, SceneViewsTravelInOneByteAndEveryViewNumberComesBack) {
    for (uint32_t n : {0u, 1u, 0x7FFFFFFFu, NetworkViewId::scene(1).number, 0xFFFFFFFFu}) {
        uint32_t back = 0;
        ASSERT_TRUE(unpackViewNumber(packViewNumber(n), back));
        EXPECT_EQ(back, n);
    }
    // Below 128 a variable-length number takes one byte.
    EXPECT_LT(packViewNumber(NetworkViewId::scene(1).number), 128u);
}

TEST(CompactWire, OutOfRangeCompactValuesAreRefused) {
    // Writes tag and payload by hand, since several of these values, such as an int past
    // INT32_MAX, do not fit in a NetValue at all. The comma operator in the callers keeps the
    // order: tag first, then payload. The result is true when the reader turns the bytes down.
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
    // -1 is still a valid player, so -2 is the first value to refuse.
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
    // 1 << 20 is 1048576, one past the largest whole float that the writer puts in this form.
    EXPECT_TRUE(refused([](ByteWriter& w) { w.u8(18), w.svar(1 << 20); }))
        << "a whole float out of its range";
    // The form needs an x and a y, and only one number follows the tag.
    EXPECT_TRUE(refused([](ByteWriter& w) { w.u8(19), w.svar(1); })) << "a whole vector cut short";
}

TEST(CompactWire, AStateRecordsTimeComesBackNextToTheReceiversClock) {
    // A record carries its time only within one period, so the receiver picks the lap that lands
    // nearest its own clock. In the fourth case 4 ms arrive while the receiver stands 1 ms before
    // the fifth wrap: taking its current lap would put the time a whole period too early.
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
        // The sequence number is above 65535, so one cut to 16 bits would show.
        StateHeader h{NetworkViewId{NetworkPlayer{1}, 9}, c.sent, 70000};
        Bytes packet;
        ASSERT_TRUE(encodeState(packet, h, NetArgs{NetValue(int32_t{5})}));
        StateHeader back;
        NetArgs values;
        ASSERT_TRUE(decodeState(packet, back, values, c.receiverNow));
        // Leaves room for rounding to a whole millisecond, which is off by at most 0.0005 s, and a
        // little for the doubles.
        EXPECT_NEAR(back.timestamp, c.sent, 0.0006) << c.sent;
        EXPECT_EQ(back.sequence, 70000u);
        EXPECT_EQ(back.view, h.view);
    }
}

TEST(CompactWire, APacketsLastByteArrayRunsToItsEndWithoutALength) {
    // The same two values in both orders: only an array in last place can go without its length,
    // since elsewhere the reader could not tell where the next value starts.
    const NetArgs last{NetValue(int32_t{5}), NetValue(Bytes(200, 7))};
    const NetArgs first{NetValue(Bytes(200, 7)), NetValue(int32_t{5})};
    Bytes a, b;
    ASSERT_TRUE(encodeState(a, {NetworkViewId{NetworkPlayer{1}, 9}, 1.0, 3}, last));
    ASSERT_TRUE(encodeState(b, {NetworkViewId{NetworkPlayer{1}, 9}, 1.0, 3}, first));
    EXPECT_EQ(a.size() + 2, b.size()) << "200 takes two bytes as a length";
    for (const auto& [packet, values] : {std::pair{a, last}, std::pair{b, first}}) {
        StateHeader h;
        // Longer than the 200 bytes to come, so leftovers would show if decoding wrote over the
        // old values instead of replacing them.
        NetArgs back{NetValue(Bytes(500, 1))};  // reused storage
        ASSERT_TRUE(decodeState(packet, h, back));
        EXPECT_EQ(back, values);
    }
    // Both ends of the range: without a length, an empty array is simply a packet with nothing
    // left to read.
    for (const NetArgs& args : {NetArgs{NetValue(Bytes{})}, NetArgs{NetValue(Bytes(kMaxBytesArgument, 1))}}) {
        RpcHeader h;
        h.sender = NetworkPlayer{1};
        h.view = NetworkViewId::scene(1);
        h.name = "Call";
        Bytes call;
        ASSERT_TRUE(encodeRpc(call, h, args));
        NetArgs back;
        ASSERT_TRUE(decodeRpc(call, h, back));
        EXPECT_EQ(back, args);
    }
    // One tag byte, then zeros up to one more than an array may hold. With no length to check, the
    // reader has to measure what remains.
    Bytes over{21};
    over.resize(1 + kMaxBytesArgument + 1);
    ByteReader r(over);
    NetValue v;
    EXPECT_FALSE(readCompactValue(r, v)) << "over the limit for a byte array";
}

// A call in its own form and the header read back from it.
struct Call {
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow.
    explicit Call(std::string_view name, NetArgs args = {NetValue(int32_t{7}), NetValue(0.25f)})
        : args(args) {
        RpcHeader h;
        h.sender = NetworkPlayer{1};
        h.view = NetworkViewId::scene(1);
        h.name = name;
        EXPECT_TRUE(encodeRpc(packet, h, args));
        EXPECT_TRUE(decodeRpcHeader(packet, header));
    }
    // Its form for one connection.
    Bytes forConnection(RpcNamesSent& names) const {
        // Changes the caller's table: the first use of a name is recorded there, so the same Call
        // gives different bytes the second time.
        Bytes out;
        writeRpcFor(packet, header, &names, out);
        return out;
    }
    NetArgs args;
    Bytes packet;
    RpcHeader header;
};

TEST(CompactWire, ACallNameTravelsOncePerConnectionThenAsItsId) {
    const Call call("RPCCreateObject");
    RpcNamesSent sent;
    const Bytes first = call.forConnection(sent);
    const Bytes second = call.forConnection(sent);
    EXPECT_EQ(first.size(), call.packet.size()) << "the first use carries the name";
    // The id form saves the 15 letters of the name and one byte more, 16 in all.
    EXPECT_EQ(second.size(), call.packet.size() - 1 - call.header.name.size()) << "later ones its id alone";

    RpcNamesReceived received;
    RpcHeader h;
    NetArgs args;
    // The flag unknownName tells this failure, a call that came before its name, from a packet
    // that is malformed.
    EXPECT_FALSE(decodeRpc(second, h, args, 0.0, &received)) << "an id before the call that taught it";
    EXPECT_TRUE(h.unknownName);
    EXPECT_FALSE(decodeRpc(first, h, args)) << "a taught name needs a table";
    // The order matters: the first packet puts the name into the table and the second looks it up.
    for (const Bytes* p : {&first, &second}) {
        ASSERT_TRUE(decodeRpc(*p, h, args, 0.0, &received));
        EXPECT_FALSE(h.unknownName);
        EXPECT_EQ(h.name, "RPCCreateObject");
        EXPECT_EQ(args, call.args);
        Bytes own;
        // Without a table the name is written out in full, so the packet no longer depends on the
        // connection it came from.
        writeRpcFor(*p, h, nullptr, own);
        EXPECT_EQ(own, call.packet) << "written out again, it is the call as it was made";
    }
    // A refused packet must leave the table as it was, with its one entry.
    EXPECT_FALSE(decodeRpc(first, h, args, 0.0, &received)) << "the same id taught twice";
    EXPECT_EQ(received.size(), 1u);

    // Each connection numbers names in the order it met them.
    RpcNamesSent other;
    RpcNamesReceived otherReceived;
    const Call explosion("RPCHandleExplosion");
    // Here the explosion comes first and gets id 0, so RPCCreateObject gets 1. The third call
    // repeats a name and so arrives by id.
    const std::pair<const Call*, std::string_view> order[] = {
        {&explosion, "RPCHandleExplosion"}, {&call, "RPCCreateObject"}, {&call, "RPCCreateObject"}};
    for (const auto& [c, name] : order) {
        ASSERT_TRUE(decodeRpc(c->forConnection(other), h, args, 0.0, &otherReceived));
        EXPECT_EQ(h.name, name);
    }
    ASSERT_NE(otherReceived.find(1), nullptr);
    EXPECT_EQ(*otherReceived.find(1), "RPCCreateObject");
    EXPECT_EQ(*otherReceived.find(0), "RPCHandleExplosion");
}

// A call that arrives by id must still fit a packet once its name is written out (to be kept,
// run, or passed on under another connection's table), or it is refused on arrival.
TEST(CompactWire, ACallTooBigForItsWrittenOutNameIsRefused) {
    const Bytes biggest(kMaxBytesArgument, 1);
    const Call call("Call", {NetValue(biggest), NetValue(biggest), NetValue(biggest), NetValue(Bytes{})});
    RpcNamesSent sent;
    RpcNamesReceived received;
    RpcHeader h;
    NetArgs args;
    // Teaches the receiver the name, so that the next packet can refer to it by id.
    ASSERT_TRUE(decodeRpc(call.forConnection(sent), h, args, 0.0, &received));
    const Bytes byId = call.forConnection(sent);
    // The last byte array runs to the end, so growing the packet grows it.
    const struct {
        // Written out, the one-byte id may grow to kMaxRpcNameRefBytes, so a packet may arrive
        // with at most kMaxPacketBytes - kMaxRpcNameRefBytes + 1 bytes. The limit reckons with the
        // longest name, not with the four letters of this one.
        size_t size;
        bool accepted;
    } cases[] = {{kMaxPacketBytes - kMaxRpcNameRefBytes + 1, true},  // its one-byte id makes room for a name
                 {kMaxPacketBytes - kMaxRpcNameRefBytes + 2, false},
                 {kMaxPacketBytes, false}};
    for (const auto& c : cases) {
        Bytes p = byId;
        p.resize(c.size);
        EXPECT_EQ(decodeRpc(p, h, args, 0.0, &received), c.accepted) << c.size;
        if (c.accepted) {
            Bytes own;
            writeRpcFor(p, h, nullptr, own);
            EXPECT_LE(own.size(), kMaxPacketBytes);
        }
    }
}

TEST(CompactWire, ABrokenCallTeachesNothingAndAFullTableWritesNamesOut) {
    const Call call("Call");
    RpcNamesSent sent;
    Bytes broken = call.forConnection(sent);
    // The arguments end with a float, so no trailing byte array can swallow the extra byte.
    broken.push_back(0);  // one byte too many
    RpcNamesReceived received;
    RpcHeader h;
    NetArgs args;
    EXPECT_FALSE(decodeRpc(broken, h, args, 0.0, &received));
    EXPECT_EQ(received.size(), 0u);
    // The sender's table already counts the name as sent, so this packet holds only the id, which
    // the receiver never learned.
    EXPECT_FALSE(decodeRpc(call.forConnection(sent), h, args, 0.0, &received));
    EXPECT_TRUE(h.unknownName);

    RpcNamesSent full;
    RpcNamesReceived fullReceived;
    // Distinct names fill the sender's and the receiver's table in step.
    for (size_t i = 0; i < kMaxRpcNamesPerConnection; ++i)
        ASSERT_TRUE(
            decodeRpc(Call("N" + std::to_string(i)).forConnection(full), h, args, 0.0, &fullReceived));
    EXPECT_EQ(fullReceived.size(), kMaxRpcNamesPerConnection);
    for (int i = 0; i < 2; ++i) {
        const Bytes p = call.forConnection(full);
        EXPECT_EQ(p, call.packet) << "no room: the name goes out in full, every time";
        ASSERT_TRUE(decodeRpc(p, h, args, 0.0, &fullReceived));
        EXPECT_EQ(h.name, "Call");
    }
    // The name that found no room must not push out an earlier one, whose id the other side still
    // uses.
    EXPECT_EQ(full.size(), kMaxRpcNamesPerConnection);
}

}  // namespace
}  // namespace engine::detail
