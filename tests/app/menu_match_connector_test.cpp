// The menus' way into a NAT match, against a community server on 127.0.0.1: a host that
// registers through the connector is listed as using NAT, and a joiner that picks that entry
// reaches it through the facilitator (the punch, then the ENet connect); a plain entry is
// joined directly, and a second join while connected is refused.
#include "app/menu_match_connector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/http/http_client.h"
#include "engine/net/connection_tester.h"
#include "engine/net/enet_transport.h"
#include "engine/net/master_server_client.h"
#include "engine/net/network.h"
#include "master/master_log.h"
#include "master/master_server.h"
#include "../master/master_test_config.h"
#include "net/script_network_manager.h"

namespace {

using engine::ConnectionError;

// One device: its engine with the services the connector asks for.
struct Device {
    explicit Device(int facilitatorPort, int httpPort) {
        tester.setFacilitator("127.0.0.1", facilitatorPort);
        master.setMasterServer("127.0.0.1", httpPort);
        e.provideService(master);
        e.provideService(tester);
        e.provideService(network);
    }
    void step() {
        http.poll();
        master.update();
        network.poll();
        connector.step();
    }
    engine::EnetTransport transport{engine::EnetTransportSettings{"127.0.0.1"}};
    engine::Network network{transport};
    engine::HttpClient http;
    engine::MasterServerClient master{http};
    engine::ConnectionTester tester;
    engine::Engine e{1};
    app::MenuMatchConnector connector{e, network, &transport};
};

class MenuMatchConnectorTest : public testing::Test {
protected:
    void SetUp() override {
        master::SetLogEnabled(false);
        master::MasterConfig c = master_test::TestConfig();
        c.dbFile = ":memory:";
        c.probeTimeoutSeconds = 1.0;
        m_master = std::make_unique<master::MasterServer>(c);
        std::string error;
        ASSERT_TRUE(m_master->start(error)) << error;
    }
    std::unique_ptr<Device> device() {
        return std::make_unique<Device>(m_master->udpPort(), m_master->httpPort());
    }

    // Steps the devices until done() or `seconds`.
    static bool runUntil(const std::function<bool()>& done, std::vector<Device*> devices,
                         double seconds = 8) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            for (Device* d : devices)
                d->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // The host's listing, as the host screen's network manager registers it.
    void list(Device& host, bool useNat) {
        host.master.registerHost(
            {std::string(scriptNetworkManager::ROVOD_GAME_NAME), "Nat Cave", "c", m_port, 1, 4, useNat});
        ASSERT_TRUE(runUntil([&] { return host.master.registered(); }, {&host}))
            << "listed: " << host.master.lastError();
    }

    std::unique_ptr<master::MasterServer> m_master;
    int m_port = 0;
};

TEST_F(MenuMatchConnectorTest, AJoinerReachesAHostBehindANatThroughTheFacilitator) {
    auto host = device();
    ASSERT_EQ(host->network.initializeServer(3, 0), ConnectionError::None);
    m_port = host->transport.boundPort();
    ASSERT_EQ(host->connector.hostThroughNat(m_port), ConnectionError::None);
    list(*host, true);  // the community server lists a NAT match only once the host is registered

    auto joiner = device();
    testing::internal::CaptureStdout();  // the connect step says which way it went
    ASSERT_EQ(joiner->connector.join("127.0.0.1", m_port, true), ConnectionError::None);
    EXPECT_EQ(joiner->network.peerType(), engine::NetworkPeerType::Disconnected)
        << "the facilitator first, then the connect";
    ASSERT_TRUE(
        runUntil([&] { return joiner->network.isClient() && host->network.connections().size() == 1; },
                 {host.get(), joiner.get()}))
        << joiner->connector.lastFailure();
    runUntil([] { return false; }, {host.get(), joiner.get()}, 0.1);  // its report follows the connect
    EXPECT_NE(testing::internal::GetCapturedStdout().find("THROUGH NAT"), std::string::npos);
    EXPECT_TRUE(joiner->connector.lastFailure().empty());
    EXPECT_EQ(joiner->connector.join("127.0.0.1", m_port, true),
              ConnectionError::AlreadyConnectedToAnotherServer);
}

TEST_F(MenuMatchConnectorTest, AnEntryWithoutNatIsJoinedDirectlyAndAHostWithoutFacilitatorIsRefused) {
    auto host = device();
    ASSERT_EQ(host->network.initializeServer(3, 0), ConnectionError::None);
    m_port = host->transport.boundPort();
    auto joiner = device();
    ASSERT_EQ(joiner->connector.join("127.0.0.1", m_port, false), ConnectionError::None);
    EXPECT_EQ(joiner->network.peerType(), engine::NetworkPeerType::Connecting) << "at once";
    EXPECT_TRUE(runUntil([&] { return joiner->network.isClient(); }, {host.get(), joiner.get()}));

    // A facilitator without an IPv4 address: hosting through NAT says so instead of listing a
    // match nobody could reach.
    auto lonely = device();
    lonely->tester.setFacilitator("", 0);
    ASSERT_EQ(lonely->network.initializeServer(3, 0), ConnectionError::None);
    EXPECT_EQ(lonely->connector.hostThroughNat(lonely->transport.boundPort()),
              ConnectionError::NatTargetNotConnected);
    EXPECT_FALSE(lonely->connector.lastFailure().empty());
}

}  // namespace
