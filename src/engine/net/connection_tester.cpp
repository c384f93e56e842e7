#include "engine/net/connection_tester.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <chrono>
#include <random>

#include "engine/net/connectivity_protocol.h"

namespace engine {

namespace proto = connectivity;

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::span<const uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A dotted IPv4 address for a name or an address; empty when it has none.
std::string resolveIPv4(const std::string& host) {
    in_addr a{};
    if (inet_pton(AF_INET, host.c_str(), &a) == 1)
        return host;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(list);
    return text;
}

}  // namespace

std::string_view connectionTesterStatusName(ConnectionTesterStatus s) {
    switch (s) {
        case ConnectionTesterStatus::Error:
            return "Error";
        case ConnectionTesterStatus::Undetermined:
            return "Undetermined";
        case ConnectionTesterStatus::PrivateIPNoNATPunchthrough:
            return "PrivateIPNoNATPunchthrough";
        case ConnectionTesterStatus::PrivateIPHasNATPunchThrough:
            return "PrivateIPHasNATPunchThrough";
        case ConnectionTesterStatus::PublicIPIsConnectable:
            return "PublicIPIsConnectable";
        case ConnectionTesterStatus::PublicIPPortBlocked:
            return "PublicIPPortBlocked";
        case ConnectionTesterStatus::PublicIPNoServerStarted:
            return "PublicIPNoServerStarted";
        case ConnectionTesterStatus::LimitedNATPunchthroughPortRestricted:
            return "LimitedNATPunchthroughPortRestricted";
        case ConnectionTesterStatus::LimitedNATPunchthroughSymmetric:
            return "LimitedNATPunchthroughSymmetric";
        case ConnectionTesterStatus::NATpunchthroughFullCone:
            return "NATpunchthroughFullCone";
        case ConnectionTesterStatus::NATpunchthroughAddressRestrictedCone:
            return "NATpunchthroughAddressRestrictedCone";
    }
    return "Unknown";
}

void ConnectionTester::setFacilitator(std::string address, int port) {
    if (address != m_address || port != m_port)
        m_tested = false;  // a new server: the old verdict says nothing about it
    m_address = std::move(address);
    m_port = port;
}

ConnectionTesterStatus ConnectionTester::test(bool forced) {
    if (forced || (!m_running && !m_tested))
        begin();
    if (m_running)
        pump();
    return m_result;
}

ConnectionTesterStatus ConnectionTester::testNatOnly() {
    // The tester takes a device that names none of its addresses for one behind a NAT, and
    // tells what punch-through can do for it.
    if (!m_running)
        begin(true);
    if (m_running)
        pump();
    return m_result;
}

void ConnectionTester::cancel() {
    if (!m_running)
        return;
    m_running = false;
    m_tested = false;
    m_result = ConnectionTesterStatus::Undetermined;
    m_socket.close();
}

void ConnectionTester::begin(bool natOnly) {
    m_result = ConnectionTesterStatus::Undetermined;
    m_running = true;
    m_tested = true;
    if (m_port < 1 || m_port > 65535) {
        finish(ConnectionTesterStatus::Error);
        return;
    }
    m_testerAddress.clear();
    in_addr numeric{};
    if (inet_pton(AF_INET, m_address.c_str(), &numeric) == 1)
        m_testerAddress = m_address;
    else if (!m_lookup.valid())  // one still under way is waited for, not replaced (that would block)
        m_lookup = std::async(std::launch::async, resolveIPv4, m_address);
    std::string error;
    // Listening on the game port ourselves shows whether it can be reached; when a game
    // server has it, the tester knocks on that server instead.
    // Game port 0 tests a free port of our own (a test run beside other servers on this machine).
    const bool own = m_gamePort >= 0 && m_gamePort <= 65535 &&
                     m_socket.open("0.0.0.0", static_cast<uint16_t>(m_gamePort), error);
    if (!own && !m_socket.open("0.0.0.0", 0, error)) {
        finish(ConnectionTesterStatus::Error);
        return;
    }
    const int testedPort = own ? m_socket.boundPort() : m_gamePort;
    static thread_local std::mt19937_64 random{std::random_device{}()};
    m_nonce = std::to_string(random());
    m_mapPort = 0;
    std::string addresses;
    for (const std::string& a : UdpSocket::localAddresses())
        addresses += (addresses.empty() ? "" : ",") + a;
    if (natOnly || addresses.empty())
        addresses = "-";
    m_request = std::string(proto::TEST) + " 1 " + m_nonce + (own ? " echo " : " game ") +
                std::to_string(testedPort) + " " + addresses;
    const double now = steadySeconds();
    m_deadline = now + answerTimeoutSeconds;
    m_nextSend = now;
    if (addressKnown())
        sendRequest();
}

