// How a ship's copy is placed from its owner's records, which clients' calls the server lets
// through, and the join target of the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/network_options.h"
#include "common/script_network_id.h"
#include "core/network_body_sync.h"
#include "core/script_game_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/state_stream.h"

namespace {

using Pose = NetworkBodySync::Pose;
using State = NetworkBodySync::State;

// Keeps the record buffer as plain values, so a test can build a history call by call and ask for
// the pose at a chosen time without an engine, a game object or a network.
struct Records {
    std::array<State, NetworkBodySync::BUFFER_SIZE> states{};
    int count = 0;
    // Records arrive oldest first, as they would from the owner.
    Records& add(double timestamp, engine::Vec3 pos, float rot = 0.0f, engine::Vec3 velocity = {},
                 float angular = 0.0f) {
        // A temporary component is loaded with the buffer and count gathered so far, takes one
        // more record through the real PushState, and is copied back. Both halves must travel
        // together: PushState works from the count as well as the array, and a fresh component
        // knows neither.
        NetworkBodySync s;
        s.m_BufferedState = states;
        s.m_TimestampCount = count;
        // State takes velocity before rotation, while add() takes rotation before velocity, so the
        // order changes here.
        s.PushState(State{timestamp, pos, velocity, rot, angular});
        states = s.m_BufferedState;
        count = s.m_TimestampCount;
        return *this;
    }
    // The copy is shown 0.1 s behind `now`, and a moving record may be carried forward for less
    // than 0.5 s past its own time. The expected numbers in the tests below rest on these two
    // values.
    Pose at(double now) const { return NetworkBodySync::Evaluate(states, count, now, 0.1, 0.5); }
};

TEST(NetworkBodySync, ACopyIsShownBetweenTheTwoRecordsAroundOneTenthOfASecondAgo) {
    Records r;
    r.add(10.0, {0, 0, 0}, 350.0f).add(10.2, {100, 50, 0}, 10.0f);
    const Pose p = r.at(10.2);  // shown at 10.1: halfway
    EXPECT_EQ(p.kind, Pose::Kind::Interpolated);
    EXPECT_NEAR(p.pos.x, 50.0f, 1e-3f);
    // Halfway from 350 to 10 the short way is 360, which may also come back as 0. Adding 360 and
    // taking the remainder brings both to 0, while the long way round would leave 180.
    EXPECT_NEAR(p.pos.y, 25.0f, 1e-3f);
    // The short way round through 0, not back through 180.
    EXPECT_NEAR(std::fmod(p.rot + 360.0f, 360.0f), 0.0f, 1e-3f);
}

TEST(NetworkBodySync, RecordsAlmostAtTheSameTimeShowTheOlderOne) {
    Records r;
    r.add(10.0, {0, 0, 0}).add(10.00005, {100, 0, 0});
    // The shown time is 10.00002, two fifths of the way between the records, so plain
    // interpolation would give x = 40. The expected 0 shows that such a tiny gap is not divided
    // by; the older record is used as it stands.
    const Pose p = r.at(10.10002);
    EXPECT_EQ(p.kind, Pose::Kind::Interpolated);
    EXPECT_FLOAT_EQ(p.pos.x, 0.0f);
}

TEST(NetworkBodySync, RecordsAllNewerThanTheShownTimeHoldTheOldest) {
    Records r;
    r.add(10.0, {5, 0, 0}).add(10.1, {9, 0, 0});
    // Shown at 9.8, before both records. The pose is held at the older record's 5 and not run
    // backwards from the pair.
    EXPECT_FLOAT_EQ(r.at(9.9).pos.x, 5.0f);
}

TEST(NetworkBodySync, AnOldNewestRecordIsFollowedAlongItsVelocityForHalfASecond) {
    Records r;
    // Moves 100 a second along x and turns 30 degrees a second. At age 0.3 that gives x = 0 + 100
    // * 0.3 = 30 and rot = 90 + 30 * 0.3 = 99.
    r.add(10.0, {0, 0, 0}, 90.0f, {100, -20, 0}, 30.0f);
    const struct {
        double age;  // of the newest record at the shown time
        Pose::Kind kind;
        float x, rot;
    } cases[] = {
        {0.0, Pose::Kind::Extrapolated, 0.0f, 90.0f},
        {0.3, Pose::Kind::Extrapolated, 30.0f, 99.0f},
        {0.499, Pose::Kind::Extrapolated, 49.9f, 104.97f},
        {0.5, Pose::Kind::None, 0.0f, 0.0f},  // too old to guess from: not moved
        {3.0, Pose::Kind::None, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // Adding the 0.1 s display delay back makes `age` the distance from the record to the
        // shown time, not to `now`. The limit itself is excluded: 0.499 still moves, 0.5 does not.
        const Pose p = r.at(10.0 + 0.1 + c.age);
        EXPECT_EQ(p.kind, c.kind) << c.age;
        // A pose of kind None carries nothing to place the ship by, so the zeros in those rows are
        // not compared.
        if (c.kind != Pose::Kind::Extrapolated)
            continue;
        EXPECT_NEAR(p.pos.x, c.x, 1e-2f) << c.age;
        EXPECT_NEAR(p.rot, c.rot, 1e-2f) << c.age;
        EXPECT_FLOAT_EQ(p.velocity.y, -20.0f) << c.age;
    }
}

TEST(NetworkBodySync, ARecordAtRestIsHeldHoweverOld) {
    Records r;
    // Velocity and angular velocity stay at their zero defaults, which is what makes this a record
    // at rest. The 0.5 s limit therefore does not apply, although the record is 5 s old at the
    // shown time.
    r.add(10.0, {40, 8, 0}, 90.0f);
    const Pose p = r.at(10.0 + 0.1 + 5.0);  // its owner sends nothing more while it rests
    EXPECT_EQ(p.kind, Pose::Kind::Extrapolated);
    EXPECT_FLOAT_EQ(p.pos.x, 40.0f);
    EXPECT_FLOAT_EQ(p.rot, 90.0f);
}

// The owner writes a ship that does not move twice, then only once a second, and writes at
// once again when it moves.
TEST(NetworkBodySync, AnOwnerAtRestGoesQuietButKeepsItsCopiesAlive) {
    engine::Engine e{1};
    engine::GameObject& ship = e.createObject("Ship");
    ship.transform().setPosition({100, 50, 0});
    NetworkBodySync& sync = ship.addComponent<NetworkBodySync>();
    std::vector<double> written;
    const auto tickUntil = [&](double from, double to) {
        // Repeated adding of 0.1 does not land exactly on `to`. Without the small margin, a sum
        // just short of it would run one tick too many and could add a write the test does not
        // expect.
        for (double t = from; t < to - 1e-9; t += 0.1) {
            // Fresh for each tick, so a non-empty list afterwards means that this very tick wrote
            // a record.
            engine::NetArgs values;
            engine::StateStream stream(values, true);
            sync.onSerializeNetworkView(stream, engine::RpcInfo{engine::kServerPlayer, t, nullptr});
            if (!values.empty())
                written.push_back(t);
        }
    };
    tickUntil(0.0, 2.5);
    // Of the 25 ticks from 0.0 to 2.4 four write: the first state, its repeat one tick later, then
    // one a second after each last write.
    const std::vector<double> resting{0.0, 0.1, 1.1, 2.1};  // a second apart at most
    ASSERT_EQ(written.size(), resting.size());
    for (size_t i = 0; i < resting.size(); ++i)
        EXPECT_NEAR(written[i], resting[i], 1e-6) << i;
    written.clear();
    ship.transform().setPosition({130, 50, 0});
    // Ticks at 2.5 and 2.6. The last resting write was at 2.1 and the next would be due at 3.1, so
    // both writes here come from the move.
    tickUntil(2.5, 2.7);
    ASSERT_EQ(written.size(), 2u) << "a move goes out at once, and its repeat once more";
    EXPECT_NEAR(written[0], 2.5, 1e-6);
}

TEST(NetworkBodySync, NoRecordMeansNoPoseAndTheBufferKeepsTheNewestTwenty) {
    Records r;
    EXPECT_EQ(r.at(10.0).kind, Pose::Kind::None);
    // Timestamps run from 0 to 24. With room for twenty, 0 to 4 fall out and 5 to 24 stay, newest
    // at the front and oldest at the back.
    for (int i = 0; i < 25; ++i)
        r.add(i, {static_cast<float>(i), 0, 0});
    EXPECT_EQ(r.count, NetworkBodySync::BUFFER_SIZE);
    EXPECT_DOUBLE_EQ(r.states.front().timestamp, 24.0);
    EXPECT_DOUBLE_EQ(r.states.back().timestamp, 5.0);
    // Far behind every record kept: the oldest kept one, not one already dropped.
    EXPECT_FLOAT_EQ(r.at(0.0).pos.x, 5.0f);
}

TEST(NetworkBodySync, ARecordTravelsInFifteenBytesCloseToWhatTheOwnerHad) {
    const struct {
        State state;
        int flags;
        State expect;  // what the copy reads back
    } cases[] = {
        {{0, {1234.56f, -789.01f, 0}, {350.3f, -20.05f, 0}, 123.4f, -90.0f},
         0x1F,
         {0, {1234.5625f, -789.0f, 0}, {350.3125f, -20.0625f, 0}, 123.4f, -90.0f}},
        // Past the ranges: clamped, never wrapped to the other side.
        {{0, {1e9f, -1e9f, 0}, {1e5f, -1e5f, 0}, -30.0f, 1e6f},
         0,
         {0, {524287.9375f, -524287.9375f, 0}, {2047.9375f, -2047.9375f, 0}, 330.0f, 4095.875f}},
    };
    // Positions and velocities travel in sixteenths: 1234.56 * 16 = 19752.96 rounds to 19753, read
    // back as 1234.5625. Angular velocity goes in eighths. Rotation is the exception to clamping:
    // it is an angle, so -30 comes back as 330.
    for (const auto& c : cases) {
        engine::Bytes packed;
        NetworkBodySync::Pack(c.state, c.flags, packed);
        ASSERT_EQ(packed.size(), NetworkBodySync::PACKED_BYTES);
        State back;
        // Starts at a value neither case expects, so a flags result of 0 must have been written by
        // Unpack.
        int flags = -1;
        ASSERT_TRUE(NetworkBodySync::Unpack(packed, back, flags));
        EXPECT_EQ(flags, c.flags);
        // The tolerance is half a sixteenth, the largest error that rounding to the nearest step
        // can cause; for the angular velocity below it is half an eighth.
        EXPECT_NEAR(back.pos.x, c.expect.pos.x, 1.0f / 32);
        EXPECT_NEAR(back.pos.y, c.expect.pos.y, 1.0f / 32);
        EXPECT_NEAR(back.velocity.x, c.expect.velocity.x, 1.0f / 32);
        EXPECT_NEAR(back.velocity.y, c.expect.velocity.y, 1.0f / 32);
        EXPECT_NEAR(back.rot, c.expect.rot, 0.01f);
        EXPECT_NEAR(back.angularVelocity, c.expect.angularVelocity, 1.0f / 16);
    }
    // One byte short of a record: Unpack must refuse it before writing to either output, so a
    // caller's earlier state and flags survive.
    State untouched;
    untouched.pos.x = 7.0f;
    int flags = 3;
    EXPECT_FALSE(NetworkBodySync::Unpack(engine::Bytes(14, 0), untouched, flags)) << "not a record";
    EXPECT_FLOAT_EQ(untouched.pos.x, 7.0f);
    EXPECT_EQ(flags, 3);
}

// ---------------------------------------------------------------- thinned ship states

TEST(StateGap, AShipOutOfEveryViewOfADeviceReachesItAFewTimesASecond) {
    using GC = scriptGameController;
    // Half the height of the view; half the greatest width is 2.5 times that, 4000. The cases put
    // the margin beyond the edge between 700 and 900: x = 4700 still gets every state, x = 4900 is
    // thinned.
    const float cam = 1600.0f;  // a view 3200 high, at most 8000 wide
    const std::vector<engine::Vec3> one{{0, 0, 0}}, two{{0, 0, 0}, {20000, 0, 0}};
    const struct {
        const char* what;
        engine::Vec3 at;
        const std::vector<engine::Vec3>* eyes;
        bool thinned;
    } cases[] = {
        {"beside the device's ship", {1000, 500, 0}, &one, false},
        {"just past the widest view, within the margin", {cam * 2.5f + 700, 0, 0}, &one, false},
        {"far to the side", {cam * 2.5f + 900, 0, 0}, &one, true},
        {"far above", {0, cam + 900, 0}, &one, true},
        {"far from one ship of the device, near its other", {19000, 0, 0}, &two, false},
    };
    // A gap of 0 means no thinning. One near eye is enough for that: x = 19000 is far from the
    // first ship but 1000 from the second.
    for (const auto& c : cases)
        EXPECT_EQ(GC::StateGap(c.at, *c.eyes, cam) > 0.0, c.thinned) << c.what;
    EXPECT_EQ(GC::StateGap({50000, 0, 0}, {}, cam), 0.0) << "a device without a live ship may look anywhere";
    EXPECT_EQ(GC::StateGap({50000, 0, 0}, one, 0.0f), 0.0) << "no level camera yet";
}

// ---------------------------------------------------------------- the server's call check

engine::NetArgs createArgs(int type, const std::string& playerID, int localID,
                           engine::NetworkViewId view = engine::NetworkViewId{}) {
    // The order is the wire order of RPCCreateObject: type first, then view, player and local ID
    // as the last three. The casts fix the type each value is stored as.
    return {int32_t{type},  int32_t{0}, engine::Vec3{}, 1.0f,     0.0f,
            engine::Vec3{}, int32_t{0}, view,           playerID, int32_t{localID}};
}

TEST(CallCheck, CallsThatSpeakForADeviceComeOnlyFromItAndTheServersCallsOnlyFromTheServer) {
    const engine::NetworkPlayer server = engine::kServerPlayer, one{1};
    // Both views have the number 5 and differ in their owner alone, so a check that compared just
    // the number would let a client act on another's ship.
    const engine::NetworkViewId oneShip{one, 5}, twoShip{engine::NetworkPlayer{2}, 5};
    const struct {
        const char* what;
        engine::NetworkPlayer sender;
        std::string name;
        engine::NetArgs args;
        bool allowed;
    } cases[] = {
        {"the server decides", server, "RPCLoadLevel", {int32_t{0}}, true},
        {"a client starts no level", one, "RPCLoadLevel", {int32_t{0}}, false},
        {"nor sets the clock", one, "RPCFloatToOthers", {std::string("timeSinceLevelLoad"), 1.0f}, false},
        {"nor ends it", one, "RPCMatchEnded", {true}, false},
        {"nor leaves it for all", one, "RPCMatchEndedAction", {false}, false},
        {"nor reports departures", one, "RPCLeftGame", {std::string("???"), std::string("2")}, false},
        {"nor starts the match", one, "RPCStartMatch", {true}, false},
        {"nor kills a level object", one, "RPCDie", {}, false},
        {"its own death",
         one,
         "RPCAddKill",
         {std::string("1"), int32_t{0}, std::string("2"), int32_t{0}},
         true},
        {"another's death",
         one,
         "RPCAddKill",
         {std::string("2"), int32_t{0}, std::string("1"), int32_t{0}},
         false},
        {"a death it cannot name", one, "RPCAddKill", {int32_t{1}}, false},
        {"its own explosion", one, "RPCHandleExplosion", {std::string("1"), int32_t{0}}, true},
        {"another's explosion", one, "RPCHandleExplosion", {std::string("0"), int32_t{0}}, false},
        {"its own special",
         one,
         "RPCSpecialWeaponDeactivated",
         {std::string("1"), int32_t{0}, int32_t{0}},
         true},
        {"another's special", one, "RPCSpecialWeaponActivated", {std::string("2"), int32_t{0}}, false},
        {"ready for itself", one, "RPCAClientIsReady", {std::string("1")}, true},
        {"ready for another", one, "RPCAClientIsReady", {std::string("2")}, false},
        {"its own ship", one, "RPCCreateObject", createArgs(scriptNetworkID::TYPE_ROCKETSHIP, "1", 0), true},
        {"a ship for another", one, "RPCCreateObject", createArgs(scriptNetworkID::TYPE_ROCKETSHIP, "2", 0),
         false},
        {"its own ship with its own view", one, "RPCCreateObject",
         createArgs(scriptNetworkID::TYPE_ROCKETSHIP, "1", 0, oneShip), true},
        {"its ship under another's view", one, "RPCCreateObject",
         createArgs(scriptNetworkID::TYPE_ROCKETSHIP, "1", 0, twoShip), false},
        {"a level object", one, "RPCCreateObject",
         createArgs(scriptNetworkID::TYPE_PHYSICS_OBJECT, "1", -100), false},
        {"a turret's shot", one, "RPCCreateObject", createArgs(scriptNetworkID::TYPE_BULLET, "1", -100),
         false},
        {"the server's level object", server, "RPCCreateObject",
         createArgs(scriptNetworkID::TYPE_PHYSICS_OBJECT, "0", -100), true},
        {"a creation cut short", one, "RPCCreateObject", {int32_t{1}}, false},
        {"its own ship vanishes", one, "RPCVanishWithoutExplosion", {oneShip}, true},
        {"another's ship vanishes", one, "RPCVanishWithoutExplosion", {twoShip}, false},
        {"a pilot introduces itself", one, "RPCJoinPlayer", {std::string("ACE"), int32_t{0}}, true},
    };
    // The check depends on the name, arguments and sender alone, so no running game is needed.
    // Arguments too short or of the wrong type must give a refusal, not a crash. Naming oneself is
    // not enough for a creation: the turret's shot carries the sender's own "1" and is still
    // refused.
    for (const auto& c : cases)
        EXPECT_EQ(scriptGameController::IsCallAllowed(c.name, c.args, c.sender), c.allowed) << c.what;
}

// ---------------------------------------------------------------- --join ADDRESS:PORT

TEST(JoinTarget, AnAddressAndAPortOrNothing) {
    // Ports run from 1 to 65535, and the whole text after the colon must be the number: "25x" is
    // refused, not read as 25. An empty address is refused too.
    const struct {
        const char* text;
        bool ok;
        const char* address;
        int port;
    } cases[] = {
        {"127.0.0.1:25000", true, "127.0.0.1", 25000},
        {"localhost:1", true, "localhost", 1},
        {"host:65535", true, "host", 65535},
        {"host:65536", false, "", 0},
        {"host:0", false, "", 0},
        {"host:", false, "", 0},
        {":25000", false, "", 0},
        {"host", false, "", 0},
        {"host:25x", false, "", 0},
        {"host:-5", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string address;
        int port = 0;
        EXPECT_EQ(app::ParseJoinTarget(c.text, address, port), c.ok) << c.text;
        // Address and port are compared on success alone; a caller should not rely on what they
        // hold after a refusal.
        if (c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

}  // namespace
