/*
 * Checks the packet format without any network: values are encoded into a byte buffer, decoded
 * again and compared. The encoders refill the same buffer from the start, so one buffer serves
 * several packets in a row. Decoding is where bad input is caught, so the later tests feed it
 * wrong types, impossible values and damaged bytes.
 */
#include "engine/net/detail/wire.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/net/detail/protocol.h"

namespace engine::detail {
namespace {

// One value of each kind, picked for awkward content. The string is given its length because it
// contains a zero byte: 16 characters, the zero and "string" make 23, and the 24th byte is the
// literal's closing zero.
NetArgs everyKind() {
    return {NetValue(true),
            NetValue(int32_t{-123456}),
            NetValue(-0.5f),
            NetValue(std::string("semi;colon level\0string", 24)),
            NetValue(Vec3{1.5f, -2.0f, 1e30f}),
            NetValue(Bytes{0, 255, 7}),
            NetValue(NetworkPlayer{-1}),
            NetValue(NetworkViewId::scene(12))};
}

TEST(Wire, EveryValueKindSurvivesTheRoundTrip) {
    RpcHeader h;
    h.sender = NetworkPlayer{3};
    h.timestamp = 12345.678901;
    h.view = NetworkViewId{NetworkPlayer{3}, 77};
    h.target = RpcTarget::Player;
    h.targetPlayer = NetworkPlayer{5};
    h.name = "RPCCreateObject";
    Bytes packet;
    ASSERT_TRUE(encodeRpc(packet, h, everyKind()));

    RpcHeader back;
    NetArgs args{NetValue(std::string("stale"))};  // reused storage must not leak into the result
    // A call carries its time in only three bytes of milliseconds, which repeat after 16,777,216
    // ms, about 4.7 hours. The decoder needs a clock near the sending time to restore the full
    // value.
    ASSERT_TRUE(decodeRpc(packet, back, args, h.timestamp + 0.5));  // the receiver's clock
    EXPECT_EQ(back.sender, h.sender);
    // 12345.678901 comes back as 12345.679, off by 0.000099. Cutting the digits off to 12345.678
    // would be off by 0.000901 and fail.
    EXPECT_NEAR(back.timestamp, h.timestamp, 0.0005) << "to the millisecond";
    EXPECT_EQ(back.view, h.view);
    EXPECT_EQ(back.target, h.target);
    EXPECT_EQ(back.targetPlayer, h.targetPlayer);
    EXPECT_EQ(back.name, h.name);
    EXPECT_EQ(args, everyKind());

    // The largest 32-bit sequence number shows that no upper bits are lost.
    StateHeader sh{NetworkViewId{NetworkPlayer{1}, 9}, 3.25, 0xFFFFFFFFu};
    ASSERT_TRUE(encodeState(packet, sh, everyKind()));
    StateHeader sback;
    ASSERT_TRUE(decodeState(packet, sback, args));
    EXPECT_EQ(sback.sequence, sh.sequence);
    EXPECT_EQ(sback.view, sh.view);
    EXPECT_EQ(args, everyKind());
}

TEST(Wire, FixedPacketsRoundTripAndRefuseOtherTypes) {
    Bytes b;
    encode(b, PongPacket{1.25, 99.5});
    PongPacket pong;
    ASSERT_TRUE(decode(b, pong));
    // Compared exactly, unlike the time of a call: these times are not shortened on the way.
    EXPECT_EQ(pong.clientTime, 1.25);
    EXPECT_EQ(pong.serverTime, 99.5);
    PingPacket ping;
    EXPECT_FALSE(decode(b, ping)) << "a pong is no ping";

    encode(b, RefusePacket{ConnectionError::TooManyConnectedPlayers});
    RefusePacket refuse;
    ASSERT_TRUE(decode(b, refuse));
    EXPECT_EQ(refuse.error, ConnectionError::TooManyConnectedPlayers);

    // The encoder writes the impossible player without complaint, so the check has to happen in
    // decode(). The same holds for the two packets below.
    encode(b, WelcomePacket{NetworkPlayer{-5}, 0.0});
    WelcomePacket welcome;
    EXPECT_FALSE(decode(b, welcome)) << "no such player";
    encode(b, PingPacket{std::numeric_limits<double>::quiet_NaN()});
    EXPECT_FALSE(decode(b, ping)) << "a clock is a number";
    encode(b, DestroyPacket{NetworkPlayer{1}, NetworkViewId{}});
    DestroyPacket destroy;
    EXPECT_FALSE(decode(b, destroy)) << "destroying no view";
}

// Random bytes, and valid packets with random damage, into every decoder: any answer is fine,
// reading out of bounds is not (the sanitiser build watches).
TEST(Wire, DecodersSurviveRandomAndMutatedInput) {
    std::mt19937 rng(99);
    Bytes rpc, state;
    RpcHeader h;
    h.sender = NetworkPlayer{1};
    h.view = NetworkViewId{NetworkPlayer{1}, 2};
    h.name = "Call";
    ASSERT_TRUE(encodeRpc(rpc, h, everyKind()));
    ASSERT_TRUE(encodeState(state, {NetworkViewId{NetworkPlayer{1}, 2}, 1.0, 4}, everyKind()));
    NetArgs args;
    int decoded = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes p;
        // Odd turns use random bytes, 10000 in all; even turns damage a valid packet, 5000 calls
        // and 5000 state updates.
        if (i % 2) {
            p.resize(rng() % 80);
            for (auto& b : p)
                b = static_cast<uint8_t>(rng());
            if (!p.empty())
                p[0] = static_cast<uint8_t>(1 + rng() % 9);
        } else {
            p = (i % 4) ? rpc : state;
            // The limit is drawn anew on each pass, so a packet gets between one and three
            // changes.
            for (int f = 0; f < 1 + static_cast<int>(rng() % 3); ++f)
                p[rng() % p.size()] = static_cast<uint8_t>(rng());
            // Shortening comes after the damage, because it may leave no bytes at all and the
            // remainder by p.size() needs at least one.
            if (rng() % 4 == 0)
                p.resize(rng() % p.size());
        }
        RpcHeader rh;
        StateHeader sh;
        HelloPacket hello;
        WelcomePacket welcome;
        PongPacket pong;
        DestroyPacket destroy;
        DestroyPlayerObjectsPacket dpo;
        RefusePacket refuse;
        for (bool ok : {decodeRpc(p, rh, args), decodeState(p, sh, args)}) {
            if (!ok)
                continue;
            ++decoded;
            for (const NetValue& v : args)
                EXPECT_TRUE(checkValue(v)) << "whatever decodes is a value the sender could have sent";
        }
        decoded += decode(p, hello) + decode(p, welcome) + decode(p, pong) + decode(p, destroy) +
                   decode(p, dpo) + decode(p, refuse);
    }
    // Guards against an empty test: if nothing ever decoded, the check on decoded values would
    // never have run.
    EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace engine::detail
