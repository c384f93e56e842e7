/*
 * Checks the text a host publishes about its match and the decision whether a player may join on
 * the strength of it. The comment is five fields joined by '^': name with a number, country,
 * country filter, OS, OS filter. The first tests build such comments and take the name back out,
 * and the parameterised ones feed comments and our own options to the filter, comparing both the
 * verdict and the logged reason.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/script_host_comment.h"
#include "log_capture.h"

namespace {

using HC = scriptHostComment;
using testing::HasSubstr;

TEST(HostCommentTest, BuildsFiveFieldsInOrder) {
    const std::string c = HC::ROVOD_MakeHostComment({"PLAYER 42", 17, "FI", true, "ANDROID", false});
    EXPECT_EQ(c, "PLAYER 42 (17)^FI^Y^ANDROID^N");
    EXPECT_EQ(HC::ROVOD_GetCleanPlayerName(c), "PLAYER 42 (17)");
    // An empty country still keeps its place between two separators, so the later fields do not
    // shift. Negative numbers and non-ASCII names pass through unchanged.
    EXPECT_EQ(HC::ROVOD_MakeHostComment({"Zoë", -3, "", false, "OUYA", true}), "Zoë (-3)^^N^OUYA^Y");
}

// Each of '^', ';', ':' and ',' in a name becomes an underscore, which keeps the field count at
// five.
TEST(HostCommentTest, SeparatorTypedIntoANameCannotShiftTheFields) {
    const std::string c = HC::ROVOD_MakeHostComment({"a^Y;b:c,d", 0, "US", true, "ANDROID", true});
    EXPECT_EQ(HC::SplitFields(c).size(), HC::FIELD_COUNT);
    EXPECT_EQ(c.find_first_of(";:,"), std::string::npos);
    EXPECT_EQ(HC::ROVOD_GetCleanPlayerName(c), "a_Y_b_c_d (0)");
    // The host's country filter is on, so this passes only if US is still read from the country
    // field. A shifted comment would offer "Y" there instead.
    EXPECT_TRUE(HC::ROVOD_AreMatchFilterOptionsOk(c, {"US", "ANDROID", false, false}));
}

TEST(HostCommentTest, CleanNameOfAnOddComment) {
    // The clean name is whatever precedes the first '^': the whole text if there is none, and
    // nothing if the separator comes first.
    EXPECT_EQ(HC::ROVOD_GetCleanPlayerName(""), "");
    EXPECT_EQ(HC::ROVOD_GetCleanPlayerName("no separators"), "no separators");
    EXPECT_EQ(HC::ROVOD_GetCleanPlayerName("^FI^N^ANDROID^N"), "");
}

// The members of ours are our country, our OS, and then whether we insist on the same country and
// the same OS.
struct FilterCase {
    const char* name;
    const char* comment;
    MatchFilterOptions ours;
    bool ok;
    const char* logged;  // empty: no line
};

class HostFilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(HostFilterTest, DecidesAndExplains) {
    const FilterCase& c = GetParam();
    // Has to exist before the call, since its constructor switches logging on and starts the
    // capture.
    LogCapture log;
    EXPECT_EQ(HC::ROVOD_AreMatchFilterOptionsOk(c.comment, c.ours), c.ok);
    const std::string lines = log.take();
    if (std::string(c.logged).empty()) {
        EXPECT_EQ(lines, "");
    } else {
        // The whole output is compared, so a refusal must log exactly one reason even when several
        // apply.
        EXPECT_EQ(lines, std::string(c.logged) + "\n");
    }
}

// The rows also fix the order of the checks: field count, then the host's country and OS filters,
// then ours. In the logged reasons the value after m is ours and the one after s is the host's.
INSTANTIATE_TEST_SUITE_P(
    Comments, HostFilterTest,
    testing::Values(
        // Host filters off, ours off: anyone joins anyone.
        FilterCase{"OpenHostOpenClient", "Ann (3)^FI^N^ANDROID^N", {"US", "LINUX", false, false}, true, ""},
        FilterCase{"MoreThanFiveFieldsUseTheFirstFive",
                   "Ann (3)^FI^N^ANDROID^N^extra",
                   {"US", "LINUX", false, false},
                   true,
                   ""},
        FilterCase{"FourFields",
                   "Ann (3)^FI^N^ANDROID",
                   {"FI", "ANDROID", false, false},
                   false,
                   "MALFORMED MATCH DATA PACKET"},
        FilterCase{"Empty", "", {"FI", "ANDROID", false, false}, false, "MALFORMED MATCH DATA PACKET"},
        FilterCase{"HostWantsItsCountry",
                   "Ann (3)^FI^Y^ANDROID^N",
                   {"US", "ANDROID", false, false},
                   false,
                   "SERVER DOESN'T ALLOW US - CC - mUS sFI"},
        FilterCase{"HostWantsItsCountrySameCountry",
                   "Ann (3)^FI^Y^ANDROID^N",
                   {"FI", "LINUX", false, false},
                   true,
                   ""},
        FilterCase{"HostWantsItsOs",
                   "Ann (3)^FI^N^OUYA^Y",
                   {"FI", "ANDROID", false, false},
                   false,
                   "SERVER DOESN'T ALLOW US - OS - mANDROID sOUYA"},
        // The host's country filter is tested before its OS filter.
        FilterCase{"HostWantsBothCountryFirst",
                   "Ann (3)^FI^Y^OUYA^Y",
                   {"US", "ANDROID", false, false},
                   false,
                   "SERVER DOESN'T ALLOW US - CC - mUS sFI"},
        FilterCase{"WeWantOurCountry",
                   "Ann (3)^FI^N^ANDROID^N",
                   {"US", "ANDROID", true, false},
                   false,
                   "WE DON'T ALLOW SERVER - CC - mUS sFI"},
        FilterCase{"WeWantOurOs",
                   "Ann (3)^FI^N^ANDROID^N",
                   {"FI", "LINUX", false, true},
                   false,
                   "WE DON'T ALLOW SERVER - OS - mLINUX sANDROID"},
        // The host's refusal is reported before ours.
        FilterCase{"BothRefuse",
                   "Ann (3)^FI^N^OUYA^Y",
                   {"US", "ANDROID", true, true},
                   false,
                   "SERVER DOESN'T ALLOW US - OS - mANDROID sOUYA"},
        FilterCase{"AllFiltersOnAllMatch", "Ann (3)^FI^Y^ANDROID^Y", {"FI", "ANDROID", true, true}, true, ""},
        // Only an upper-case "Y" switches a host filter on.
        FilterCase{"LowerCaseYIsNo", "Ann (3)^FI^y^ANDROID^y", {"US", "LINUX", false, false}, true, ""}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

}  // namespace