bool ConnectionTester::addressKnown() {
    if (!m_testerAddress.empty())
        return true;
    if (!m_lookup.valid() || m_lookup.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    m_testerAddress = m_lookup.get();
    if (m_testerAddress.empty())
        finish(ConnectionTesterStatus::Error);  // the name has no IPv4 address
    return !m_testerAddress.empty();
}

void ConnectionTester::sendRequest() {
    m_socket.sendTo(m_testerAddress, static_cast<uint16_t>(m_port), bytesOf(m_request));
    m_nextSend = steadySeconds() + resendSeconds;
}

void ConnectionTester::pump() {
    if (!addressKnown()) {
        if (m_running && steadySeconds() >= m_deadline)
            finish(ConnectionTesterStatus::Error);
        return;
    }
    uint8_t buffer[proto::MAX_DATAGRAM];
    UdpDatagram from;
    while (m_running && m_socket.receive(buffer, from, 0)) {
        const auto w = proto::Words({reinterpret_cast<const char*>(buffer), from.size});
        const bool fromTester = from.address == m_testerAddress;
        if (w.size() == 2 && w[0] == proto::PROBE && w[1] == m_nonce && fromTester) {
            m_socket.sendTo(m_testerAddress, static_cast<uint16_t>(m_port),
                            bytesOf(std::string(proto::PROBE_OK) + " " + m_nonce));
        } else if (w.size() == 3 && w[0] == proto::PROBE && w[1] == m_nonce) {
            // Behind a NAT: a probe from another port or address of the tester got in. The
            // other address is not known here, so it is taken from the tag.
            m_socket.sendTo(m_testerAddress, static_cast<uint16_t>(m_port),
                            bytesOf(std::string(proto::PROBE_OK) + " " + m_nonce + " " + std::string(w[2])));
        } else if (w.size() == 3 && w[0] == proto::MAPPED && w[1] == m_nonce && fromTester &&
                   from.port == m_port) {
            m_mapPort = proto::PortOf(w[2]);
            sendMap();
        } else if (w.size() == 3 && w[0] == proto::RESULT && w[1] == m_nonce && fromTester &&
                   from.port == m_port) {
            finish(StatusOfResult(w[2]));
        }
    }
    if (!m_running)
        return;
    const double now = steadySeconds();
    if (now >= m_deadline)
        finish(ConnectionTesterStatus::Error);
    else if (now >= m_nextSend) {
        sendRequest();
        sendMap();  // it, or the request before it, may have been lost
    }
}

void ConnectionTester::sendMap() {
    if (m_mapPort > 0)
        m_socket.sendTo(m_testerAddress, static_cast<uint16_t>(m_mapPort),
                        bytesOf(std::string(proto::MAP) + " " + m_nonce));
}

ConnectionTesterStatus ConnectionTester::StatusOfResult(std::string_view word) {
    struct Word {
        std::string_view word;
        ConnectionTesterStatus status;
    };
    // "nat": the NAT could not be told apart (its map datagram never came): test again.
    static constexpr Word kWords[] = {
        {proto::CONNECTABLE, ConnectionTesterStatus::PublicIPIsConnectable},
        {proto::BLOCKED, ConnectionTesterStatus::PublicIPPortBlocked},
        {proto::BEHIND_NAT, ConnectionTesterStatus::Error},
        {proto::FULL_CONE, ConnectionTesterStatus::NATpunchthroughFullCone},
        {proto::ADDRESS_CONE, ConnectionTesterStatus::NATpunchthroughAddressRestrictedCone},
        {proto::PORT_CONE, ConnectionTesterStatus::LimitedNATPunchthroughPortRestricted},
        {proto::SYMMETRIC, ConnectionTesterStatus::LimitedNATPunchthroughSymmetric},
    };
    for (const Word& w : kWords)
        if (w.word == word)
            return w.status;
    return ConnectionTesterStatus::Error;
}

void ConnectionTester::finish(ConnectionTesterStatus status) {
    m_result = status;
    m_running = false;
    m_socket.close();
}

}  // namespace engine
