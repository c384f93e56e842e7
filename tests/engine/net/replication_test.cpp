/*
 * Checks how view state and networked destruction travel between devices. The owner's Body raises
 * its counter for each record it writes and the copies log the counters they read, so the logs
 * show which records arrived, in what order and how often. A test builds the session, allocates an
 * id on the owner's device, gives that id to one ship per device and then pumps the clock. Later
 * tests create ships through a call and destroy them by owner or by server, and check what happens
 * to buffered calls and to an id used twice.
 */
#include <gtest/gtest.h>

#include "net_fixture.h"

namespace engine::testing {
namespace {

constexpr NetworkViewId kController = NetworkViewId::scene(1);

// A moving object's state: its position and a counter, written by the owner, read elsewhere.
class Body : public NetworkBehaviour {
public:
    Vec3 position;
    // On the owner this is the number of records written; on a copy it is the counter of the last
    // record applied.
    int32_t counter = 0;
    std::vector<double> receivedTimestamps;
    std::vector<int32_t> receivedCounters;

    // Serves both directions, so the reads must follow the order of the writes: position first,
    // then counter.
    void onSerializeNetworkView(StateStream& s, const RpcInfo& info) override {
        if (s.isWriting()) {
            ++counter;
            s.write(position);
            s.write(counter);
            return;
        }
        // Reads into locals first, so a record that ends early changes neither the fields nor the
        // logs.
        Vec3 p;
        int32_t c = 0;
        if (!s.read(p) || !s.read(c))
            return;
        position = p;
        counter = c;
        receivedTimestamps.push_back(info.timestamp);
        receivedCounters.push_back(c);
    }
};

// A ship as the game makes them: allocated by its owner, created elsewhere by a call.
struct Ship {
    // Neither pointer owns anything: both lead into an object held by the device's engine and must
    // not be used once that object is destroyed.
    NetworkView* view = nullptr;
    Body* body = nullptr;
};

// Call it once per device with the same id; the shared id is what ties the copies together.
Ship makeShip(Device& d, NetworkViewId id) {
    GameObject& o = d.engine.createObject("ship");
    Ship s;
    s.view = &o.addComponent<NetworkView>();
    s.view->setViewId(id);
    s.view->setStateSynchronized(true);
    s.body = &o.addComponent<Body>();
    return s;
}

TEST_F(NetSession, OwnersStateReachesEveryoneElseWithTimestampsAtTheSendRate) {
    Device& s = server();
    Device& a = client();
    Device& b = client();
    const NetworkViewId id = a.network.allocateViewId();
    Ship mine = makeShip(a, id);
    Ship onServer = makeShip(s, id);
    Ship onB = makeShip(b, id);
    mine.body->position = {10, 20, 0};

    const double start = s.network.time();
    pump(100);  // 2 seconds
    for (Ship* copy : {&onServer, &onB}) {
        EXPECT_NEAR(copy->body->receivedTimestamps.size(), 30.0, 2.0);  // 15 a second
        EXPECT_EQ(copy->body->position.x, 10.0f);
        // Equal counters mean that the last record written has already been applied, with none
        // still on its way.
        EXPECT_EQ(copy->body->counter, mine.body->counter);
        for (double t : copy->body->receivedTimestamps) {
            EXPECT_GE(t, start - 0.05);
            EXPECT_LE(t, s.network.time() + 0.05);
        }
    }
    EXPECT_TRUE(mine.body->receivedTimestamps.empty()) << "the owner reads nobody's record";
    // The owner's counter starts at 0 and rises by one per record, so it matches the number b
    // received only if none was lost or applied twice.
    EXPECT_EQ(mine.body->counter, static_cast<int32_t>(onB.body->receivedCounters.size()));
}

// The server passes a view's state to a client as often as the game's interest says, from a
// client's object and from its own alike; the server itself and the others get every record.
TEST_F(NetSession, TheServerThinsStatesForAClientThatCannotSeeThem) {
    Device& s = server();
    Device& a = client();
    Device& b = client();
    Device& c = client();
    const NetworkPlayer far = b.network.player();
    // The returned number is the least time in seconds between two records for that receiver: 0.4
    // for b, and 0 for no thinning.
    s.network.setStateInterest([far](NetworkViewId, NetworkPlayer receiver) { return receiver == far ? 0.4 : 0.0; });
    const NetworkViewId fromA = a.network.allocateViewId(), fromServer = s.network.allocateViewId();
    makeShip(a, fromA);  // the owner's object
    makeShip(s, fromServer);
    Ship onServer = makeShip(s, fromA), onB = makeShip(b, fromA), onC = makeShip(c, fromA);
    Ship ownOnB = makeShip(b, fromServer), ownOnC = makeShip(c, fromServer);
    pump(100);  // 2 seconds at 15 records a second
    EXPECT_NEAR(onServer.body->receivedCounters.size(), 30.0, 2.0);
    EXPECT_NEAR(onC.body->receivedCounters.size(), 30.0, 2.0);
    EXPECT_NEAR(ownOnC.body->receivedCounters.size(), 30.0, 2.0);
    for (const Ship* thinned : {&onB, &ownOnB}) {
        // One record each 0.4 s makes 5 in 2 seconds; the bounds of 4 and 6 leave one either way.
        EXPECT_GE(thinned->body->receivedCounters.size(), 4u);
        EXPECT_LE(thinned->body->receivedCounters.size(), 6u);  // one each 0.4 s at most
        const auto& t = thinned->body->receivedTimestamps;
        for (size_t i = 1; i < t.size(); ++i)
            EXPECT_GE(t[i] - t[i - 1], 0.4 - 1e-6);
    }
    // Each of the two views sends about 30 records and b gets about 5 of them, so around 50 are
    // held back in total.
    EXPECT_GT(s.network.stats().thinnedStates, 40u);
    EXPECT_EQ(onB.body->counter, onB.body->receivedCounters.back()) << "what arrives is the newest";
}

TEST_F(NetSession, RecordsOvertakenOnTheWayAreDroppedSoOnlyNewerOnesApply) {
    // Records leave about 0.067 s apart, much less than the 0.25 s of jitter, so a later one can
    // overtake an earlier one.
    hub.setConditions({.latencySeconds = 0.02, .jitterSeconds = 0.25});
    Device& s = server();
    Device& a = client();
    const NetworkViewId id = a.network.allocateViewId();
    makeShip(a, id);
    Ship copy = makeShip(s, id);
    pump(200);
    const auto& got = copy.body->receivedCounters;
    // Must stop the test here, because the order checks below would also pass on an empty list.
    ASSERT_GT(got.size(), 5u);
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    // A sorted list may still hold equal neighbours; finding no such pair rules out a repeated
    // record.
    EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << "no record applied twice";
    // Shows that records really were overtaken in this run, so the order checks had something to
    // catch.
    EXPECT_GT(s.network.stats().staleStates, 0u);
    EXPECT_TRUE(std::is_sorted(copy.body->receivedTimestamps.begin(), copy.body->receivedTimestamps.end()));
}

// Records carry a short wrapped time; one held through a long scene change must still be read
// next to the time it arrived, not the time it finally runs.
TEST_F(NetSession, RecordsHeldWhileTheQueueIsPausedKeepTheTimeTheyWereSent) {
    Device& s = server();
    Device& a = client();
    const NetworkViewId id = s.network.allocateViewId();
    makeShip(s, id);
    Ship copy = makeShip(a, id);
    pump(10);
    a.network.setMessageQueueRunning(false);
    const double pausedAt = s.network.time();
    const double period = detail::kStateTimePeriodMs / 1000.0;
    // Take a record sent at 0 and read at 0.8 of the period. A wrapped time read as the nearest
    // match to that moment would land on 1.0, only 0.2 away, and be a whole period wrong. Reading
    // it against its arrival time avoids this.
    pump(static_cast<int>(period * 0.8), 1.0);  // most of a wrap: the first ones are read a half-wrap late
    const double resumedAt = s.network.time();
    // Counted before the queue resumes, so the loop below looks only at records applied after the
    // pause.
    const size_t before = copy.body->receivedTimestamps.size();
    a.network.setMessageQueueRunning(true);
    pump(1);
    const auto& times = copy.body->receivedTimestamps;
    ASSERT_GT(times.size(), before + 10);
    for (size_t i = before; i < times.size(); ++i) {
        EXPECT_GE(times[i], pausedAt - 0.05) << i;
        EXPECT_LE(times[i], resumedAt + 1.05) << i;
    }
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
}

TEST_F(NetSession, ALocalMatchSendsNoStateRecords) {
    Device& s = add();
    // Zero connections makes this a local match that no client can join.
    ASSERT_EQ(s.network.initializeServer(0, 25000), ConnectionError::None);
    Ship ship = makeShip(s, s.network.allocateViewId());
    pump(50);
    // Each write raises the counter, so 0 shows that the body was not asked to write once in 50
    // frames.
    EXPECT_EQ(ship.body->counter, 0) << "nobody to serialise for";
    EXPECT_EQ(s.network.stats().packetsSent, 0u);
}

// The creator sends a creation call with the new view id; every device makes its copy.
class Factory : public NetworkBehaviour {
public:
    Device* device = nullptr;
    void awake() override {
        // The handler reads device when a call runs, not when it is registered, so device may be
        // set after addComponent() returns. The call must carry a view id as its first argument,
        // since at() and std::get throw otherwise.
        registerRpc("Create", [this](const NetArgs& args, const RpcInfo&) {
            makeShip(*device, std::get<NetworkViewId>(args.at(0)));
        });
    }
};

TEST_F(NetSession, NetworkedDestructionRemovesTheObjectOnEveryDevice) {
    Device& s = server();
    Device& a = client();
    Device& b = client();
    for (Device* d : {&s, &a, &b}) {
        GameObject& c = d->engine.createObject("controller");
        c.addComponent<NetworkView>().setViewId(kController);
        c.addComponent<Factory>().device = d;
    }
    // The id is allocated first and sent along so that all copies share it. RpcMode::All includes
    // the sender, so the owner gets its own ship through the same handler as the others.
    auto create = [&](Device& owner) {
        const NetworkViewId id = owner.network.allocateViewId();
        owner.engine.find("controller")->getComponent<NetworkView>()->rpc("Create", RpcMode::All, id);
        return id;
    };
    const NetworkViewId first = create(a);
    const NetworkViewId second = create(a);
    const NetworkViewId servers = create(s);
    pump(5);
    for (Device* d : {&s, &a, &b})
        ASSERT_TRUE(d->network.findView(first) && d->network.findView(second) &&
                    d->network.findView(servers));

    // Only the owner (or the server) may destroy.
    EXPECT_FALSE(b.network.destroy(*b.network.findView(first)));
    EXPECT_TRUE(a.network.destroy(*a.network.findView(first)));
    pump(5);
    for (Device* d : {&s, &a, &b}) {
        EXPECT_EQ(d->network.findView(first), nullptr);
        // Each device had a controller and three ships; with the first ship gone, 3 objects are
        // left after the tick.
        d->engine.tick(0.02f);
        EXPECT_EQ(d->engine.liveObjectCount(), 3u) << "controller and two ships";
    }

    // Player 1 leaves: the server removes everything it owned, everywhere.
    EXPECT_FALSE(a.network.destroyPlayerObjects(NetworkPlayer{1})) << "a server's job";
    a.network.disconnect();
    pump(3);
    // Takes a player number rather than a connection, so it still works after that player has
    // left.
    EXPECT_TRUE(s.network.destroyPlayerObjects(NetworkPlayer{1}));
    pump(5);
    for (Device* d : {&s, &b}) {
        EXPECT_EQ(d->network.findView(second), nullptr);
        EXPECT_NE(d->network.findView(servers), nullptr);
        EXPECT_NE(d->network.findView(kController), nullptr) << "scene views are nobody's objects";
    }
}

TEST_F(NetSession, DestroyingAViewDropsTheBufferedCallsAddressedToIt) {
    Device& s = server();
    Ship ship = makeShip(s, s.network.allocateViewId());
    // No component handles this name, yet the call is buffered all the same, as the count of 2
    // below shows.
    ship.view->rpc("Anything", RpcMode::AllBuffered);
    s.addObject(kController).networkView()->rpc("Call", RpcMode::AllBuffered, 1);
    EXPECT_EQ(s.network.bufferedRpcCount(), 2u);
    s.network.destroy(*ship.view);
    // Only the ship's call is dropped; the one addressed to the controller stays.
    EXPECT_EQ(s.network.bufferedRpcCount(), 1u);
}

TEST_F(NetSession, ViewIdsAreUniquePerDevice) {
    Device& s = server();
    const NetworkViewId id = s.network.allocateViewId();
    EXPECT_NE(id, s.network.allocateViewId());
    makeShip(s, id);
    GameObject& o = s.engine.createObject("twin");
    auto& v = o.addComponent<NetworkView>();
    // The ship already holds this id on the same device, so the twin is refused and left without a
    // valid id.
    EXPECT_FALSE(v.setViewId(id));
    EXPECT_FALSE(v.viewId().isValid());
    EXPECT_TRUE(NetworkViewId::scene(3).isSceneView());
    EXPECT_FALSE(id.isSceneView());
}

}  // namespace
}  // namespace engine::testing
