// The JSON host list: a host that registers is listed once its game port answers, keeps its
// entry with heartbeats, and drops out when it unregisters or falls silent.
#include <nlohmann/json.hpp>

#include "master_fixture.h"

namespace {

using Json = nlohmann::json;
using master_test::GameHost;
using master_test::MasterFixture;

// Sent when registering and again as the filter when listing, so the two must match for a test to
// find its own host.
constexpr const char* kGame = "ROROVADAVi108";

class HostListTest : public MasterFixture {
protected:
    // The form a game host posts, with numbers as decimal text. The defaults pass the field
    // checks, so a test names just what it cares about.
    httplib::Params registration(int port, const std::string& name = "Ann's cave", int players = 1,
                                 int limit = 4) {
        return {{"gameType", kGame},
                {"name", name},
                {"comment", "Ann (3)^00^N^ANDROID^N"},
                {"port", std::to_string(port)},
                {"players", std::to_string(players)},
                {"limit", std::to_string(limit)},
                {"useNat", "0"}};
    }
    // Reads the list over HTTP on each call. The test config sets the list cache to 0 seconds, so
    // a change made by one request shows in the very next call.
    Json hosts() {
        auto res = m_client->Get(std::string("/api/hosts?gameType=") + kGame);
        EXPECT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        return Json::parse(res->body)["hosts"];
    }
};

TEST_F(HostListTest, RegisteredHostIsListedHeartbeatsAndUnregisters) {
    startServer();
    GameHost game;
    // The server probes the game port before it answers, and the transport replies just while it
    // is polled. The post therefore runs on another thread while this one polls; a plain Post here
    // would block the poller and end in a refusal.
    auto res = postWhilePolling("/api/hosts/register", registration(game.port), &game.transport);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    const Json reg = Json::parse(res->body);
    // Both are JSON strings, and later requests must send them back together: the id names the
    // entry, the token proves who owns it.
    const std::string id = reg["id"], token = reg["token"];
    EXPECT_EQ(token.size(), 32u);

    Json list = hosts();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["name"], "Ann's cave");
    EXPECT_EQ(list[0]["address"], "127.0.0.1");
    EXPECT_EQ(list[0]["port"], game.port);
    EXPECT_EQ(list[0]["players"], 1);
    EXPECT_EQ(list[0]["limit"], 4);
    // "00" follows from the test config, whose GeoIP path does not exist.
    EXPECT_EQ(list[0]["country"], "00");
    // Another game type sees nothing.
    EXPECT_EQ(Json::parse(m_client->Get("/api/hosts?gameType=other")->body)["hosts"].size(), 0u);

    // A heartbeat renews it and carries the player count; a wrong token is refused.
    res = m_client->Post("/api/hosts/heartbeat",
                         httplib::Params{{"id", id}, {"token", token}, {"players", "3"}});
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(hosts()[0]["players"], 3);
    // Changes the first character and keeps the length, so the token stays well formed and the 403
    // comes from the mismatch: "a1..." becomes "b1...", and "71..." becomes "a1...".
    std::string wrong = token;
    wrong[0] = token[0] == 'a' ? 'b' : 'a';
    res = m_client->Post("/api/hosts/unregister", httplib::Params{{"id", id}, {"token", wrong}});
    EXPECT_EQ(res->status, 403);
    EXPECT_EQ(hosts().size(), 1u);
    res = m_client->Post("/api/hosts/unregister", httplib::Params{{"id", id}, {"token", token}});
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(hosts().size(), 0u);
    // The credentials were right a moment ago, but the entry is gone: an unknown id gives 404, a
    // known id with a wrong token 403.
    res = m_client->Post("/api/hosts/heartbeat", httplib::Params{{"id", id}, {"token", token}});
    EXPECT_EQ(res->status, 404);
}

TEST_F(HostListTest, SilentHostExpires) {
    master::MasterConfig config = master_test::TestConfig();
    // Has to be set before startServer, which takes the config by value and builds the server from
    // it.
    config.registry.expirySeconds = 0.3;
    startServer(config);
    GameHost game;
    auto res = postWhilePolling("/api/hosts/register", registration(game.port), &game.transport);
    ASSERT_EQ(res->status, 200) << res->body;
    EXPECT_EQ(hosts().size(), 1u);
    // Looks again every 50 ms and stops as soon as the list is empty, with 5 seconds as the upper
    // bound. The game's socket stays open throughout, so an open port without heartbeats does not
    // keep an entry listed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!hosts().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(hosts().size(), 0u);
}

