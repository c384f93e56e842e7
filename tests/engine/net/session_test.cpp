/*
 * Runs servers and clients on the fixture's hub and checks how sessions start, fail and end. Calls
 * such as connect() report at once only what the device can tell by itself; everything that
 * depends on the other side arrives as an event while frames are pumped, so most tests act, pump
 * and then compare a probe's event log. Whether the probe is registered before or after the join
 * decides which events it records. Further tests cover error texts and the client's clock under
 * latency.
 */
#include <gtest/gtest.h>

#include "engine/net/connection_error.h"
#include "net_fixture.h"

namespace engine::testing {
namespace {

using Log = std::vector<std::string>;

// Puts a listener on a device under scene id 99. A second listener on the same device needs an id
// of its own, as the last test does with 98.
Probe& eventProbe(Device& d) {
    Probe& p = d.addObject(NetworkViewId::scene(99));
    p.listenForEvents(d.network);
    return p;
}

TEST_F(NetSession, ClientsArePlayersOneTwoInJoinOrderAndEventsReachBothSides) {
    Device& s = add();
    Probe& sp = eventProbe(s);
    ASSERT_EQ(s.network.initializeServer(4, kPort), ConnectionError::None);
    EXPECT_TRUE(sp.events.empty()) << "events wait for poll, so no handler runs inside initializeServer";
    pump(1);
    EXPECT_EQ(sp.events, (Log{"OnServerInitialized"}));
    EXPECT_EQ(s.network.player(), kServerPlayer);

    // Connected step by step instead of through client(), so that the state between connect() and
    // the first pump can be observed.
    Device& a = add();
    Probe& ap = eventProbe(a);
    ASSERT_EQ(a.network.connect("localhost", kPort), ConnectionError::None);
    EXPECT_EQ(a.network.peerType(), NetworkPeerType::Connecting);
    // The player number is known only once the server has answered, so until then it is invalid.
    EXPECT_FALSE(a.network.player().isValid());
    pump(5);
    // Comes after the first client has finished joining, which fixes the numbering: a is 1 and b
    // is 2.
    Device& b = client();

    EXPECT_EQ(a.network.player(), NetworkPlayer{1});
    EXPECT_EQ(b.network.player(), NetworkPlayer{2});
    EXPECT_EQ(s.network.connections(), (std::vector<NetworkPlayer>{{1}, {2}}));
    // A client lists the server alone; other clients do not appear among its connections.
    EXPECT_EQ(a.network.connections(), (std::vector<NetworkPlayer>{kServerPlayer}));
    EXPECT_EQ(ap.events, (Log{"OnConnectedToServer"}));
    EXPECT_EQ(sp.events, (Log{"OnServerInitialized", "OnPlayerConnected(1)", "OnPlayerConnected(2)"}));
    // The allocating player is part of the id, so ids made on different devices differ by their
    // owner.
    EXPECT_EQ(a.network.allocateViewId().owner, NetworkPlayer{1});
}

TEST_F(NetSession, LeavingAndLosingConnectionsFireTheDisconnectEvents) {
    Device& s = server();
    Probe& sp = eventProbe(s);
    Device& a = client();
    // Registered once the join is complete, so OnConnectedToServer is not in this log. That is why
    // it can be compared below without being cleared first.
    Probe& ap = eventProbe(a);
    Device& b = client();
    Probe& bp = eventProbe(b);
    // The server's probe was listening while both clients joined, so their OnPlayerConnected
    // events have to go.
    sp.events.clear();

    a.network.disconnect();
    // The leaving side changes state at once, without a pump; the events on both sides are read
    // after frames have passed.
    EXPECT_EQ(a.network.peerType(), NetworkPeerType::Disconnected);
    pump(3);
    EXPECT_EQ(sp.events, (Log{"OnPlayerDisconnected(1)"}));
    EXPECT_EQ(ap.events, (Log{"OnDisconnectedFromServer"}));
    EXPECT_EQ(s.network.connections(), (std::vector<NetworkPlayer>{{2}}));

    // The server goes away: the remaining client learns it.
    s.network.disconnect();
    pump(3);
    EXPECT_EQ(bp.events, (Log{"OnDisconnectedFromServer"}));
    EXPECT_FALSE(b.network.isClient());
    EXPECT_EQ(sp.events.size(), 1u) << "a server that stops fires no client event on itself";
}

TEST_F(NetSession, AClientWhoseProcessEndsIsReportedGone) {
    Device& s = server();
    Probe& sp = eventProbe(s);
    // The returned reference is not kept, because the device it refers to is destroyed below.
    client();
    sp.events.clear();
    // The client was added last, so back() is its device. Destroying it skips disconnect(), yet
    // the server must still notice.
    devices.back().reset();  // its transport closes as the device ends
    pump(3);
    EXPECT_EQ(sp.events, (Log{"OnPlayerDisconnected(1)"}));
    EXPECT_TRUE(s.network.connections().empty());
}

TEST_F(NetSession, ConnectingToNothingFailsLaterWithConnectionFailed) {
    Device& a = add();
    Probe& ap = eventProbe(a);
    // None means only that the attempt has begun. That nobody listens at the address turns up
    // later, as an event carrying the error's number.
    EXPECT_EQ(a.network.connect("127.0.0.1", kPort), ConnectionError::None);
    pump(3);
    EXPECT_EQ(ap.events,
              (Log{"OnFailedToConnect(" + std::to_string(int(ConnectionError::ConnectionFailed)) + ")"}));
    EXPECT_EQ(a.network.peerType(), NetworkPeerType::Disconnected);
    // And it can try again once a server is there.
    server();
    // The same device is used again, which shows that a failed attempt leaves nothing behind that
    // blocks the next one.
    EXPECT_EQ(a.network.connect("127.0.0.1", kPort), ConnectionError::None);
    pump(5);
    EXPECT_TRUE(a.network.isClient());
}

TEST_F(NetSession, AFullServerRefusesWithTooManyConnectedPlayers) {
    // Room for a single player, and client() takes it.
    Device& s = server(1);
    client();
    Device& late = add();
    Probe& lp = eventProbe(late);
    // The limit is known to the server, not to this device, so the refusal cannot be the return
    // value.
    EXPECT_EQ(late.network.connect("127.0.0.1", kPort), ConnectionError::None);
    pump(5);
    EXPECT_EQ(lp.events, (Log{"OnFailedToConnect(" +
                              std::to_string(int(ConnectionError::TooManyConnectedPlayers)) + ")"}));
    EXPECT_EQ(late.network.peerType(), NetworkPeerType::Disconnected);
    EXPECT_EQ(s.network.connections().size(), 1u);
    EXPECT_EQ(s.network.stats().refusedConnections, 1u);
}

// Devices of an older build read calls differently: they are refused at the door.
TEST_F(NetSession, AServerRefusesAnotherProtocolVersion) {
    Device& s = server();
    // One version below and one above the current one: a newer device is refused just like an
    // older one.
    for (uint16_t version :
         {uint16_t(detail::kProtocolVersion - 1), uint16_t(detail::kProtocolVersion + 1)}) {
        // Lives for one turn of the loop, so each version is tried on a fresh device.
        RawClient raw(hub, [this] { pump(3); });
        EXPECT_FALSE(raw.join(kPort, version).isValid()) << version;
    }
    EXPECT_TRUE(s.network.connections().empty());
    EXPECT_EQ(s.network.stats().refusedConnections, 2u);
}

TEST_F(NetSession, ImmediateErrorsOfStartingAndConnecting) {
    // Three roles are needed: s holds kPort, c is connected to it, and other has no session, so
    // its errors come from the arguments or the taken port.
    Device& s = server();
    Device& other = add();
    Device& c = client();

    EXPECT_EQ(other.network.initializeServer(4, kPort), ConnectionError::CreateSocketOrThreadFailure);
    EXPECT_EQ(other.network.initializeServer(-1, kPort), ConnectionError::IncorrectParameters);
    // 70000 does not fit a port number, which ends at 65535.
    EXPECT_EQ(other.network.initializeServer(4, 70000), ConnectionError::IncorrectParameters);
    EXPECT_EQ(other.network.connect("", kPort), ConnectionError::EmptyConnectTarget);
    EXPECT_EQ(other.network.connect("127.0.0.1", 0), ConnectionError::IncorrectParameters);
    // The address and port decide which error comes back: the server it is already on gives one, a
    // different address the other. A device that is itself a server gets the second even for its
    // own address.
    EXPECT_EQ(c.network.connect("127.0.0.1", kPort), ConnectionError::AlreadyConnectedToServer);
    EXPECT_EQ(c.network.connect("10.0.0.9", kPort), ConnectionError::AlreadyConnectedToAnotherServer);
    EXPECT_EQ(c.network.initializeServer(4, 25010), ConnectionError::AlreadyConnectedToAnotherServer);
    EXPECT_EQ(s.network.connect("127.0.0.1", kPort), ConnectionError::AlreadyConnectedToAnotherServer);
    EXPECT_EQ(other.network.peerType(), NetworkPeerType::Disconnected) << "a failed start leaves no session";

    // A local match opens no port, so two of them never collide.
    EXPECT_EQ(other.network.initializeServer(0, kPort), ConnectionError::None);
    EXPECT_TRUE(other.network.isServer());
}

TEST(ConnectionErrorText, MessagesForTheScreensAndNamesForTheRest) {
    EXPECT_EQ(connectionErrorMessage(ConnectionError::TooManyConnectedPlayers), "Too many connected players");
    EXPECT_EQ(connectionErrorMessage(ConnectionError::NatPunchthroughFailed),
              "NAT punchthrough failed - too restrictive NAT?");
    EXPECT_EQ(connectionErrorMessage(ConnectionError::ConnectionBanned), "Connection banned");
    EXPECT_EQ(connectionErrorName(ConnectionError::ConnectionFailed), "ConnectionFailed");
    // None is described by its bare name, so the loop below, which demands that message and name
    // differ, starts at 1.
    EXPECT_EQ(connectionErrorMessage(ConnectionError::None), "None");
    // A number outside the list still gives readable text, with the number in it.
    EXPECT_EQ(connectionErrorMessage(static_cast<ConnectionError>(77)), "ConnectionError(77)");
    // Every listed value has a message of its own.
    for (int v = 1; v <= int(ConnectionError::TooManyConnectedPlayers); ++v)
        EXPECT_NE(connectionErrorMessage(ConnectionError(v)), connectionErrorName(ConnectionError(v))) << v;
}

TEST_F(NetSession, ClientClockFollowsTheServerDespiteLatencyAndNeverRunsBack) {
    // Set before anyone connects, so the join itself is delayed too. The delay is 0.06 s each way,
    // which makes a round trip of 0.12 s.
    hub.setConditions({.latencySeconds = 0.06});
    Device& s = server();
    Device& c = client();
    double previous = c.network.time();
    for (int i = 0; i < 100; ++i) {
        pump(1);
        // Corrections from the server may slow the clock but must not turn it back, so this is
        // checked after every frame.
        EXPECT_GE(c.network.time(), previous);
        previous = c.network.time();
    }
    // The welcome alone is one trip behind; pings take the round trip into account.
    EXPECT_NEAR(c.network.time(), s.network.time(), 0.015);  // frames are 0.02 s apart
    // Packets are handled on frames of 0.02 s, so the measured trip can exceed the pure latency a
    // little.
    EXPECT_NEAR(c.network.roundTrip(), 0.12, 0.03);
}

TEST_F(NetSession, EventsReachOnlyActiveAndEnabledListeners) {
    Device& s = add();
    Probe& on = eventProbe(s);
    Probe& off = s.addObject(NetworkViewId::scene(98));
    off.listenForEvents(s.network);
    // Still registered as a listener; being disabled is the only thing that keeps the event from
    // it.
    off.setEnabled(false);
    ASSERT_EQ(s.network.initializeServer(0, kPort), ConnectionError::None);
    pump(1);
    EXPECT_EQ(on.events.size(), 1u);
    EXPECT_TRUE(off.events.empty());
}

}  // namespace
}  // namespace engine::testing
