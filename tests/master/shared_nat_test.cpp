// The NAT facilitator across community servers behind one Redis: a host registered with A is
// seen by B's listing check; a joiner asking B is told the host's mapped endpoint by B while A
// (the only one the host believes) tells the host about the joiner; nobody can make A send to
// an endpoint that did not register with it; when A dies (or stops) its hosts are reported
// lost, then forgotten.
#include <httplib.h>

#include <functional>
#include <future>
#include <nlohmann/json.hpp>

#include "engine/net/connection_error.h"
#include "engine/net/connectivity_protocol.h"
#include "engine/net/enet_transport.h"
#include "engine/net/nat_traversal.h"
#include "master/connectivity_tester.h"
#include "master/master_log.h"
#include "master/master_server.h"
#include "master/nat_facilitator.h"
#include "master/redis_nat_share.h"
#include "master_fixture.h"
#include "redis_fixture.h"

namespace {

namespace proto = engine::connectivity;
using engine::ConnectionError;
using engine::NatJoinState;

class SharedNatTest : public testing::Test {
protected:
    void SetUp() override {
        master::SetLogEnabled(false);
        std::string why;
        bool missing = false;
        if (!m_redis.start(why, missing)) {
            if (missing)
                GTEST_SKIP() << why;
            FAIL() << why;
        }
    }
    void TearDown() override { m_redis.stop(); }

    std::unique_ptr<master::RedisNatShare> share(double expirySeconds = 60.0, double holderSeconds = 3.0) {
        master::NatShareSettings s;
        s.redis.port = m_redis.port;
        s.expirySeconds = expirySeconds;
        s.holderSeconds = holderSeconds;
        auto share = std::make_unique<master::RedisNatShare>(s);
        std::string error;
        EXPECT_TRUE(share->connect(error)) << error;
        return share;
    }

    master_test::RedisServer m_redis;
};

// The facilitators on their own, fed datagrams as their tester threads would.
struct Sent {
    std::string address;
    uint16_t port;
    std::string text;
};

struct Facilitator {
    std::unique_ptr<master::RedisNatShare> share;
    master::NatFacilitator nat;
    std::vector<Sent> sent;