TEST_F(HostListTest, GamePortThatDoesNotAnswerIsRefused) {
    startServer();
    int closedPort = 0;
    {
        GameHost gone;  // a port that was free a moment ago and is closed again
        closedPort = gone.port;
    }
    // A plain Post is enough, since no transport on this side has to answer. The form itself is
    // valid, hence 409 and not the 400 of a malformed one.
    auto res = m_client->Post("/api/hosts/register", registration(closedPort));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 409);
    EXPECT_NE(Json::parse(res->body)["error"].get<std::string>().find("did not answer"), std::string::npos);
    EXPECT_EQ(hosts().size(), 0u);
}

TEST_F(HostListTest, MalformedRegistrationsAreRefused) {
    startServer();
    // Every form carries a value out of bounds, such as port 70000 or a name of 65 bytes, one past
    // the limit. Nothing is started on port 25002 here, so a 400 instead of 409 also shows that
    // the fields are checked before the port is probed.
    const std::vector<httplib::Params> bad = {
        {{"gameType", kGame}, {"port", "0"}, {"players", "0"}, {"limit", "4"}},
        {{"gameType", kGame}, {"port", "70000"}, {"players", "0"}, {"limit", "4"}},
        {{"gameType", kGame}, {"port", "25002"}, {"players", "x"}, {"limit", "4"}},
        {{"gameType", kGame}, {"port", "25002"}, {"players", "0"}, {"limit", "0"}},
        {{"gameType", ""}, {"port", "25002"}, {"players", "0"}, {"limit", "4"}},
        {{"gameType", kGame},
         {"name", std::string(65, 'n')},
         {"port", "25002"},
         {"players", "0"},
         {"limit", "4"}},
        {{"gameType", kGame}, {"name", "a\nb"}, {"port", "25002"}, {"players", "0"}, {"limit", "4"}},
    };
    for (const auto& form : bad) {
        auto res = m_client->Post("/api/hosts/register", form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << res->body;
    }
    EXPECT_EQ(m_client->Post("/api/hosts/heartbeat", httplib::Params{{"id", "x"}})->status, 400);
    EXPECT_EQ(hosts().size(), 0u);
}

TEST_F(HostListTest, RequestsPastTheRateAreRefused) {
    master::MasterConfig config = master_test::TestConfig();
    // The first three of the six requests use up the burst and the other three get 429. At 0.5 per
    // second a further request is earned after 2 seconds, so the loop has to finish sooner than
    // that for the count to be exactly 3.
    config.requestsPerSecond = 0.5;
    config.requestBurst = 3;
    startServer(config);
    int refused = 0;
    for (int i = 0; i < 6; ++i)
        refused += m_client->Get("/api/hosts?gameType=x")->status == 429 ? 1 : 0;
    EXPECT_EQ(refused, 3);
}

TEST_F(HostListTest, StatusPageShowsLiveMatches) {
    startServer();
    GameHost game;
    ASSERT_EQ(postWhilePolling("/api/hosts/register", registration(game.port, "<b>Ann</b> & co", 2, 6),
                               &game.transport)
                  ->status,
              200);
    auto res = m_client->Get("/");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->get_header_value("Content-Type").find("text/html"), std::string::npos);
    const std::string& page = res->body;
    EXPECT_NE(page.find("http-equiv=\"refresh\""), std::string::npos);
    // The name came from a stranger's form, so its markup must reach the page as text. The next
    // check makes sure the raw tag is not there as well.
    EXPECT_NE(page.find("&lt;b&gt;Ann&lt;/b&gt; &amp; co"), std::string::npos);
    EXPECT_EQ(page.find("<b>Ann"), std::string::npos);
    EXPECT_NE(page.find("2 of 6"), std::string::npos);
    EXPECT_NE(page.find("Ann (3)"), std::string::npos);
    EXPECT_NE(page.find("<td>00</td>"), std::string::npos);
    EXPECT_EQ(page.find("http://"), std::string::npos);  // no outside assets
}

}  // namespace
