// The NAT facilitator on its own, fed datagrams as the tester thread would: a registration
// needs the cookie sent to the endpoint it came from, is filed under that real address, and a
// joiner learns the host's mapped endpoint (and the host the joiner's) while the host keeps it
// alive; a silent host is reported lost, then forgotten.
#include "master/nat_facilitator.h"

#include <gtest/gtest.h>

#include "engine/net/connectivity_protocol.h"

namespace {

namespace proto = engine::connectivity;

struct Sent {
    std::string address;
    uint16_t port;
    std::string text;
};

class NatFacilitatorTest : public testing::Test {
protected:
    void feed(const std::string& address, uint16_t port, const std::string& text, double now) {
        m_sent.clear();
        m_facilitator.onDatagram(address, port, proto::Words(text), now,
                                 [this](const std::string& a, uint16_t p, std::string_view t) {
                                     m_sent.push_back({a, p, std::string(t)});
                                 });
    }
    // The host at address:port registers game port 25002 through the cookie round.
    void registerHost(const std::string& address, uint16_t port, double now) {
        feed(address, port, "CWNATREG 1 25002", now);
        ASSERT_EQ(m_sent.size(), 1u);
        const auto w = proto::Words(m_sent[0].text);
        ASSERT_EQ(w.size(), 3u);
        ASSERT_EQ(w[0], proto::NAT_COOKIE);
        feed(address, port, "CWNATREG 1 25002 " + std::string(w[2]), now);
        ASSERT_EQ(m_sent.size(), 1u);
        EXPECT_EQ(m_sent[0].text.rfind(std::string(proto::NAT_REGISTERED) + " 25002 10", 0), 0u)
            << m_sent[0].text;
    }

    master::NatFacilitator m_facilitator{{.keepAliveSeconds = 10, .lostSeconds = 25, .expirySeconds = 60}};
    std::vector<Sent> m_sent;
};

TEST_F(NatFacilitatorTest, JoinerAndHostAreToldEachOthersMappedEndpoint) {
    registerHost("198.51.100.7", 40001, 100.0);
    EXPECT_TRUE(m_facilitator.isRegistered("198.51.100.7", 25002, 100.0));
    feed("203.0.113.9", 5555, "CWNATJOIN 1 n1 198.51.100.7 25002", 101.0);
    ASSERT_EQ(m_sent.size(), 2u);
    EXPECT_EQ(m_sent[0].address, "198.51.100.7");
    EXPECT_EQ(m_sent[0].port, 40001);
    EXPECT_EQ(m_sent[0].text, "CWNATPEER 203.0.113.9 5555");
    EXPECT_EQ(m_sent[1].address, "203.0.113.9");
    EXPECT_EQ(m_sent[1].text, "CWNATGO n1 198.51.100.7 40001");
}

TEST_F(NatFacilitatorTest, CookieOfAnotherEndpointRegistersNothing) {
    feed("198.51.100.7", 40001, "CWNATREG 1 25002", 100.0);
    const std::string cookie(proto::Words(m_sent.at(0).text).at(2));
    // Replayed from another address, or another port, or for another game port: a fresh
    // cookie for the real sender, no registration.
    for (const auto& [address, port, text] : {Sent{"203.0.113.66", 40001, "CWNATREG 1 25002 " + cookie},
                                              Sent{"198.51.100.7", 40002, "CWNATREG 1 25002 " + cookie},
                                              Sent{"198.51.100.7", 40001, "CWNATREG 1 25003 " + cookie}}) {
        feed(address, port, text, 100.5);
        ASSERT_EQ(m_sent.size(), 1u);
        EXPECT_EQ(proto::Words(m_sent[0].text).at(0), proto::NAT_COOKIE) << text;
        EXPECT_EQ(m_sent[0].address, address);
    }
    EXPECT_FALSE(m_facilitator.isRegistered("198.51.100.7", 25002, 100.5));
    EXPECT_FALSE(m_facilitator.isRegistered("203.0.113.66", 25002, 100.5));
    // A cookie lasts into the next cookie period, not beyond.
    feed("198.51.100.7", 40001, "CWNATREG 1 25002 " + cookie, 100.0 + 200.0);
    EXPECT_EQ(proto::Words(m_sent.at(0).text).at(0), proto::NAT_COOKIE);
}

TEST_F(NatFacilitatorTest, SilentHostIsLostThenUnknown) {
    registerHost("198.51.100.7", 40001, 100.0);
    struct Case {
        double at;
        std::string answer;
    };
    for (const Case& c : {Case{120.0, "CWNATGO j 198.51.100.7 40001"}, Case{130.0, "CWNATFAIL j lost"}}) {
        feed("203.0.113.9", 5555, "CWNATJOIN 1 j 198.51.100.7 25002", c.at);
        EXPECT_EQ(m_sent.back().text, c.answer) << c.at;
    }
    m_facilitator.expire(170.0);
    feed("203.0.113.9", 5555, "CWNATJOIN 1 j 198.51.100.7 25002", 170.0);
    EXPECT_EQ(m_sent.back().text, "CWNATFAIL j unknown");
    // Malformed joins and registrations get no answer at all.
    for (const char* junk : {"CWNATJOIN 1 j 198.51.100.7", "CWNATJOIN 2 j 198.51.100.7 25002",
                             "CWNATJOIN 1 j 198.51.100.7 70000", "CWNATREG 1 0", "CWNATREG 1 x y z"}) {
        feed("203.0.113.9", 5555, junk, 171.0);
        EXPECT_TRUE(m_sent.empty()) << junk;
    }
}

}  // namespace