    Facilitator(std::unique_ptr<master::RedisNatShare> s, master::FacilitatorSettings settings)
        : share(std::move(s)), nat(settings, share.get()) {
        share->keepAlive();  // as its tester's notice thread does
    }
    master::NatFacilitator::Send sender() {
        return [this](const std::string& a, uint16_t p, std::string_view t) {
            sent.push_back({a, p, std::string(t)});
        };
    }
    void feed(const std::string& address, uint16_t port, const std::string& text) {
        sent.clear();
        nat.onDatagram(address, port, proto::Words(text), master::SteadySeconds(), sender());
    }
    void registerHost(const std::string& address, uint16_t port, int gamePort) {
        const std::string request = "CWNATREG 1 " + std::to_string(gamePort);
        feed(address, port, request);
        ASSERT_EQ(sent.size(), 1u);
        feed(address, port, request + " " + std::string(proto::Words(sent[0].text).at(2)));
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(proto::Words(sent[0].text).at(0), proto::NAT_REGISTERED);
    }
    // Takes this server's notices for a while and handles them.
    void takeNotices(double seconds) {
        sent.clear();
        master::PeerNotice notice;
        const double until = master::SteadySeconds() + seconds;
        share->keepAlive();
        while (master::SteadySeconds() < until)
            if (share->nextNotice(notice, 0.05))
                nat.onPeerNotice(notice, master::SteadySeconds(), sender());
    }
};

TEST_F(SharedNatTest, JoinerAskingBIsSentToAHostAtAWhichAloneTellsTheHost) {
    const master::FacilitatorSettings settings{
        .keepAliveSeconds = 10, .lostSeconds = 0.5, .expirySeconds = 1.5};
    Facilitator a(share(settings.expirySeconds), settings);
    Facilitator b(share(settings.expirySeconds), settings);
    ASSERT_NE(a.share->instance(), b.share->instance());
    a.registerHost("198.51.100.7", 40001, 25002);
    const double now = master::SteadySeconds();
    EXPECT_TRUE(b.nat.isRegistered("198.51.100.7", 25002, now));
    EXPECT_FALSE(b.nat.isRegistered("198.51.100.7", 25003, now));

    b.feed("203.0.113.9", 5555, "CWNATJOIN 1 n1 198.51.100.7 25002");
    ASSERT_EQ(b.sent.size(), 1u);  // to the joiner only: the host would not believe B
    EXPECT_EQ(b.sent[0].address, "203.0.113.9");
    EXPECT_EQ(b.sent[0].port, 5555);
    EXPECT_EQ(b.sent[0].text, "CWNATGO n1 198.51.100.7 40001");
    a.takeNotices(0.3);
    ASSERT_EQ(a.sent.size(), 1u);
    EXPECT_EQ(a.sent[0].address, "198.51.100.7");
    EXPECT_EQ(a.sent[0].port, 40001);
    EXPECT_EQ(a.sent[0].text, "CWNATPEER 203.0.113.9 5555");
    b.takeNotices(0.1);
    EXPECT_TRUE(b.sent.empty());

    // A notice for an endpoint that did not register with A (another mapped port, another
    // address, another game port) makes A send nothing: it is no reflector for Redis writers.
    for (const master::PeerNotice& forged :
         {master::PeerNotice{"198.51.100.7", 25002, 40002, "203.0.113.9", 5555},
          master::PeerNotice{"198.51.100.8", 25002, 40001, "203.0.113.9", 5555},
          master::PeerNotice{"198.51.100.7", 25003, 40001, "203.0.113.9", 5555}}) {
        ASSERT_TRUE(b.share->tell(a.share->instance(), forged));
        a.takeNotices(0.15);
        EXPECT_TRUE(a.sent.empty()) << forged.hostAddress << ":" << forged.mappedPort << "/"
                                    << forged.gamePort;
    }

    // A silent past the lost time (A died): B reports it lost, then, once its time to live
    // is over, unknown; the listing check no longer sees it. Its last keep-alive now:
    a.registerHost("198.51.100.7", 40001, 25002);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_FALSE(b.nat.isRegistered("198.51.100.7", 25002, master::SteadySeconds()));
    b.feed("203.0.113.9", 5555, "CWNATJOIN 1 n2 198.51.100.7 25002");
    ASSERT_EQ(b.sent.size(), 1u);
    EXPECT_EQ(b.sent[0].text, "CWNATFAIL n2 lost");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    b.feed("203.0.113.9", 5555, "CWNATJOIN 1 n3 198.51.100.7 25002");
    ASSERT_EQ(b.sent.size(), 1u);
    EXPECT_EQ(b.sent[0].text, "CWNATFAIL n3 unknown");
}

// A server that died says so by falling silent on its own key: its hosts are lost at once, long
// before their missed keep-alives would tell; back again, it is believed again.
TEST_F(SharedNatTest, HostsOfAServerThatStoppedSayingItRunsAreLost) {
    const master::FacilitatorSettings settings{
        .keepAliveSeconds = 10, .lostSeconds = 30, .expirySeconds = 60};
    Facilitator a(share(60.0, 0.3), settings);
    Facilitator b(share(), settings);
    a.registerHost("198.51.100.7", 40001, 25002);
    const auto join = [&](const char* nonce) {
        b.feed("203.0.113.9", 5555, std::string("CWNATJOIN 1 ") + nonce + " 198.51.100.7 25002");
        return b.sent.size() == 1 ? b.sent[0].text : "(" + std::to_string(b.sent.size()) + " datagrams)";
    };
    EXPECT_EQ(join("j1"), "CWNATGO j1 198.51.100.7 40001");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // A's alive key is gone
    EXPECT_EQ(join("j2"), "CWNATFAIL j2 lost");
    EXPECT_FALSE(b.nat.isRegistered("198.51.100.7", 25002, master::SteadySeconds()));
    a.share->keepAlive();
    EXPECT_EQ(join("j3"), "CWNATGO j3 198.51.100.7 40001");
    a.share->retire();  // a server that stops says so at once
    EXPECT_EQ(join("j4"), "CWNATFAIL j4 lost");
}

TEST_F(SharedNatTest, NoticesAreReadAsOutsideInput) {
    auto a = share();
    auto b = share();
    engine::RedisClient raw;
    engine::RedisSettings settings;
    settings.port = m_redis.port;
    std::string error;
    ASSERT_TRUE(raw.connect(settings, error)) << error;
    const std::string key = "cavewing:nat:notices:" + a->instance();
    const std::string fresh = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::system_clock::now().time_since_epoch())
                                                 .count());
    for (const std::string& junk : {std::string("nonsense"), fresh + " 198.51.100.7 25002 40001 203.0.113.9",
                                    fresh + " 198.51.100.7 25002 70000 203.0.113.9 5555",
                                    fresh + " host.example 25002 40001 203.0.113.9 5555",
                                    fresh + " 198.51.100.7 25002 40001 203.0.113.9 0",
                                    // written long ago: its joiner stopped punching
                                    std::string("1000 198.51.100.7 25002 40001 203.0.113.9 5555")}) {
        engine::RedisReply reply;
        ASSERT_TRUE(raw.command({"RPUSH", key, junk}, reply, error)) << error;
        master::PeerNotice notice;
        EXPECT_FALSE(a->nextNotice(notice, 0.2)) << junk;
    }
    ASSERT_TRUE(b->tell(a->instance(), {"198.51.100.7", 25002, 40001, "203.0.113.9", 5555}));
    master::PeerNotice notice;
    ASSERT_TRUE(a->nextNotice(notice, 0.5));
    EXPECT_EQ(notice.hostAddress, "198.51.100.7");
    EXPECT_EQ(notice.gamePort, 25002);
    EXPECT_EQ(notice.mappedPort, 40001);
    EXPECT_EQ(notice.joinerAddress, "203.0.113.9");
    EXPECT_EQ(notice.joinerPort, 5555);
    // A notice is for its holder only, and its list does not outlive a holder that stopped reading.
    ASSERT_TRUE(b->tell(a->instance(), {"198.51.100.7", 25002, 40001, "203.0.113.9", 5555}));
    EXPECT_FALSE(b->nextNotice(notice, 0.1));
    engine::RedisReply ttl;
    ASSERT_TRUE(raw.command({"PTTL", key}, ttl, error)) << error;
    EXPECT_GT(ttl.integer, 0);
    EXPECT_LE(ttl.integer, 5000);
}

