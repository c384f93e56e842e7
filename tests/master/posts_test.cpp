// The list endpoints, and feedback and contest posts into the store: good ones end in it,
// oversized and malformed ones are refused and leave it as it was.
#include "core/script_level_data.h"
#include "engine/sql/sql_database.h"
#include "master_fixture.h"
#include "net/server_list_answer.h"

namespace {

using master_test::MasterFixture;

class PostsTest : public MasterFixture {
protected:
    // Falls back to an empty string if there is no level 1, so callers check for that before they
    // use it.
    static std::string builtInLevel() { return std::string(scriptLevelData::GetLevelString(1).value_or("")); }
};

TEST_F(PostsTest, BothListEndpointsListThisServerAndItsPeers) {
    master::MasterConfig config = master_test::TestConfig();
    // The colon and the comma each come back as an underscore: "Home: the best, really" is listed
    // as "Home_ the best_ really".
    config.name = "Home: the best, really";
    config.peers = {{"Friends", "192.0.2.7", 23466, 50005}};
    startServer(config);
    for (const std::string_view path : SERVER_LIST_PATHS) {
        auto res = m_client->Get(std::string(path));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        // The body goes through the answer reader and is not compared as text, so the test holds
        // the server to what that reader accepts.
        const ServerListAnswer a = ReadServerListAnswer(res->body);
        ASSERT_TRUE(a.ok) << res->body;
        EXPECT_EQ(a.countryCode, "00");
        // This server comes first and its peers follow, an order the indexes below rely on.
        ASSERT_EQ(a.servers.size(), 2u);
        EXPECT_EQ(a.servers[0].m_screenName, "Home_ the best_ really");
        EXPECT_EQ(a.servers[0].m_mmsIP, "127.0.0.1");
        // The config asks for port 0, so the real ports are known only once the server runs; the
        // list must show those and not the configured zeros.
        EXPECT_EQ(a.servers[0].m_mmsPort, m_server->httpPort());
        EXPECT_EQ(a.servers[0].m_natFacilitatorPort, m_server->udpPort());
        EXPECT_EQ(a.servers[1].m_screenName, "Friends");
        EXPECT_EQ(a.servers[1].m_mmsIP, "192.0.2.7");
    }
}

TEST_F(PostsTest, FeedbackIsStoredVerbatimAndBadOnesAreRefused) {
    startServer();
    // The quote would end an SQL literal if the name were pasted into the statement. Stored as
    // bound data, it comes back unchanged below.
    const std::string tricky = "Robert'); DROP TABLE feedback;--";
    auto res = m_client->Post(std::string(FEEDBACK_PATH),
                              httplib::Params{{"name", tricky}, {"eMail", "a@b"}, {"message", "Nice caves"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "OK");
    struct Bad {
        httplib::Params form;
        const char* why;
    };
    // Each form has one bad field and a word its refusal must contain. The NUL needs the explicit
    // length 3, or the message would be just "x" and pass.
    const std::vector<Bad> bad = {
        {{{"name", "a"}, {"eMail", "b"}, {"message", ""}}, "empty"},
        {{{"name", "a"}, {"eMail", "b"}, {"message", std::string(9000, 'm')}}, "longer"},
        {{{"name", std::string(200, 'n')}, {"eMail", "b"}, {"message", "m"}}, "longer"},
        {{{"name", "a"}, {"eMail", "b"}, {"message", std::string("x\0y", 3)}}, "control"},
    };
    for (const Bad& b : bad) {
        res = m_client->Post(std::string(FEEDBACK_PATH), b.form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        EXPECT_NE(res->body.find(b.why), std::string::npos) << res->body;
    }
    // A body past the server's limit does not reach a handler at all.
    res = m_client->Post(std::string(FEEDBACK_PATH), std::string(2 * 1024 * 1024, 'x'),
                         "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
    // One row, from the first post: none of the refused ones left a trace.
    EXPECT_EQ(m_server->store().count("feedback"), 1);

    // The server is stopped before the test opens the database file itself. TearDown calls stop()
    // again, so a second stop has to be harmless.
    m_server->stop();
    engine::SqlDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(m_dir / "master.sqlite", error)) << error;
    std::vector<engine::SqlRow> rows;
    ASSERT_TRUE(db.run("SELECT name, message, address FROM feedback", {}, error, &rows)) << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), tricky);
    EXPECT_EQ(std::get<std::string>(rows[0][1]), "Nice caves");
    // The address was not in the form; the server took it from the connection.
    EXPECT_EQ(std::get<std::string>(rows[0][2]), "127.0.0.1");
}

TEST_F(PostsTest, ContestTakesOnlyLevelsTheGameReads) {
    startServer();
    const std::string level = builtInLevel();
    ASSERT_FALSE(level.empty());
    // Only the level data varies between posts, so a refusal can be traced to it.
    const auto post = [&](const std::string& data) {
        return m_client->Post(
            std::string(CONTEST_PATH),
            httplib::Params{{"name", "Ann"}, {"eMail", "a@b"}, {"levelName", "Big"}, {"levelData", data}});
    };
    auto res = post(level);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "OK");
    // Empty text, plain words, a fragment with separators, and 204,800 digits. The last is large
    // but still answered with 400, not the 413 of an oversized body.
    for (const std::string& bad : {std::string(), std::string("hello world"), std::string("aA;0;1;x;y"),
                                   std::string(200 * 1024, '1')}) {
        res = post(bad);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        EXPECT_NE(res->body, "OK");
    }
    EXPECT_EQ(m_server->store().count("contest"), 1);
}

TEST_F(PostsTest, WrongMethodAndUnknownPath) {
    startServer();
    // A known path with the wrong method gives 405, which keeps it apart from the 404 of an
    // unknown path.
    EXPECT_EQ(m_client->Get(std::string(FEEDBACK_PATH))->status, 405);
    EXPECT_EQ(m_client->Get("/nothing")->status, 404);
}

}  // namespace
