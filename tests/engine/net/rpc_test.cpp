/*
 * Checks which devices run a call, in what order, and how calls that cannot run are counted.
 * Probes on different devices share one scene view; a test sends with rpc(), pumps, then compares
 * the logs, where the number after @ is the sender: 0 for the server, 1 and 2 for the clients in
 * the order they joined. A server's own call runs inside rpc(), while a call from another device
 * waits for a poll. The network's stats tell a call dropped for the expected reason from one that
 * simply did not come.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "net_fixture.h"

namespace engine::testing {
namespace {

using Log = std::vector<std::string>;
constexpr NetworkViewId kController = NetworkViewId::scene(1);

TEST_F(NetSession, LocalServerRunsCallsToAllAtOnceAndSendsNothing) {
    Device& s = add();
    Probe& p = s.addObject(kController);
    ASSERT_EQ(s.network.initializeServer(0, 25000), ConnectionError::None);
    NetworkView& view = *p.networkView();

    EXPECT_TRUE(view.rpc("Call", RpcMode::All, int32_t{7}, "text"));
    EXPECT_EQ(p.calls, (Log{"Call:7,text@0"})) << "runs inside rpc(), before any poll";
    // With nobody else connected this still returns true but runs nowhere, so the log below has no
    // Call:1.
    EXPECT_TRUE(view.rpc("Call", RpcMode::Others, 1));
    EXPECT_TRUE(view.rpc("Call", RpcMode::Server, 2));
    EXPECT_TRUE(view.rpc("Call", kServerPlayer, 3));
    EXPECT_TRUE(view.rpc("Call", RpcMode::AllBuffered, 4));
    EXPECT_EQ(p.calls, (Log{"Call:7,text@0", "Call:2@0", "Call:3@0", "Call:4@0"}));
    pump(3);
    EXPECT_EQ(s.network.stats().packetsSent, 0u);
    EXPECT_EQ(p.calls.size(), 4u) << "nothing runs twice";
}

// Without initializeServer() or connect(), rpc() returns false and does not run the handler even
// on the calling device.
TEST_F(NetSession, ACallBeforeAnySessionRunsNowhere) {
    Device& d = add();
    Probe& p = d.addObject(kController);
    EXPECT_FALSE(p.networkView()->rpc("Call", RpcMode::All, 1));
    EXPECT_TRUE(p.calls.empty());
}

// Who runs a call, by sender and mode, with a server and two clients.
TEST_F(NetSession, EachModeReachesExactlyTheRightDevices) {
    Device& s = server();
    Device& a = client();
    Device& b = client();
    // The index is also the player number, so Case::sender picks both the probe that sends and the
    // number expected after @.
    std::vector<Probe*> probes{&s.addObject(kController), &a.addObject(kController),
                               &b.addObject(kController)};

    struct Case {
        int sender;  // device index: 0 server, 1 and 2 the clients (players 1 and 2)
        std::optional<RpcMode> mode;
        int target;  // player, when mode is empty
        // Indexes of the devices that must run the call exactly once; the others must not run it
        // at all.
        std::set<int> reached;
    };
    const std::vector<Case> cases{
        {0, RpcMode::All, 0, {0, 1, 2}},
        {0, RpcMode::Others, 0, {1, 2}},
        {0, RpcMode::Server, 0, {0}},
        {0, RpcMode::AllBuffered, 0, {0, 1, 2}},
        {0, RpcMode::OthersBuffered, 0, {1, 2}},
        {0, std::nullopt, 2, {2}},
        {0, std::nullopt, 0, {0}},
        {1, RpcMode::All, 0, {0, 1, 2}},
        {1, RpcMode::Others, 0, {0, 2}},
        {1, RpcMode::Server, 0, {0}},
        {1, RpcMode::AllBuffered, 0, {0, 1, 2}},
        {1, RpcMode::OthersBuffered, 0, {0, 2}},
        {1, std::nullopt, 2, {2}},
        {1, std::nullopt, 1, {1}},
        {1, std::nullopt, 0, {0}},
        {2, RpcMode::Others, 0, {0, 1}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (Probe* p : probes)
            p->calls.clear();
        NetworkView& view = *probes[c.sender]->networkView();
        const bool sent = c.mode ? view.rpc("Call", *c.mode, int32_t(i))
                                 : view.rpc("Call", NetworkPlayer{c.target}, int32_t(i));
        EXPECT_TRUE(sent) << "case " << i;
        // A call between two clients goes by way of the server, so it needs more frames than a
        // direct one.
        pump(6);
        // Case 8, sent by client 1, expects Call:8@1 on devices 0 and 2. As the argument is the
        // case number, a late call from an earlier case cannot pass for this one.
        const std::string expected = "Call:" + std::to_string(i) + "@" + std::to_string(c.sender);
        for (int d = 0; d < 3; ++d) {
            const Log want = c.reached.count(d) ? Log{expected} : Log{};
            EXPECT_EQ(probes[d]->calls, want) << "case " << i << ", device " << d;
        }
    }
    // One device that is not there.
    EXPECT_FALSE(probes[0]->networkView()->rpc("Call", NetworkPlayer{7}, 1));
    // The server's own call to player 7 failed at once; this one is counted when it reaches the
    // server, which makes 1 + 1 = 2 unroutable calls.
    probes[1]->networkView()->rpc("Call", NetworkPlayer{7}, 1);
    pump(6);
    EXPECT_EQ(s.network.stats().unroutable, 2u);
}

TEST_F(NetSession, ArgumentsAndTimestampsArriveAsSent) {
    Device& s = server();
    Device& a = client();
    Probe& sp = s.addObject(kController);
    Probe& ap = a.addObject(kController);
    const NetworkViewId someView{NetworkPlayer{1}, 42};
    // Read right before the call with no pump in between, so it equals the time of sending.
    const double sentAt = a.network.time();
    ap.networkView()->rpc("Call", RpcMode::Server, true, 2.5f, Vec3{1, 2, 3}, Bytes{9, 8, 7},
                          NetworkPlayer{1}, someView, std::string("level"));
    pump(4);
    ASSERT_EQ(sp.infos.size(), 1u);
    // Probe::text() has no case for Vec3, hence the question mark, and std::to_string prints a
    // float with six decimals, so 2.5 becomes 2.500000.
    EXPECT_EQ(sp.calls[0], "Call:true,2.500000,?,bytes3,p1,v1.42,level@1");
    EXPECT_NEAR(sp.infos[0].timestamp, sentAt, 0.0005);  // calls carry milliseconds
    EXPECT_EQ(sp.infos[0].view, sp.networkView());
}

TEST_F(NetSession, BufferedCallsReachLateJoinersInOrderUntilRemoved) {
    Device& s = server();
    Device& a = client();
    Probe& sp = s.addObject(kController);
    Probe& ap = a.addObject(kController);
    sp.networkView()->rpc("Call", RpcMode::AllBuffered, 1);
    ap.networkView()->rpc("Call", RpcMode::AllBuffered, 2);
    // This pump fixes the order of the buffer: the client's call 2 has to reach the server before
    // the server buffers its own call 3.
    pump(3);
    sp.networkView()->rpc("Call", RpcMode::OthersBuffered, 3);
    sp.networkView()->rpc("Call", RpcMode::All, 4);  // not buffered
    ap.networkView()->rpc("Call", RpcMode::OthersBuffered, 5);
    pump(3);
    // Calls 1, 2, 3 and 5 are kept; 4 went out with plain All.
    EXPECT_EQ(s.network.bufferedRpcCount(), 4u);

    // The joiner's scene is there before it connects; its calls come with the welcome.
    Device& late = add();
    Probe& lp = late.addObject(kController);
    ASSERT_EQ(late.network.connect("127.0.0.1", kPort), ConnectionError::None);
    pump(5);
    // Replayed calls keep their first sender: 2 and 5 still show player 1, although the server
    // delivers them.
    EXPECT_EQ(lp.calls, (Log{"Call:1@0", "Call:2@1", "Call:3@0", "Call:5@1"}));

    // Player 1 leaves: the server forgets its calls, and the next joiner only gets the server's.
    a.network.disconnect();
    pump(3);
    // Returns how many calls it dropped, here 2 and 5.
    EXPECT_EQ(s.network.removeRpcs(NetworkPlayer{1}), 2u);
    Device& later = add();
    Probe& lp2 = later.addObject(kController);
    ASSERT_EQ(later.network.connect("127.0.0.1", kPort), ConnectionError::None);
    pump(5);
    EXPECT_EQ(lp2.calls, (Log{"Call:1@0", "Call:3@0"}));
}

// Each connection has its own name ids: the server reads a client's under that client's table
// and passes the call on under each receiver's, also to a device that joins later.
TEST_F(NetSession, CallNamesTravelOncePerConnectionAndSurviveRelaysAndLateJoins) {
    Device& s = server();
    Device& a = client();
    Device& b = client();
    std::vector<Probe*> probes;
    for (Device* d : {&s, &a, &b})
        probes.push_back(&d->addObject(kController, {"Call", "Other"}));
    Probe& sp = *probes[0];
    Probe& ap = *probes[1];
    Probe& bp = *probes[2];
    // Gives the two clients different first names. With one table for all clients, the server
    // could read a's first name as b's.
    bp.networkView()->rpc("Other", RpcMode::Server, 1);  // b's first name is not a's
    sp.networkView()->rpc("Other", RpcMode::All, 2);
    pump(3);
    uint64_t sizes[3];
    for (int i = 0; i < 3; ++i) {
        // No pump runs between the two readings, so the difference is the size of this one call.
        const uint64_t before = a.network.stats().bytesSent;
        ap.networkView()->rpc("Call", RpcMode::AllBuffered, 10 + i);
        sizes[i] = a.network.stats().bytesSent - before;
    }
    pump(3);
    // The name Call takes 4 bytes and its length 1, so the first send is 5 bytes larger than the
    // next.
    EXPECT_EQ(sizes[1], sizes[0] - 5) << "the name and its length went once";
    EXPECT_EQ(sizes[2], sizes[1]);
    // Other:2 comes first although b called earlier: the server's own call runs inside rpc(),
    // while b's waits for the next poll.
    EXPECT_EQ(sp.calls, (Log{"Other:2@0", "Other:1@2", "Call:10@1", "Call:11@1", "Call:12@1"}));
    EXPECT_EQ(ap.calls, (Log{"Other:2@0", "Call:10@1", "Call:11@1", "Call:12@1"}));
    EXPECT_EQ(bp.calls, (Log{"Other:2@0", "Call:10@1", "Call:11@1", "Call:12@1"}));

    Device& late = add();
    Probe& lp = late.addObject(kController, {"Call", "Other"});
    ASSERT_EQ(late.network.connect("127.0.0.1", kPort), ConnectionError::None);
    pump(5);
    ap.networkView()->rpc("Call", RpcMode::Others, 13);
    pump(3);
    sp.networkView()->rpc("Other", RpcMode::Others, 3);
    pump(3);
    // The late device meets Call through the buffered calls, then gets 13 by relay under the same
    // name. Other is new on its connection when 3 arrives, as the earlier Other calls were not
    // buffered.
    EXPECT_EQ(lp.calls, (Log{"Call:10@1", "Call:11@1", "Call:12@1", "Call:13@1", "Other:3@0"}));
    EXPECT_EQ(bp.calls.back(), "Other:3@0");
    for (Device* d : {&s, &a, &b, &late}) {
        EXPECT_EQ(d->network.stats().malformed, 0u);
        EXPECT_EQ(d->network.stats().unknownRpcName, 0u);
    }
}

TEST_F(NetSession, CallsForMissingViewsOrNamesAreCountedAndDropped) {
    Device& s = server();
    Device& a = client();
    s.addObject(kController);
    Probe& ap = a.addObject(kController);
    Probe& only = a.addObject(NetworkViewId::scene(5));  // the server has no such view
    only.networkView()->rpc("Call", RpcMode::Server, 1);
    ap.networkView()->rpc("NoSuchCall", RpcMode::Server);
    pump(4);
    // The two failures are counted apart: the first call finds no view, while the second finds the
    // view but no handler of that name.
    EXPECT_EQ(s.network.stats().unknownView, 1u);
    EXPECT_EQ(s.network.stats().unknownRpc, 1u);
}

TEST_F(NetSession, APausedQueueHoldsCallsInOrderUntilTheSceneIsThere) {
    Device& s = server();
    Device& a = client();
    Probe& sp = s.addObject(kController);
    // Paused before the calls go out and before this device has the view; run now, they would find
    // no view and be dropped.
    a.network.setMessageQueueRunning(false);
    sp.networkView()->rpc("Call", RpcMode::Others, 1);
    sp.networkView()->rpc("Call", RpcMode::Others, 2);
    pump(4);
    // Built while paused, as a scene load would.
    Probe& ap = a.addObject(kController);
    EXPECT_TRUE(ap.calls.empty());
    a.network.setMessageQueueRunning(true);
    // Sent after the queue is released but before the next poll, so it must still run after the
    // two held calls.
    sp.networkView()->rpc("Call", RpcMode::Others, 3);
    pump(4);
    EXPECT_EQ(ap.calls, (Log{"Call:1@0", "Call:2@0", "Call:3@0"}));
    EXPECT_EQ(a.network.stats().unknownView, 0u);
}

TEST_F(NetSession, ACallThatCallsItselfForeverStopsAtADepthLimit) {
    Device& s = add();
    GameObject& o = s.engine.createObject("loop");
    auto& view = o.addComponent<NetworkView>();
    view.setViewId(kController);
    auto& b = o.addComponent<Probe>();
    int runs = 0;
    b.registerRpc("Again", [&](const NetArgs&, const RpcInfo&) {
        ++runs;
        // On a local server All runs the handler again before rpc() returns, so each call nests
        // inside the last and only the depth limit ends it.
        view.rpc("Again", RpcMode::All);
    });
    ASSERT_EQ(s.network.initializeServer(0, 25000), ConnectionError::None);
    view.rpc("Again", RpcMode::All);
    // The loose bounds show that nesting works and is cut off, without tying the test to the exact
    // limit.
    EXPECT_GT(runs, 1);
    EXPECT_LT(runs, 100);
    EXPECT_GE(s.network.stats().tooDeep, 1u);
}

TEST_F(NetSession, ASenderRefusesWhatAReceiverWouldDrop) {
    Device& s = add();
    Probe& p = s.addObject(kController);
    ASSERT_EQ(s.network.initializeServer(0, 25000), ConnectionError::None);
    NetworkView& v = *p.networkView();
    // One byte over the limit, the shortest name that is too long.
    const std::string longName(kMaxRpcNameBytes + 1, 'x');
    EXPECT_FALSE(v.rpc(longName, RpcMode::All));
    EXPECT_FALSE(v.rpc("", RpcMode::All));
    EXPECT_FALSE(v.rpc("Call", RpcMode::All, NetArgs(kMaxRpcArgs + 1, NetValue(1))));
    EXPECT_FALSE(v.rpc("Call", RpcMode::All, Bytes(kMaxBytesArgument + 1)));
    EXPECT_FALSE(v.rpc("Call", RpcMode::All, std::numeric_limits<float>::quiet_NaN()));
    // Exactly the largest allowed number of arguments passes, which shows that the refusal above
    // starts at one more.
    EXPECT_TRUE(v.rpc("Call", RpcMode::All, NetArgs(kMaxRpcArgs, NetValue(1))));
    // Three of the largest byte arguments fit one packet (a match data call carries three levels).
    EXPECT_TRUE(v.rpc("Call", RpcMode::All, Bytes(kMaxBytesArgument), Bytes(kMaxBytesArgument),
                      Bytes(kMaxBytesArgument)));
    // Two calls were accepted and five refused; a refused call does not run on the sending device
    // either.
    EXPECT_EQ(p.calls.size(), 2u);
    EXPECT_EQ(s.network.stats().refusedSends, 5u);
}

}  // namespace
}  // namespace engine::testing
