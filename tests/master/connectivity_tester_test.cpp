// The UDP connectivity tester from a client's side: a client it sees under one of its own
// addresses and whose game port answers is directly connectable; one whose port stays silent
// is blocked; one seen under another address is behind a NAT.
#include <gtest/gtest.h>

#include "engine/net/connectivity_protocol.h"
#include "engine/net/udp_socket.h"
#include "master_fixture.h"

namespace {

namespace proto = engine::connectivity;
using master_test::MasterFixture;

std::span<const uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class ConnectivityTesterTest : public MasterFixture {
protected:
    // Sends the test from a socket on the "game port" and plays the client: echoes probes when
    // `echo`, then returns the verdict (empty on time-out).
    // gameHost: a game server holds the tested port ("game" mode), polled while we wait.
    std::string runTest(const std::string& ownAddresses, bool echo, master_test::GameHost* gameHost = nullptr,
                        int gamePort = 0) {
        engine::UdpSocket client;
        std::string error;
        EXPECT_TRUE(client.open("127.0.0.1", 0, error)) << error;
        const std::string nonce = "n1";
        const bool gameMode = gameHost || gamePort;
        const int tested = gameHost ? gameHost->port : (gamePort ? gamePort : client.boundPort());
        const std::string request = std::string(proto::TEST) + " 1 " + nonce +
                                    (gameMode ? " game " : " echo ") + std::to_string(tested) + " " +
                                    ownAddresses;
        const uint16_t tester = static_cast<uint16_t>(m_server->udpPort());
        EXPECT_TRUE(client.sendTo("127.0.0.1", tester, bytes(request)));
        uint8_t buf[512];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            engine::TransportEvent e;
            while (gameHost && gameHost->transport.poll(e)) {
            }
            engine::UdpDatagram from;
            if (!client.receive(buf, from, 5))
                continue;
            const std::string text(reinterpret_cast<const char*>(buf), from.size);
            const auto w = proto::Words(text);
            if (w.size() == 2 && w[0] == proto::PROBE && echo) {
                EXPECT_NE(from.port, tester);  // a probe comes from another port
                client.sendTo("127.0.0.1", tester, bytes(std::string(proto::PROBE_OK) + " " + nonce));
            } else if (w.size() == 3 && w[0] == proto::RESULT && w[1] == nonce) {
                return std::string(w[2]);
            }
        }
        return "";
    }
};

TEST_F(ConnectivityTesterTest, Verdicts) {
    master::MasterConfig config = master_test::TestConfig();
    config.probeTimeoutSeconds = 0.3;
    startServer(config);
    EXPECT_EQ(runTest("10.1.2.3,127.0.0.1", true), proto::CONNECTABLE);
    EXPECT_EQ(runTest("127.0.0.1", false), proto::BLOCKED);
    EXPECT_EQ(runTest("10.1.2.3", true), proto::BEHIND_NAT);
    // A game server on the port: the tester knocks with the game's handshake.
    master_test::GameHost game;
    EXPECT_EQ(runTest("127.0.0.1", false, &game), proto::CONNECTABLE);
    int closed = 0;
    {
        master_test::GameHost gone;
        closed = gone.port;
    }
    EXPECT_EQ(runTest("127.0.0.1", false, nullptr, closed), proto::BLOCKED);
}

TEST_F(ConnectivityTesterTest, GarbageGetsNoAnswerAndDoesNotStopIt) {
    startServer();
    engine::UdpSocket client;
    std::string error;
    ASSERT_TRUE(client.open("127.0.0.1", 0, error));
    const uint16_t tester = static_cast<uint16_t>(m_server->udpPort());
    for (const std::string& junk :
         {std::string(), std::string("CWTEST"), std::string("CWTEST 1 n echo 0 127.0.0.1"),
          std::string("CWTEST 2 n echo 5 127.0.0.1"), std::string(1500, 'x')})
        client.sendTo("127.0.0.1", tester, bytes(junk));
    uint8_t buf[64];
    engine::UdpDatagram from;
    EXPECT_FALSE(client.receive(buf, from, 200));
    EXPECT_EQ(runTest("127.0.0.1", true), proto::CONNECTABLE);
}

// A client behind a NAT, played on loopback: the tester sees it under an address it does not
// claim. How it answers stands for the kind of NAT it sits behind.
struct NatClient {
    bool mapFromOtherSocket = false;  // a symmetric NAT: another destination, another source port
    bool letPortProbeIn = true;       // datagrams from another port of the tester get in
    bool letAddressProbeIn = true;    // and from another address
};

class NatVerdictTest : public MasterFixture {
protected:
    std::string runNatTest(const NatClient& nat) {
        engine::UdpSocket client, other;
        std::string error;
        EXPECT_TRUE(client.open("127.0.0.1", 0, error)) << error;
        EXPECT_TRUE(other.open("127.0.0.1", 0, error)) << error;
        const uint16_t tester = static_cast<uint16_t>(m_server->udpPort());
        const std::string nonce = "77";
        client.sendTo("127.0.0.1", tester,
                      bytes(std::string(proto::TEST) + " 1 " + nonce + " echo " +
                            std::to_string(client.boundPort()) + " 192.168.7.2"));
        uint8_t buf[512];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            engine::UdpDatagram from;
            if (!client.receive(buf, from, 5))
                continue;
            const auto w = proto::Words({reinterpret_cast<const char*>(buf), from.size});
            if (w.size() == 3 && w[0] == proto::MAPPED && w[1] == nonce) {
                engine::UdpSocket& s = nat.mapFromOtherSocket ? other : client;
                s.sendTo("127.0.0.1", static_cast<uint16_t>(proto::PortOf(w[2])),
                         bytes(std::string(proto::MAP) + " " + nonce));
            } else if (w.size() == 3 && w[0] == proto::PROBE && w[1] == nonce) {
                EXPECT_NE(from.port, tester);
                const bool address = w[2] == proto::PROBE_ADDRESS;
                EXPECT_EQ(address, from.address != "127.0.0.1") << from.address;
                if (address ? nat.letAddressProbeIn : nat.letPortProbeIn)
                    client.sendTo(
                        "127.0.0.1", tester,
                        bytes(std::string(proto::PROBE_OK) + " " + nonce + " " + std::string(w[2])));
            } else if (w.size() == 3 && w[0] == proto::RESULT && w[1] == nonce) {
                return std::string(w[2]);
            }
        }
        return "";
    }
};

TEST_F(NatVerdictTest, KindsOfNatFromTheSecondPortAndAddress) {
    master::MasterConfig config = master_test::TestConfig();
    config.probeTimeoutSeconds = 0.4;
    config.udpSecondAddress = "127.0.0.2";
    startServer(config);
    struct Case {
        NatClient nat;
        std::string_view verdict;
    };
    const Case cases[] = {
        {{}, proto::FULL_CONE},
        {{.letAddressProbeIn = false}, proto::ADDRESS_CONE},
        {{.letPortProbeIn = false, .letAddressProbeIn = false}, proto::PORT_CONE},
        {{.mapFromOtherSocket = true}, proto::SYMMETRIC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runNatTest(c.nat), c.verdict)
            << c.nat.mapFromOtherSocket << c.nat.letPortProbeIn << c.nat.letAddressProbeIn;
}

TEST_F(NatVerdictTest, WithoutASecondAddressAConeIsAddressRestricted) {
    master::MasterConfig config = master_test::TestConfig();
    config.probeTimeoutSeconds = 0.4;
    startServer(config);
    EXPECT_EQ(runNatTest({}), proto::ADDRESS_CONE);
}

}  // namespace
