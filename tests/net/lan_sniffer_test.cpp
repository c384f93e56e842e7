// LAN discovery on 127.0.0.1: the sniffer listens on a port of the test's own; the hosts it
// hears are test sockets bound to other loopback addresses (127.0.0.2, 127.0.0.3, ...), and a
// hosting sniffer "broadcasts" to 127.0.0.1. Game time is passed to each frame by hand.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/object_ref.h"
#include "engine/net/udp_socket.h"
#include "net/script_lan_sniffer.h"

namespace {

using S = scriptLANSniffer;
using Clock = std::chrono::steady_clock;
constexpr const char* kGame = "ROROVADAVi108";
// Both switches are off here, yet a host can still be left out by its own comment: "FI^N" is
// listed for this "DE" player and "FI^Y" is not.
const MatchFilterOptions kFiltersOff{"DE", "LINUX", false, false};

uint16_t freeLoopbackPort() {
    engine::UdpSocket probe;
    std::string error;
    engine::UdpSocketSettings s;
    s.bindAddress = "127.0.0.1";
    EXPECT_TRUE(probe.open(s, error)) << error;
    return probe.localPort();
}

// Something on another loopback address that sends datagrams to the listening sniffer.
class FakeHost {
public:
    explicit FakeHost(const std::string& address) {
        engine::UdpSocketSettings s;
        s.bindAddress = address;
        std::string error;
        EXPECT_TRUE(m_socket.open(s, error)) << error;
    }
    // The port is read at every send, so a host reaches whatever port SetUp chose for the current
    // test. The address it is bound to is what the sniffer sees as the sender.
    void send(std::string_view text) {
        EXPECT_TRUE(m_socket.sendTo("127.0.0.1", static_cast<uint16_t>(S::sm_snifferClientPort), text));
    }

private:
    engine::UdpSocket m_socket;
};

// Joins the fields by hand instead of through LanDatagram::Make, so these tests do not depend on
// the writer. The name and comment must therefore contain no semicolon.
std::string datagram(std::string_view name, int players, int limit, int port = 25002,
                     std::string_view comment = "Ann (3)^DE^N^LINUX^N") {
    return std::string(kGame) + ";" + std::string(name) + ";" + std::to_string(players) + ";" +
           std::to_string(limit) + ";" + std::string(comment) + ";" + std::to_string(port);
}

size_t pending();

// Until the receive thread has read everything that was sent.
void settle() {
    // The two values start out different so that the loop runs at least once. It ends when the sum
    // of the counters and the waiting messages has stayed the same for 50 ms, whichever of them
    // the datagrams ended up in.
    uint64_t before = 0, now = 1;
    while (before != now) {
        before = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = S::sm_counters.malformed + S::sm_counters.overflow + S::sm_counters.otherGame + pending();
    }
}

size_t pending() {
    // The receive thread adds to this list while the test reads it, so even its size is taken
    // under the lock.
    std::lock_guard lock(S::sm_lock);
    return S::sm_lstReceivedMessages.size();
}

bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    const auto deadline = Clock::now() + limit;
    // The condition is tried before the clock, so it runs at least once. Callers put a frame
    // inside it, which means it may run many times and must bear that.
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The sniffer keeps its mode, ports, list and counters in static members, so they outlive each
// test. SetUp sets ports, address and counters anew, and TearDown checks that destroying the
// object has ended the mode.
class LanSniffer : public ::testing::Test {
protected:
    void SetUp() override {
        S::sm_broadcastAddress = "127.0.0.1";
        S::sm_snifferClientPort = freeLoopbackPort();
        // Port 0 lets the system choose the port a hosting sniffer sends from, so hosting cannot
        // collide with a port already in use.
        S::sm_snifferServerPort = 0;
        for (auto* c : {&S::sm_counters.malformed, &S::sm_counters.otherGame, &S::sm_counters.overflow,
                        &S::sm_counters.hostsRefused})
            *c = 0;
        m_sniffer = &m_engine.createObject("lanSniffer").addComponent<S>();
        frame(0.0);
    }
    void TearDown() override {
        // Many tests end while still searching; destroying the object has to stop that and clear
        // sm_this, or the next test would begin with the old state.
        m_engine.destroyImmediate(&m_sniffer->gameObject());
        EXPECT_EQ(S::sm_mode, S::MODE_IDLE);
        EXPECT_EQ(S::sm_this, nullptr);
    }

