// The list answer: the reader's edge cases and the writer that cannot shift fields.
#include "net/server_list_answer.h"

#include <gtest/gtest.h>

namespace {

// One answer text and what the reader must make of it. When ok is false, the country and the names
// are expected to be empty.
struct AnswerCase {
    const char* name;
    const char* text;
    bool ok;
    const char* country;
    std::vector<std::string> screenNames;
};

class ServerListAnswerRead : public testing::TestWithParam<AnswerCase> {};

TEST_P(ServerListAnswerRead, Reads) {
    const AnswerCase& c = GetParam();
    const ServerListAnswer a = ReadServerListAnswer(c.text);
    EXPECT_EQ(a.ok, c.ok);
    EXPECT_EQ(a.countryCode, c.country);
    std::vector<std::string> names;
    // Only the names and their order are compared here; the other fields of an entry are checked
    // in FieldsOfAnEntry.
    for (const auto& s : a.servers)
        names.push_back(s.m_screenName);
    EXPECT_EQ(names, c.screenNames);
}

// The two kinds of bad entry differ. One with fewer than five fields is skipped and reading goes
// on, so B is still found; one with a bad port ends the reading, so C is lost while A is kept. A
// port must be a number to its last character: "2y" fails.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerListAnswerRead,
    testing::Values(
        AnswerCase{"CountryAndBangOnly", "FI!", true, "FI", {}},
        AnswerCase{"SixFieldsTakeFive", "US!A:1.2.3.4:23466:1.2.3.4:50005:extra", true, "US", {"A"}},
        AnswerCase{
            "FourFieldsSkipped", "US!A:1.2.3.4:23466:1.2.3.4,B:5.6.7.8:1:5.6.7.8:2", true, "US", {"B"}},
        AnswerCase{"BadPortStops", "DE!A:h:1:h:2,B:h:x:h:2,C:h:3:h:4", true, "DE", {"A"}},
        AnswerCase{"BadFacilitatorPortStops", "DE!A:h:1:h:2y", true, "DE", {}},
        AnswerCase{"NoBangIsAFailure", "<html>Service unavailable</html>", false, "", {}},
        AnswerCase{"EmptyIsAFailure", "", false, "", {}},
        AnswerCase{"OnlyTheFirstBangSplits", "00!A!x:h:1:h:2", true, "00", {"A!x"}},
        AnswerCase{"EmptyEntriesSkipped", "SE!,,A:h:1:h:2,", true, "SE", {"A"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two addresses and ports differ, so a mix-up between the match server and the facilitator
// would show.
TEST(ServerListAnswer, FieldsOfAnEntry) {
    const ServerListAnswer a = ReadServerListAnswer("FI!Home:10.0.0.1:23466:10.0.0.2:50005");
    ASSERT_EQ(a.servers.size(), 1u);
    EXPECT_EQ(a.servers[0].m_mmsIP, "10.0.0.1");
    EXPECT_EQ(a.servers[0].m_mmsPort, 23466);
    EXPECT_EQ(a.servers[0].m_natFacilitatorIP, "10.0.0.2");
    EXPECT_EQ(a.servers[0].m_natFacilitatorPort, 50005);
    EXPECT_EQ(MatchMakingServerText(a.servers[0]), "ip - 10.0.0.1:23466, natIp - 10.0.0.2:50005");
}

// The colon, comma, caret and semicolon in a name each become an underscore, while the apostrophe
// and spaces stay. Left alone, the comma would split the entry and the colon would move the ports
// along. The second entry's port shows that nothing shifted.
TEST(ServerListAnswer, WriterKeepsNamesFromShiftingFields) {
    const std::vector<scriptMatchMakingServer> servers = {
        {"Ann's: best, ^only;", "127.0.0.1", 1, "127.0.0.1", 2}, {"Plain", "h", 3, "h", 4}};
    const std::string text = WriteServerListAnswer("FI", servers);
    const ServerListAnswer back = ReadServerListAnswer(text);
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.servers.size(), 2u);
    EXPECT_EQ(back.servers[0].m_screenName, "Ann's_ best_ _only_");
    EXPECT_EQ(back.servers[1].m_mmsPort, 3);
}

}  // namespace
