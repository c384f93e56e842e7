// The device's connectivity test against the community server's tester on 127.0.0.1: a free
// game port is tested by listening on it, one held by a game server through that server; no
// tester at all ends in an error; cancelling gives the game port back at once.
#include "engine/net/connection_tester.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/enet_transport.h"
#include "engine/net/udp_socket.h"
#include "master/master_log.h"
#include "master/master_server.h"

namespace {

using Status = engine::ConnectionTesterStatus;

int freeUdpPort() {
    engine::UdpSocket s;
    std::string error;
    EXPECT_TRUE(s.open("127.0.0.1", 0, error));
    return s.boundPort();
}

class ConnectionTesterClient : public testing::Test {
protected:
    void SetUp() override {
        master::SetLogEnabled(false);
        master::MasterConfig c;
        c.listenAddress = "127.0.0.1";
        c.httpPort = 0;
        c.udpPort = 0;
        c.dbFile = ":memory:";
        c.geoipFile = "/nonexistent";
        c.probeTimeoutSeconds = 0.5;
        m_master = std::make_unique<master::MasterServer>(c);
        std::string error;
        ASSERT_TRUE(m_master->start(error)) << error;
        m_tester.setFacilitator("127.0.0.1", m_master->udpPort());
    }
    // Calls test() as the frames would until a verdict (or five seconds), polling a game server.
    Status runToVerdict(engine::Transport* game = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        Status s = m_tester.test();
        while (s == Status::Undetermined && std::chrono::steady_clock::now() < deadline) {
            engine::TransportEvent e;
            while (game && game->poll(e)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            s = m_tester.test();
        }
        return s;
    }
    std::unique_ptr<master::MasterServer> m_master;
    engine::ConnectionTester m_tester;
};

TEST_F(ConnectionTesterClient, FreeGamePortIsDirectlyConnectableAndCached) {
    m_tester.setGamePort(freeUdpPort());
    EXPECT_EQ(runToVerdict(), Status::PublicIPIsConnectable);
    EXPECT_FALSE(m_tester.running());
    EXPECT_EQ(m_tester.test(), Status::PublicIPIsConnectable);  // cached, nothing sent
    EXPECT_FALSE(m_tester.running());
}

TEST_F(ConnectionTesterClient, FacilitatorByNameIsLookedUpWithoutStallingAFrame) {
    m_tester.setFacilitator("localhost", m_master->udpPort());
    m_tester.setGamePort(freeUdpPort());
    EXPECT_EQ(runToVerdict(), Status::PublicIPIsConnectable);
}

TEST_F(ConnectionTesterClient, GamePortHeldByAServerIsTestedThroughIt) {
    engine::EnetTransport game(engine::EnetTransportSettings{"0.0.0.0"});
    ASSERT_EQ(game.listen(0, 4), engine::ConnectionError::None);
    m_tester.setGamePort(game.boundPort());
    EXPECT_EQ(runToVerdict(&game), Status::PublicIPIsConnectable);
}

TEST_F(ConnectionTesterClient, NatOnlyTestTellsTheKindOfNat) {
    // On loopback nothing filters: without a second address to probe from, a cone that lets
    // in another port of the tester.
    m_tester.setGamePort(freeUdpPort());
    EXPECT_EQ(m_tester.testNatOnly(), Status::Undetermined);
    EXPECT_EQ(runToVerdict(), Status::NATpunchthroughAddressRestrictedCone);
}

TEST_F(ConnectionTesterClient, NoTesterEndsInAnError) {
    m_tester.setFacilitator("127.0.0.1", freeUdpPort());
    m_tester.setGamePort(freeUdpPort());
    m_tester.answerTimeoutSeconds = 0.3;
    EXPECT_EQ(runToVerdict(), Status::Error);
}

TEST_F(ConnectionTesterClient, CancelGivesTheGamePortBack) {
    const int port = freeUdpPort();
    m_tester.setFacilitator("127.0.0.1", freeUdpPort());  // never answers: the test keeps the port
    m_tester.setGamePort(port);
    EXPECT_EQ(m_tester.test(), Status::Undetermined);
    engine::UdpSocket server;
    std::string error;
    EXPECT_FALSE(server.open("0.0.0.0", static_cast<uint16_t>(port), error));
    m_tester.cancel();
    EXPECT_TRUE(server.open("0.0.0.0", static_cast<uint16_t>(port), error)) << error;
}

}  // namespace