    // Calls the sniffer's frame directly with the given time, so sending and expiry follow the
    // numbers in the test and not the wall clock. The time is kept for heard(), which repeats it.
    void frame(double time) {
        m_now = time;
        m_sniffer->ROVOD_Frame(time);
    }
    void search() { ASSERT_TRUE(S::ROVOD_StartSearching(kGame)); }
    // Frames at the current time until the list has n hosts.
    bool heard(size_t n) {
        // Time stands still during the wait, so no host expires however long the datagram takes.
        // The count must match exactly: a list that already has more than n hosts never satisfies
        // it.
        return eventually([&] {
            frame(m_now);
            return S::sm_lstServers.size() == n;
        });
    }

    engine::Engine m_engine;
    S* m_sniffer = nullptr;
    double m_now = 0.0;
};

TEST_F(LanSniffer, AHostSendsItsFirstDatagramAfterOneSecondThenOnePerSecond) {
    engine::UdpSocket listener;
    engine::UdpSocketSettings s;
    s.bindAddress = "127.0.0.1";
    // The test socket takes the port a searching sniffer would use, which is where the host sends
    // its datagrams.
    s.port = static_cast<uint16_t>(S::sm_snifferClientPort);
    std::string error;
    ASSERT_TRUE(listener.open(s, error)) << error;

    frame(10.0);
    ASSERT_TRUE(S::ROVOD_StartBroadcasting(kGame, "Cave fight", "Ann (3)^DE^N^LINUX^N", 25002));
    EXPECT_EQ(S::sm_mode, S::MODE_HOST);
    // The counts are set after hosting began and still appear as "1;4" in the datagram below.
    S::ROVOD_UpdatePlayerCount(1, 4);
    int sent = 0;
    std::array<char, 256> buffer{};
    size_t length = 0;
    engine::UdpEndpoint from;
    std::string last;
    const auto drain = [&] {
        // Reads until 20 ms pass with nothing arriving, so a datagram sent by the latest frame is
        // credited to that frame and not to a later one.
        engine::UdpReceiveWaiter waiter(listener);
        while (waiter.wait(20) == engine::UdpReceiveWaiter::Wake::Readable &&
               listener.receive(buffer, length, from) == engine::UdpReceiveResult::Datagram) {
            ++sent;
            last.assign(buffer.data(), length);
        }
    };
    // Frames every 0.1 s of game time: the datagrams leave at 11.0, 12.0 and 13.0.
    std::vector<int> sentAt;
    for (int k = 1; k <= 35; ++k) {
        // The tiny addition keeps rounding from leaving a frame just short of a full second: k =
        // 10 must reach 11.0.
        frame(10.0 + 0.1 * k + 1e-9);
        const int before = sent;
        drain();
        if (sent > before)
            sentAt.push_back(k);
    }
    // 35 frames end at 13.5, so a fourth datagram is not yet due, and none may leave before 11.0.
    EXPECT_EQ(sentAt, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(last, "ROROVADAVi108;Cave fight;1;4;Ann (3)^DE^N^LINUX^N;25002");
    EXPECT_EQ(from.address, "127.0.0.1");

    // Already hosting: nothing changes. Ending it stops the datagrams.
    EXPECT_TRUE(S::ROVOD_StartBroadcasting(kGame, "Other", "x", 1));
    S::ROVOD_EndBroadcasting();
    EXPECT_EQ(S::sm_mode, S::MODE_IDLE);
    // Seven seconds after the last datagram another would be long due; the count of 3 shows that
    // ending took effect.
    frame(20.0);
    drain();
    EXPECT_EQ(sent, 3);
}

TEST_F(LanSniffer, TheSampleDatagramIsListedWithItsPlayersAndPort) {
    search();
    FakeHost host("127.0.0.2");
    host.send("ROROVADAVi108;Cave fight;1;4;Ann (3)^FI^N^ANDROID^N;25002");
    ASSERT_TRUE(heard(1));
    const std::vector<HostEntry> list = S::ROVOD_GetGamesList(kFiltersOff);
    ASSERT_EQ(list.size(), 1u);
    // An entry can hold several addresses; a host heard on the LAN has just the one its datagram
    // came from, and needs no NAT.
    EXPECT_EQ(list[0].m_ip, std::vector<std::string>{"127.0.0.2"});
    EXPECT_EQ(list[0].m_port, 25002);
    EXPECT_EQ(list[0].m_gameName, "Cave fight");
    EXPECT_EQ(list[0].m_comment, "Ann (3)^FI^N^ANDROID^N");
    EXPECT_EQ(list[0].m_connectedPlayers, 1);
    EXPECT_EQ(list[0].m_playerLimit, 4);
    EXPECT_FALSE(list[0].m_useNat);
}

TEST_F(LanSniffer, TwoHostsAreTwoEntriesAndOneAddressIsOneEntryWithItsNewestDatagram) {
    search();
    FakeHost a("127.0.0.2"), b("127.0.0.3");
    // Two from the same address within one frame: one entry, and the later one speaks.
    a.send(datagram("A", 1, 4));
    a.send(datagram("A renamed", 2, 5, 25010));
    b.send(datagram("B", 0, 8));
    // All three must be waiting before the first frame runs. A frame in between would take the two
    // datagrams of one address separately, and merging within a frame would go untested.
    ASSERT_TRUE(eventually([] { return pending() == 3; }));
    frame(1.0);
    ASSERT_EQ(S::sm_lstServers.size(), 2u);
    // The list is in the order the hosts were first heard, and a sent before b.
    EXPECT_EQ(S::sm_lstServers[0].m_ip, "127.0.0.2");
    EXPECT_EQ(S::sm_lstServers[0].m_gameName, "A renamed");
    EXPECT_EQ(S::sm_lstServers[0].m_connectedPlayers, 2);
    EXPECT_EQ(S::sm_lstServers[0].m_serverPort, 25010);
    EXPECT_EQ(S::sm_lstServers[1].m_ip, "127.0.0.3");
    EXPECT_EQ(pending(), 0u);
}

TEST_F(LanSniffer, AMatchThatFillsUpLeavesTheOpenListAndOneThatMovesPortShowsTheNewPort) {
    search();
    FakeHost a("127.0.0.2");
    a.send(datagram("A", 3, 4));
    ASSERT_TRUE(heard(1));
    ASSERT_EQ(S::ROVOD_GetGamesList(kFiltersOff).size(), 1u);
    frame(1.0);
    a.send(datagram("A", 4, 4));
    // heard(1) would be true at once, as the host is already listed, so the wait is for the
    // changed field itself.
    ASSERT_TRUE(eventually([&] {
        frame(m_now);
        return S::sm_lstServers[0].m_connectedPlayers == 4;
    }));
    EXPECT_TRUE(S::ROVOD_GetGamesList(kFiltersOff).empty());  // full: not joinable
    EXPECT_EQ(S::sm_lstServers.size(), 1u);                   // but still heard
    frame(2.0);
    a.send(datagram("A", 2, 4, 26000));
    ASSERT_TRUE(eventually([&] {
        frame(m_now);
        return S::sm_lstServers[0].m_serverPort == 26000;
    }));
    // The same entry returns to the open list once it has room again, 2 of 4.
    ASSERT_EQ(S::ROVOD_GetGamesList(kFiltersOff).size(), 1u);
    EXPECT_EQ(S::ROVOD_GetGamesList(kFiltersOff)[0].m_connectedPlayers, 2);
}

TEST_F(LanSniffer, AnotherGameTypeAndAFullMatchAreNeverListed) {
    search();
    FakeHost other("127.0.0.2"), full("127.0.0.3"), filtered("127.0.0.4"), open("127.0.0.5");
    other.send("ROROVADAVi107;Old;1;4;Bob^DE^N^LINUX^N;25002");
    full.send(datagram("Full", 4, 4));
    filtered.send(datagram("Only Finns", 1, 4, 25002, "Cid^FI^Y^LINUX^N"));  // host accepts only its country
    open.send(datagram("Open", 1, 4));
    // The full and the restricted host are in the sniffer's own list too; only the other game type
    // is missing. Leaving those two out is the work of ROVOD_GetGamesList, which gives one entry
    // from these three.
    ASSERT_TRUE(heard(3));
    // That datagram was sent first, so it has been dealt with by the time the last host is listed.
    EXPECT_EQ(S::sm_counters.otherGame, 1u);
    const std::vector<HostEntry> list = S::ROVOD_GetGamesList(kFiltersOff);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_gameName, "Open");
}

TEST_F(LanSniffer, AHostUnheardForFiveSecondsIsDroppedAndANewSearchStartsEmpty) {
    search();
    FakeHost a("127.0.0.2");
    a.send(datagram("A", 1, 4));
    ASSERT_TRUE(heard(1));
    // The host was heard at time 0.0, because heard() does not advance the clock. At 5.0 it is
    // exactly at the limit and stays; at 5.05 it is past it.
    frame(5.0);
    EXPECT_EQ(S::sm_lstServers.size(), 1u);
    frame(5.05);
    EXPECT_TRUE(S::sm_lstServers.empty());

    frame(6.0);
    a.send(datagram("A", 1, 4));
    ASSERT_TRUE(heard(1));
    EXPECT_TRUE(S::ROVOD_StartSearching(kGame));  // already searching: the list stays
    EXPECT_EQ(S::sm_lstServers.size(), 1u);
    S::ROVOD_EndSearching();
    EXPECT_EQ(S::sm_mode, S::MODE_IDLE);
    // Only a search begun from idle clears the list.
    search();
    EXPECT_TRUE(S::sm_lstServers.empty());
}

TEST_F(LanSniffer, MalformedNumbersAreDroppedAndCountedAndReceivingGoesOn) {
    search();
    FakeHost a("127.0.0.2");
    a.send("ROROVADAVi108;M;one;4;c^DE^N^LINUX^N;25002");
    a.send("ROROVADAVi108;M;1;4;c^DE^N^LINUX^N;port");
    a.send(std::string(kGame) + ";" + std::string(2000, 'x'));  // longer than any datagram we read
    // An empty datagram is valid in UDP and must not be taken for the end of the stream: the good
    // one after it still has to arrive.
    a.send("");
    a.send(datagram("Good", 1, 4));
    ASSERT_TRUE(heard(1));
    EXPECT_EQ(S::sm_lstServers[0].m_gameName, "Good");
    // Four bad datagrams were sent, and this counter takes three of them.
    EXPECT_EQ(S::sm_counters.malformed, 3u);
}

TEST_F(LanSniffer, AFloodIsBoundedPerFrameAndInHostsAndTheGameGoesOn) {
    search();
    // Malformed and well-formed datagrams by the thousand, paced so the kernel keeps them.
    FakeHost flooder("127.0.0.2");
    constexpr int kDatagrams = 3000;
    for (int i = 0; i < kDatagrams; ++i) {
        // Odd turns send a valid datagram, even turns one whose player count is "y", so 1500 of
        // each go out. No frame runs meanwhile, and nothing empties the waiting list.
        flooder.send(i % 2 ? datagram("Flood", 1, 4) : std::string("ROROVADAVi108;x;y;z;w;v"));
        if (i % 100 == 99)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Once the waiting slots are full, the rest is counted, not kept.
    ASSERT_TRUE(eventually([] { return S::sm_counters.overflow > 0 && S::sm_counters.malformed > 0; }));
    EXPECT_EQ(pending(), S::MAX_PENDING_MESSAGES);
    // The receive thread may still be reading what the kernel holds. Without this pause it could
    // refill the list during or after the frame, and the check for 0 would fail by chance.
    settle();
    frame(1.0);
    EXPECT_EQ(pending(), 0u);
    // All valid datagrams came from one address, so they make one entry.
    EXPECT_EQ(S::sm_lstServers.size(), 1u);

    // Many addresses: the list stops growing at its bound, and the hosts already in it stay.
    std::vector<std::unique_ptr<FakeHost>> many;
    // The flooder already holds one place, so MAX_SERVERS + 16 new addresses leave 17 without one,
    // and 16 refusals are awaited. The last part of the address must stay within 255, which allows
    // a MAX_SERVERS of up to 239.
    for (size_t i = 0; i < S::MAX_SERVERS + 16; ++i) {
        many.push_back(std::make_unique<FakeHost>("127.0.1." + std::to_string(i + 1)));
        many.back()->send(datagram("Many", 1, 4));
    }
    ASSERT_TRUE(eventually([&] {
        frame(m_now);
        return S::sm_counters.hostsRefused >= 16u;
    }));
    EXPECT_EQ(S::sm_lstServers.size(), S::MAX_SERVERS);
    EXPECT_EQ(S::sm_lstServers[0].m_ip, "127.0.0.2");
}

// The receive thread against the main thread: searches start and end while datagrams stream
// in. Run under ThreadSanitizer by ./test.sh.
TEST_F(LanSniffer, SearchesEndAndRestartWhileDatagramsStreamIn) {
    // Set by the test thread and read by the sender, hence atomic.
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        FakeHost a("127.0.0.2");
        while (!stop) {
            a.send(datagram("Stream", 1, 4));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    for (int round = 0; round < 40; ++round) {
        search();  // the port was given back by the previous end at once
        for (int f = 0; f < 5; ++f) {
            // Five frames of 0.01 s in 40 rounds advance game time by 2 s in all.
            frame(m_now + 0.01);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        (void)S::ROVOD_GetGamesList(kFiltersOff);
        // Odd rounds stop the search directly, even rounds by switching to hosting, so both ways
        // of ending it meet the receive thread at work.
        if (round % 2)
            S::ROVOD_EndSearching();
        else
            ASSERT_TRUE(S::ROVOD_StartBroadcasting(kGame, "Switch", "c", 1));  // ends the search itself
        // Also called after odd rounds, when nothing is being hosted, and must then leave the
        // sniffer able to search again.
        S::ROVOD_EndBroadcasting();
    }
    search();
    EXPECT_TRUE(heard(1));
    // The sender has to run until heard(1) is done, since the awaited host is the sender itself.
    stop = true;
    sender.join();
}

TEST_F(LanSniffer, PortsThatCannotBeBoundLeaveItIdleWithAReason) {
    engine::UdpSocket taken;
    engine::UdpSocketSettings s;
    s.bindAddress = "0.0.0.0";
    std::string error;
    ASSERT_TRUE(taken.open(s, error));
    S::sm_snifferServerPort = taken.localPort();
    EXPECT_FALSE(S::ROVOD_StartBroadcasting(kGame, "M", "c", 1, error));
    EXPECT_NE(error.find(std::to_string(taken.localPort())), std::string::npos) << error;
    EXPECT_EQ(S::sm_mode, S::MODE_IDLE);
    // The port is made usable again so that the next refusal can come only from the address, as
    // its error text must show.
    S::sm_snifferServerPort = 0;
    S::sm_broadcastAddress = "everyone";
    EXPECT_FALSE(S::ROVOD_StartBroadcasting(kGame, "M", "c", 1, error));
    EXPECT_NE(error.find("everyone"), std::string::npos) << error;
    S::sm_snifferClientPort = taken.localPort();  // held without sharing
    EXPECT_FALSE(S::ROVOD_StartSearching(kGame, error));
    EXPECT_EQ(S::sm_mode, S::MODE_IDLE);
}

TEST_F(LanSniffer, ASecondSnifferDestroysItselfAndTheFirstStays) {
    engine::GameObject& second = m_engine.createObject("lanSniffer2");
    // The reference is taken before the second sniffer is added, because the object may be gone
    // after the tick and the plain reference must not be used then. The Ref reads false once the
    // object no longer exists.
    const engine::Ref<engine::GameObject> ref(&second);
    second.addComponent<S>();
    m_engine.tick(0.01f);
    EXPECT_EQ(S::sm_this, m_sniffer);
    EXPECT_FALSE(ref);
}

}  // namespace