// Two whole servers on 127.0.0.1, a host's game socket and a joiner's over real ENet sockets.
class TwoServersNatTest : public SharedNatTest {
protected:
    void SetUp() override {
        SharedNatTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        m_dir = std::filesystem::temp_directory_path() /
                ("cavewing-shared-nat-" + std::to_string(::getpid()) + "-" + std::to_string(m_redis.port));
        std::filesystem::create_directories(m_dir);
        for (int i = 0; i < 2; ++i) {
            master::MasterConfig c = master_test::TestConfig();
            c.redisHost = "127.0.0.1";
            c.redisPort = m_redis.port;
            c.probeTimeoutSeconds = 2.0;
            c.facilitator = {.keepAliveSeconds = 1, .lostSeconds = 2.5, .expirySeconds = 4};
            c.dbFile = (m_dir / ("master" + std::to_string(i) + ".sqlite")).string();
            m_servers[i] = std::make_unique<master::MasterServer>(c);
            std::string error;
            ASSERT_TRUE(m_servers[i]->start(error)) << error;
        }
        ASSERT_EQ(m_host.listen(0, 4), ConnectionError::None);
    }
    void TearDown() override {
        for (auto& s : m_servers)
            s.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        SharedNatTest::TearDown();
    }
    uint16_t facilitator(int i) const { return static_cast<uint16_t>(m_servers[i]->udpPort()); }

    // Polls the transports and traversals until done() or `seconds`.
    bool runUntil(const std::function<bool()>& done, std::vector<engine::NatTraversal*> nats,
                  std::vector<engine::EnetTransport*> transports, double seconds = 5.0,
                  engine::TransportEventType* seen = nullptr) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            for (engine::EnetTransport* t : transports) {
                engine::TransportEvent e;
                while (t->poll(e))
                    if (seen && t != &m_host && e.type != engine::TransportEventType::Received)
                        *seen = e.type;
            }
            for (engine::NatTraversal* n : nats)
                n->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    std::filesystem::path m_dir;
    std::unique_ptr<master::MasterServer> m_servers[2];
    engine::EnetTransport m_host{engine::EnetTransportSettings{"127.0.0.1"}};
};

