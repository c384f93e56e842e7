// Punch-through through the community server's NAT facilitator on 127.0.0.1: a host keeps a
// registration from its game socket, a joiner learns where to send, punches and connects over
// ENet; a joiner asking for a host the facilitator does not know, or a facilitator that does
// not answer, fails with the matching error. A NAT host's match is listed only once the host
// is registered with the facilitator.
#include "engine/net/nat_traversal.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "engine/net/enet_transport.h"
#include "engine/net/udp_socket.h"
#include "master/master_log.h"
#include "master/master_server.h"
#include "../master/master_test_config.h"

namespace {

using engine::ConnectionError;
using engine::NatJoinState;

class NatTraversalTest : public testing::Test {
protected:
    void SetUp() override {
        master::SetLogEnabled(false);
        master::MasterConfig c = master_test::TestConfig();
        c.dbFile = ":memory:";
        c.probeTimeoutSeconds = 1.0;
        m_master = std::make_unique<master::MasterServer>(c);
        std::string error;
        ASSERT_TRUE(m_master->start(error)) << error;
        ASSERT_EQ(m_host.listen(0, 4), ConnectionError::None);
    }
    uint16_t facilitatorPort() const { return static_cast<uint16_t>(m_master->udpPort()); }

    // Polls the transports and the traversals until done() or three seconds.
    bool runUntil(const std::function<bool()>& done, std::vector<engine::NatTraversal*> nats,
                  std::vector<engine::EnetTransport*> transports,
                  engine::TransportEventType* seen = nullptr) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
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

    std::unique_ptr<master::MasterServer> m_master;
    engine::EnetTransport m_host{engine::EnetTransportSettings{"127.0.0.1"}};
};

TEST_F(NatTraversalTest, JoinerReachesARegisteredHostThroughTheFacilitator) {
    engine::NatTraversal hostNat(m_host, "127.0.0.1", facilitatorPort());
    hostNat.registerHost(m_host.boundPort());
    ASSERT_TRUE(runUntil([&] { return hostNat.hostRegistered(); }, {&hostNat}, {&m_host}));

    engine::EnetTransport client;
    engine::NatTraversal join(client, "127.0.0.1", facilitatorPort());
    join.join("127.0.0.1", m_host.boundPort());
    ASSERT_TRUE(runUntil([&] { return join.joinState() != NatJoinState::Asking; }, {&hostNat, &join},
                         {&m_host, &client}));
    ASSERT_EQ(join.joinState(), NatJoinState::Punching) << engine::connectionErrorName(join.joinError());
    EXPECT_EQ(join.targetAddress(), "127.0.0.1");
    EXPECT_EQ(join.targetPort(), m_host.boundPort());  // no NAT here: the mapping is the socket itself
    EXPECT_EQ(hostNat.peersAnnounced(), 1);

    // The punches are not ENet's: the connection goes on beside them.
    ASSERT_TRUE(runUntil([&] { return join.readyToConnect(); }, {&hostNat, &join}, {&m_host, &client}));
    engine::PeerId peer = engine::kNoPeer;
    ASSERT_EQ(client.connect(join.targetAddress(), join.targetPort(), peer), ConnectionError::None);
    engine::TransportEventType seen = engine::TransportEventType::Received;
    EXPECT_TRUE(runUntil([&] { return seen == engine::TransportEventType::Connected; }, {&hostNat, &join},
                         {&m_host, &client}, &seen));
}

TEST_F(NatTraversalTest, FailuresNameTheirCause) {
    engine::EnetTransport client;
    {
        // Nobody registered that port.
        engine::NatTraversal join(client, "127.0.0.1", facilitatorPort());
        join.join("127.0.0.1", m_host.boundPort());
        runUntil([&] { return join.joinState() != NatJoinState::Asking; }, {&join}, {&client});
        EXPECT_EQ(join.joinState(), NatJoinState::Failed);
        EXPECT_EQ(join.joinError(), ConnectionError::NatTargetNotConnected);
        EXPECT_EQ(engine::connectionErrorMessage(join.joinError()),
                  "NAT target not connected to facilitator");
    }
    {
        // No facilitator on that port at all.
        engine::UdpSocket silent;
        std::string error;
        ASSERT_TRUE(silent.open("127.0.0.1", 0, error));
        engine::NatTraversal join(client, "127.0.0.1", silent.boundPort(), {.joinTimeoutSeconds = 0.3});
        join.join("127.0.0.1", m_host.boundPort());
        runUntil([&] { return join.joinState() != NatJoinState::Asking; }, {&join}, {&client});
        EXPECT_EQ(join.joinError(), ConnectionError::ConnectionFailed);
    }
    {
        // An answer from someone who is not the facilitator changes nothing.
        engine::UdpSocket stranger;
        std::string error;
        ASSERT_TRUE(stranger.open("127.0.0.1", 0, error));
        engine::NatTraversal join(client, "127.0.0.1", facilitatorPort(), {.joinTimeoutSeconds = 0.5});
        join.join("127.0.0.1", 9);  // unknown: the facilitator's own answer is a failure
        const std::string fake = "CWNATGO x 127.0.0.1 9";
        stranger.sendTo("127.0.0.1", client.socketPort(),
                        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(fake.data()), fake.size()));
        runUntil([&] { return join.joinState() != NatJoinState::Asking; }, {&join}, {&client});
        EXPECT_EQ(join.joinState(), NatJoinState::Failed);
    }
}

TEST_F(NatTraversalTest, NatMatchIsListedOnlyWithAFacilitatorRegistration) {
    httplib::Client http("127.0.0.1", m_master->httpPort());
    http.set_read_timeout(10);
    const auto registerMatch = [&] {
        const httplib::Params form{
            {"gameType", "T"}, {"name", "m"},  {"comment", "c"}, {"port", std::to_string(m_host.boundPort())},
            {"players", "1"},  {"limit", "4"}, {"useNat", "1"}};
        // The host keeps polling (its registration datagrams arrive in its poll) meanwhile.
        auto answer =
            std::async(std::launch::async, [&http, form] { return http.Post("/api/hosts/register", form); });
        return answer;
    };
    {
        auto answer = registerMatch();
        runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, {},
                 {&m_host});
        auto r = answer.get();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 409) << r->body;
    }
    engine::NatTraversal hostNat(m_host, "127.0.0.1", facilitatorPort());
    hostNat.registerHost(m_host.boundPort());
    auto answer = registerMatch();
    runUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
             {&hostNat}, {&m_host});
    auto r = answer.get();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
}

}  // namespace
