#pragma once
// The connectivity test from a device's side, against the community server's UDP tester (the
// NAT facilitator's address). Behind a NAT the tester also tells what kind of NAT it is. test() is called
// once per frame while a verdict is awaited: it starts a test when none has run (or when forced), pumps the
// socket, and returns the current result cheaply.
//
// The test listens on the game port itself when it is free ("echo"); when a game server holds
// it, the tester knocks with the game's handshake instead ("game").
#include <cstdint>
#include <future>
#include <string>
#include <string_view>

#include "engine/net/udp_socket.h"

namespace engine {

enum class ConnectionTesterStatus : int {
    Error = -2,
    Undetermined = -1,
    PrivateIPNoNATPunchthrough = 0,
    PrivateIPHasNATPunchThrough = 1,
    PublicIPIsConnectable = 2,
    PublicIPPortBlocked = 3,
    PublicIPNoServerStarted = 4,
    LimitedNATPunchthroughPortRestricted = 5,
    LimitedNATPunchthroughSymmetric = 6,
    NATpunchthroughFullCone = 7,
    NATpunchthroughAddressRestrictedCone = 8,
};

std::string_view connectionTesterStatusName(ConnectionTesterStatus status);

class ConnectionTester {
public:
    void setFacilitator(std::string address, int port);
    const std::string& facilitatorAddress() const { return m_address; }
    int facilitatorPort() const { return m_port; }
    void setGamePort(int port) { m_gamePort = port; }

    ConnectionTesterStatus test(bool forced = false);
    // The NAT side of the test alone (after a blocked port: what punch-through can do): starts
    // it unless a test runs, and returns the current result like test(); the result of the
    // following test() calls is its verdict.
    ConnectionTesterStatus testNatOnly();
    // Ends a running test (its socket may hold the game port, which a server now needs); the
    // next test() starts afresh.
    void cancel();
    ConnectionTesterStatus result() const { return m_result; }
    bool running() const { return m_running; }

    // The verdict word of the tester's result datagram; Error for one this build does not know.
    static ConnectionTesterStatus StatusOfResult(std::string_view word);

    double answerTimeoutSeconds = 4.0;
    double resendSeconds = 1.0;

private:
    void begin(bool natOnly = false);
    void pump();
    void sendRequest();
    void sendMap();
    bool addressKnown();
    void finish(ConnectionTesterStatus status);

    std::string m_address = "127.0.0.1";
    int m_port = 50005;
    int m_gamePort = 25002;
    UdpSocket m_socket;
    std::string m_nonce;
    std::string m_request;
    int m_mapPort = 0;            // behind a NAT: the tester's port that checks whether our mapping holds
    std::string m_testerAddress;  // the facilitator's address as dotted IPv4
    // A host name is looked up on a worker, so a slow name server never stalls a frame.
    std::future<std::string> m_lookup;
    bool m_running = false;
    bool m_tested = false;
    double m_deadline = 0.0;
    double m_nextSend = 0.0;
    ConnectionTesterStatus m_result = ConnectionTesterStatus::Undetermined;
};

}  // namespace engine