TEST_F(TwoServersNatTest, HostAtAListedAtBAndJoinedThroughB) {
    engine::NatTraversal hostNat(m_host, "127.0.0.1", facilitator(0));
    hostNat.registerHost(m_host.boundPort());
    ASSERT_TRUE(runUntil([&] { return hostNat.hostRegistered(); }, {&hostNat}, {&m_host}));

    // Its match registered with B: B's listing check sees A's facilitator registration.
    httplib::Client toB("127.0.0.1", m_servers[1]->httpPort());
    toB.set_read_timeout(10);
    const httplib::Params form{{"gameType", "T"}, {"name", "behind a NAT"},
                               {"comment", "c"},  {"port", std::to_string(m_host.boundPort())},
                               {"players", "1"},  {"limit", "4"},
                               {"useNat", "1"}};
    auto answer = std::async(std::launch::async, [&] { return toB.Post("/api/hosts/register", form); });
    runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
             {&hostNat}, {&m_host}, 10.0);
    auto registered = answer.get();
    ASSERT_TRUE(registered);
    ASSERT_EQ(registered->status, 200) << registered->body;
    auto listed = toB.Get("/api/hosts?gameType=T");
    ASSERT_TRUE(listed);
    const nlohmann::json hosts = nlohmann::json::parse(listed->body)["hosts"];
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0]["useNat"], true);

    // A joiner asks B; A tells the host, whose punches and the joiner's meet; ENet connects.
    engine::EnetTransport client;
    engine::NatTraversal join(client, "127.0.0.1", facilitator(1));
    join.join("127.0.0.1", m_host.boundPort());
    ASSERT_TRUE(runUntil([&] { return join.joinState() != NatJoinState::Asking; }, {&hostNat, &join},
                         {&m_host, &client}));
    ASSERT_EQ(join.joinState(), NatJoinState::Punching) << engine::connectionErrorName(join.joinError());
    EXPECT_EQ(join.targetPort(), m_host.boundPort());
    ASSERT_TRUE(
        runUntil([&] { return hostNat.peersAnnounced() == 1; }, {&hostNat, &join}, {&m_host, &client}));
    ASSERT_TRUE(runUntil([&] { return join.readyToConnect(); }, {&hostNat, &join}, {&m_host, &client}));
    engine::PeerId peer = engine::kNoPeer;
    ASSERT_EQ(client.connect(join.targetAddress(), join.targetPort(), peer), ConnectionError::None);
    engine::TransportEventType seen = engine::TransportEventType::Received;
    EXPECT_TRUE(runUntil([&] { return seen == engine::TransportEventType::Connected; }, {&hostNat, &join},
                         {&m_host, &client}, 5.0, &seen));
}

TEST_F(TwoServersNatTest, HostsOfAStoppedServerAreLostThenUnknownAtB) {
    engine::NatTraversal hostNat(m_host, "127.0.0.1", facilitator(0));
    hostNat.registerHost(m_host.boundPort());
    ASSERT_TRUE(runUntil([&] { return hostNat.hostRegistered(); }, {&hostNat}, {&m_host}));
    m_servers[0]->stop();  // the host goes on sending keep-alives to nobody

    // Joins through B until it answers with each failure in turn.
    const auto joinError = [&] {
        engine::EnetTransport client;
        engine::NatTraversal join(client, "127.0.0.1", facilitator(1));
        join.join("127.0.0.1", m_host.boundPort());
        runUntil([&] { return join.joinState() != NatJoinState::Asking; }, {&hostNat, &join},
                 {&m_host, &client});
        return join.joinError();
    };
    for (const ConnectionError expected :
         {ConnectionError::NatTargetConnectionLost, ConnectionError::NatTargetNotConnected}) {
        ConnectionError got = ConnectionError::None;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((got = joinError()) != expected && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(got, expected) << engine::connectionErrorName(got);
    }
    EXPECT_EQ(engine::connectionErrorMessage(ConnectionError::NatTargetConnectionLost),
              "NAT target connection lost");
}

}  // namespace
