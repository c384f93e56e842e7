/*
 * Joins a server, an honest client and a raw device that can send any bytes it likes, then checks
 * what the server does with packets it must not obey. Each test sends such packets, pumps frames
 * so that they arrive, and reads two kinds of evidence: the server's counters, which tell the
 * reasons for a refusal apart, and the probes' call logs on server and client, which show whether
 * a call ran or was relayed. Join order makes the honest client player 1 and the raw device player
 * 2, and the hand-built packets rely on those numbers.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/net/detail/wire.h"
#include "net_fixture.h"

namespace engine::testing {
namespace {

using Log = std::vector<std::string>;
// The server and the client each register an object under this id, so a call that is accepted and
// relayed shows up in both logs.
constexpr NetworkViewId kController = NetworkViewId::scene(1);

class Hostile : public NetSession {
protected:
    void SetUp() override {
        s = &server();
        a = &client();
        sp = &s->addObject(kController);
        ap = &a->addObject(kController);
        // Joining takes an answer from the server, so the raw device is given a way to let frames
        // pass while it waits.
        raw = std::make_unique<RawClient>(hub, [this] { pump(3); });
        // Must come after client(), which takes player 1. The forged calls name player 1 as
        // someone else and brokenPackets() writes sender 2 as its own, so another number here
        // would make the tests check the wrong refusals.
        ASSERT_EQ(raw->join(kPort), NetworkPlayer{2});
    }
    // The session still works: an honest call from the raw device runs on both others.
    void expectStillServing() {
        // Earlier packets of a test may have run calls, damaged ones included, so both logs start
        // empty. "Call:5@2" then means argument 5 from sender 2.
        sp->calls.clear();
        ap->calls.clear();
        raw->sendRpc(raw->player, kController, "Call", {NetValue(int32_t{5})});
        pump(5);
        EXPECT_EQ(sp->calls, (Log{"Call:5@2"}));
        EXPECT_EQ(ap->calls, (Log{"Call:5@2"}));
    }

    // These point at devices and probes that the base fixture's setup calls return by reference;
    // only the raw device is owned here.
    Device* s = nullptr;
    Device* a = nullptr;
    Probe* sp = nullptr;
    Probe* ap = nullptr;
    std::unique_ptr<RawClient> raw;
};

TEST_F(Hostile, ACallClaimingAnotherSenderIsRefusedAndCounted) {
    raw->sendRpc(NetworkPlayer{1}, kController, "Call", {NetValue(int32_t{1})});
    // The buffered form checks one thing more: a refused call must not stay in the server's
    // buffer, hence the count of 0 below.
    raw->sendRpc(kServerPlayer, kController, "Call", {NetValue(int32_t{2})}, detail::RpcTarget::AllBuffered);
    raw->sendRpc(NetworkPlayer{1}, kController, "Call", {NetValue(int32_t{3})}, detail::RpcTarget::Player,
                 kServerPlayer);
    pump(5);
    EXPECT_TRUE(sp->calls.empty());
    EXPECT_TRUE(ap->calls.empty()) << "nor relayed";
    EXPECT_EQ(s->network.stats().forgedSender, 3u);
    EXPECT_EQ(s->network.bufferedRpcCount(), 0u);
    expectStillServing();
}

TEST_F(Hostile, StateAndDestructionOfAnotherPlayersViewAreRefused) {
    // The id carries player 1 as its owner because client a allocates it. The raw device, player
    // 2, therefore owns neither this view nor the scene view.
    const NetworkViewId shipOfA = a->network.allocateViewId();
    for (Device* d : {s, a})
        d->addObject(shipOfA);
    Bytes out;
    detail::encodeState(out, {shipOfA, 0.0, 99}, NetArgs{NetValue(Vec3{1, 1, 0})});
    raw->send(out, Delivery::Unreliable);
    // The sender field is honest here, so the refusal has to come from the ownership check and not
    // from the check for forged senders.
    detail::encode(out, detail::DestroyPacket{raw->player, shipOfA});
    raw->send(out);
    detail::encode(out, detail::DestroyPacket{raw->player, kController});
    raw->send(out);
    pump(5);
    // One state update and two destroy packets, each counted once.
    EXPECT_EQ(s->network.stats().notOwner, 3u);
    EXPECT_NE(s->network.findView(shipOfA), nullptr);
    EXPECT_NE(a->network.findView(shipOfA), nullptr);
    EXPECT_NE(s->network.findView(kController), nullptr);

    // Packets only a server sends are not taken from a client.
    detail::encode(out, detail::DestroyPlayerObjectsPacket{raw->player, NetworkPlayer{1}});
    raw->send(out);
    detail::encode(out, detail::WelcomePacket{NetworkPlayer{5}, 0.0});
    raw->send(out);
    // The raw device has already joined, so a second hello is out of place and lands in the same
    // counter as the two packets above.
    detail::encode(out, detail::HelloPacket{});
    raw->send(out);
    pump(5);
    EXPECT_EQ(s->network.stats().notAllowed, 3u);
    EXPECT_NE(a->network.findView(shipOfA), nullptr);
    // Refused packets do not cost the sender its connection: the honest client and the raw device
    // are both still listed.
    EXPECT_EQ(s->network.connections().size(), 2u);
}

// Packets that break the format in one way each.
std::vector<Bytes> brokenPackets() {
    // The caller compares the malformed counter with the size of this list, so every entry must be
    // refused exactly once and as malformed, not for another reason such as a forged sender.
    std::vector<Bytes> out;
    Bytes good;
    detail::RpcHeader h;
    h.sender = NetworkPlayer{2};
    h.view = kController;
    h.name = "Call";
    detail::encodeRpc(good, h, NetArgs{NetValue(int32_t{1}), NetValue(std::string("abc"))});
    // Starts with the empty packet and stops one byte short of the whole, so the intact call is
    // never in the list.
    for (size_t n = 0; n < good.size(); ++n)  // every truncation
        out.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    Bytes trailing = good;
    trailing.push_back(0);
    out.push_back(trailing);
    out.push_back(Bytes{0xEE, 1, 2, 3});  // unknown type
    // One byte over the limit, with a known type in front so that it is not merely another unknown
    // type.
    Bytes oversized(kMaxPacketBytes + 1, 0);
    oversized[0] = static_cast<uint8_t>(detail::PacketType::Ping);
    out.push_back(oversized);

    // Hand-built calls, each with one field over a limit or out of range.
    auto call = [](uint8_t nameLength, uint8_t argCount, const Bytes& args) {
        // Writing the fields by hand goes around encodeRpc, which can refuse a call. Name length
        // and argument count are single bytes, so the limits must stay below 255 or the "+ 1" used
        // below would wrap to 0.
        Bytes b;
        detail::ByteWriter w(b);
        w.u8(static_cast<uint8_t>(detail::PacketType::Rpc));
        w.svar(2);
        w.u8(0);  // the time: three bytes of milliseconds
        w.u16(0);
        w.svar(0);
        w.uvar(detail::packViewNumber(NetworkViewId::scene(1).number));
        w.u8(0);
        w.uvar(0);  // the name follows in full
        w.u8(nameLength);
        for (uint8_t i = 0; i < nameLength; ++i)
            w.u8('a');
        w.u8(argCount);
        w.raw(args);
        return b;
    };
    auto intArgs = [](int n) {
        // Each argument is a tag of 1 and its value, both well formed, so a list that is too long
        // fails by its count alone.
        Bytes b;
        detail::ByteWriter w(b);
        for (int i = 0; i < n; ++i) {
            w.u8(1);
            w.svar(i);
        }
        return b;
    };
    auto oneArg = [](auto write) {
        Bytes b;
        detail::ByteWriter w(b);
        write(w);
        return b;
    };
    out.push_back(call(kMaxRpcNameBytes + 1, 0, {}));
    // A name of no bytes is refused as well as one that is too long.
    out.push_back(call(0, 0, {}));
    out.push_back(call(4, kMaxRpcArgs + 1, intArgs(kMaxRpcArgs + 1)));
    out.push_back(call(4, 1, oneArg([](detail::ByteWriter& w) {  // byte array over its limit
                           w.u8(5);
                           w.uvar(kMaxBytesArgument + 1);
                       })));
    out.push_back(call(4, 1, oneArg([](detail::ByteWriter& w) {  // claims more bytes than follow
                           w.u8(3);
                           w.uvar(1000);
                           w.u8('x');
                       })));
    // The float is completely encoded; only its value, infinity, is not accepted.
    out.push_back(call(4, 1, oneArg([](detail::ByteWriter& w) {
                           w.u8(2);
                           w.f32(std::numeric_limits<float>::infinity());
                       })));
    out.push_back(call(4, 1, oneArg([](detail::ByteWriter& w) {  // a boolean must be 0 or 1
                           w.u8(0);
                           w.u8(2);
                       })));
    out.push_back(call(4, 1, oneArg([](detail::ByteWriter& w) { w.u8(99); })));  // unknown value tag
    Bytes badMode = call(4, 0, {});
    // With these small values the type is byte 0, the sender byte 1, the time bytes 2 to 4 and the
    // view bytes 5 and 6, which puts the target at 1 + 1 + 3 + 1 + 1 = 7.
    badMode[1 + 1 + 3 + 1 + 1] = 17;  // the target byte: after type, sender, time and view
    out.push_back(badMode);
    return out;
}

// A call may name an id only after a call on the same connection taught it, and ids are taught
// in order; anything else is dropped without running anywhere.
TEST_F(Hostile, CallNameIdsThatWereNeverTaughtAreDroppedAndCounted) {
    detail::RpcHeader h;
    h.sender = raw->player;
    h.view = kController;
    h.name = "Call";
    Bytes own, taught, byId;
    ASSERT_TRUE(detail::encodeRpc(own, h, NetArgs{NetValue(int32_t{1})}));
    ASSERT_TRUE(detail::decodeRpcHeader(own, h));
    // Remembers which names have been written for one connection. The first write below spells out
    // the name and teaches its id; the second finds it here and writes the id alone.
    detail::RpcNamesSent names;
    detail::writeRpcFor(own, h, &names, taught);
    detail::writeRpcFor(own, h, &names, byId);
    raw->send(byId);  // the id before the call that teaches it
    pump(3);
    EXPECT_EQ(s->network.stats().unknownRpcName, 1u);

    detail::RpcNamesSent skipping;  // its second name teaches id 1 to a connection that knows none
    Bytes skipped;
    // "Call" takes the first id of this table, so "Other" gets id 1 although the server has not
    // yet learnt id 0.
    detail::writeRpcFor(own, h, &skipping, skipped);
    h.name = "Other";
    detail::writeRpcFor(own, h, &skipping, skipped);
    raw->send(skipped);
    pump(3);
    EXPECT_EQ(s->network.stats().malformed, 1u);
    EXPECT_TRUE(sp->calls.empty());
    EXPECT_TRUE(ap->calls.empty());
    expectStillServing();

    // Taught now, the id works; the first id stays unknown to the rest of the connection.
    sp->calls.clear();
    ap->calls.clear();
    // The order matters: this packet teaches the id that the next one uses. Each runs once on both
    // devices, hence two equal entries.
    raw->send(taught);
    raw->send(byId);
    pump(3);
    EXPECT_EQ(sp->calls, (Log{"Call:1@2", "Call:1@2"}));
    EXPECT_EQ(ap->calls, (Log{"Call:1@2", "Call:1@2"}));
}

TEST_F(Hostile, MalformedPacketsAreCountedAndDroppedWithoutHarm) {
    const std::vector<Bytes> packets = brokenPackets();
    for (const Bytes& p : packets)
        raw->send(p);
    pump(5);
    EXPECT_EQ(s->network.stats().malformed, packets.size());
    EXPECT_TRUE(sp->calls.empty());
    EXPECT_TRUE(ap->calls.empty());
    expectStillServing();
}

TEST_F(Hostile, RandomAndMutatedPacketsNeverCrashTheServerOrItsClients) {
    // A fixed seed makes a failing run repeatable.
    std::mt19937 rng(1234);
    Bytes valid;
    detail::RpcHeader h;
    h.sender = raw->player;
    h.view = kController;
    h.name = "Call";
    detail::encodeRpc(valid, h,
                      NetArgs{NetValue(1), NetValue(std::string("hello")), NetValue(Vec3{1, 2, 3}),
                              NetValue(Bytes{1, 2, 3}), NetValue(NetworkViewId{NetworkPlayer{2}, 4})});
    Bytes state;
    detail::encodeState(state, {NetworkViewId{NetworkPlayer{2}, 4}, 1.0, 1}, NetArgs{NetValue(2.0f)});
    // The turns split evenly: 1000 random packets, 1000 damaged calls and 1000 damaged state
    // updates.
    for (int i = 0; i < 3000; ++i) {
        Bytes p;
        if (i % 3 == 0) {
            p.resize(rng() % 64);
            for (auto& b : p)
                b = static_cast<uint8_t>(rng());
            if (!p.empty() && i % 2)
                p[0] = static_cast<uint8_t>(1 + rng() % 9);  // a known type, garbage after it
        } else {
            p = (i % 3 == 1) ? valid : state;
            // One to four bytes are overwritten, but a write may hit the same place twice or store
            // the value already there, so some packets can remain valid.
            const int flips = 1 + static_cast<int>(rng() % 4);
            for (int f = 0; f < flips; ++f)
                p[rng() % p.size()] = static_cast<uint8_t>(rng());
        }
        raw->send(p, i % 2 ? Delivery::Reliable : Delivery::Unreliable);
        if (i % 100 == 0)
            pump(1);
    }
    pump(10);
    // Only a lower bound, because damage can also leave a packet that decodes and is then accepted
    // or refused for another reason.
    EXPECT_GT(s->network.stats().malformed, 1000u);
    EXPECT_EQ(s->network.connections().size(), 2u);
    expectStillServing();
}

}  // namespace
}  // namespace engine::testing
