/*
 * Drives a match setup through its network form and back: configureHost() fills the static match
 * data, the setup becomes an argument list, and the receiving call writes it into the same
 * statics. Host and client share one process here, so ResetStatics() stands between sending and
 * receiving; without it a receiver that did nothing would still pass. The first tests pin the
 * argument layout and the round trip, the parameterised ones damage a valid message in one way
 * each and expect a refusal without a change, and the last one takes values at the ends of the
 * ranges.
 */
#include "core/match_data_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "log_capture.h"
#include "match_data_fixture.h"

namespace {

using MD = scriptMatchData;
using testing::HasSubstr;

// A level string of about 200 KB, the size of a large generated level.
std::string bigLevelString() {
    std::string s;
    // The appended chunk is 25 bytes, so the loop runs 8192 times and stops at exactly 204800
    // bytes.
    while (s.size() < 200 * 1024) {
        s += "aA;1;2;3;-1602.080;0.000;";
    }
    return s;
}

// A host that set up three different slots and every setting away from its default.
void configureHost() {
    // The ids cover a built-in level (3), a home-made one (-2) and a generated one (-100). The
    // last two are refused without a level string, so slots 1 and 2 must have data below while
    // slot 0 may leave it empty.
    MD::sm_levels = {3, -2, -100};
    MD::sm_levelNames = {"DARK CAVES 1", "Höhle ✈ 洞窟", "PRESS USE TO CONFIGURE"};
    MD::sm_levelData = {"", "a0+;home;made", bigLevelString()};
    MD::sm_levelRotate180 = {false, true, true};
    MD::sm_matchName = "Ñandú's match — ünïcödé";
    MD::sm_scoreTarget = 17;
    MD::sm_maxPlayers = 7;
    MD::sm_pickUps = false;
    MD::sm_teams = true;
    MD::sm_ownBulletsCollideWithEachOthers = true;
    MD::sm_timeLimitM = 13;
}

TEST_F(MatchDataTest, MessageCarriesTheNineteenArgumentsInOrder) {
    configureHost();
    const engine::NetArgs args = ROVOD_MakeMatchDataArgs();
    // Slot i takes arguments 4*i to 4*i+3 as id, name, level bytes and rotate flag, and seven
    // match settings follow from 12 on: 3*4+7 = 19. The size is asserted first because the
    // indexing below would run past a shorter list.
    ASSERT_EQ(args.size(), MatchDataMessage::ARGUMENT_COUNT);
    EXPECT_EQ(std::get<int32_t>(args[0]), 3);
    EXPECT_EQ(std::get<std::string>(args[1]), "DARK CAVES 1");
    // An empty level string travels as one zero byte.
    EXPECT_EQ(std::get<engine::Bytes>(args[2]), engine::Bytes{0});
    EXPECT_EQ(std::get<bool>(args[3]), false);
    EXPECT_EQ(std::get<int32_t>(args[4]), -2);
    EXPECT_EQ(std::get<engine::Bytes>(args[6]).size(), std::string("a0+;home;made").size());
    EXPECT_EQ(std::get<bool>(args[7]), true);
    EXPECT_EQ(std::get<int32_t>(args[8]), -100);
    EXPECT_EQ(std::get<std::string>(args[12]), MD::sm_matchName);
    EXPECT_EQ(std::get<int32_t>(args[13]), 17);
    EXPECT_EQ(std::get<int32_t>(args[14]), 7);
    EXPECT_EQ(std::get<bool>(args[15]), false);
    EXPECT_EQ(std::get<bool>(args[16]), true);
    EXPECT_EQ(std::get<bool>(args[17]), true);
    EXPECT_EQ(std::get<int32_t>(args[18]), 13);
}

TEST_F(MatchDataTest, MessageRoundTripsOntoAClient) {
    configureHost();
    const MatchDataMessage sent = MatchDataMessage::FromMatchData();
    const engine::NetArgs args = sent.ToArgs();

    // The client: its own configuration and the players it was told of so far.
    MD::ResetStatics();
    MD::sm_levelGeneratorParameters = {"0;2;0;0;0;0", "", ""};
    // Level and clock start away from zero so that the checks after the receive can tell a reset
    // from an untouched value.
    MD::sm_level = 2;
    MD::sm_timeS = 55.0f;
    add("already here", "0");
    add("me", "1");
    ASSERT_TRUE(ROVOD_ReceiveMatchDataArgs(args));

    EXPECT_EQ(MatchDataMessage::FromMatchData(), sent);
    EXPECT_EQ(MD::sm_levelData[2].size(), bigLevelString().size());
    EXPECT_EQ(MD::sm_levelData[2], bigLevelString());
    EXPECT_EQ(MD::sm_levelNames[1], "Höhle ✈ 洞窟");
    // Started as a client: first level, clocks at zero, roster kept.
    EXPECT_EQ(MD::sm_level, 0);
    EXPECT_EQ(MD::sm_timeS, 0.0f);
    EXPECT_EQ(MD::sm_playerList.size(), 2u);
    // The generator configuration does not travel; the generated level string did.
    EXPECT_EQ(MD::sm_levelGeneratorParameters[0], "0;2;0;0;0;0");
}

TEST_F(MatchDataTest, LevelDataOfZeroOrOneByteReadAsEmpty) {
    // The single zero byte stands for an empty string in the message, and a lone 'a' is read the
    // same way. Two bytes are the shortest level string that survives.
    EXPECT_EQ(MatchDataMessage::BytesToLevelString({}), "");
    EXPECT_EQ(MatchDataMessage::BytesToLevelString({0}), "");
    EXPECT_EQ(MatchDataMessage::BytesToLevelString({'a'}), "");
    EXPECT_EQ(MatchDataMessage::BytesToLevelString({'a', '0'}), "a0");
    EXPECT_EQ(MatchDataMessage::LevelStringToBytes(""), engine::Bytes{0});
    // Bytes beyond ASCII come back as they went.
    const std::string odd = "a0;\xC3\xA9;\xFF";
    // The seven bytes include 0xFF, which cannot occur in UTF-8, so the conversion must copy bytes
    // and not treat them as text.
    EXPECT_EQ(MatchDataMessage::BytesToLevelString(MatchDataMessage::LevelStringToBytes(odd)), odd);
}

// A named way to damage a valid message. The logged text ties the refusal to this defect: a
// refusal that logs something else fails the test.
struct BrokenMessage {
    // Becomes the suffix of the test's name, so it must be unique and hold no spaces or
    // punctuation.
    const char* name;
    std::function<void(engine::NetArgs&)> breakIt;
    const char* logged;
};

class MatchDataRefusalTest : public MatchDataTest, public testing::WithParamInterface<BrokenMessage> {};

TEST_P(MatchDataRefusalTest, IsRefusedAndChangesNothing) {
    configureHost();
    engine::NetArgs args = ROVOD_MakeMatchDataArgs();
    GetParam().breakIt(args);

    // The client as it was before the message.
    MD::ResetStatics();
    MD::sm_levels = {1, 2, 0};
    MD::sm_matchName = "before";
    MD::sm_level = 1;
    MD::sm_timeS = 12.0f;
    add("A", "0");
    // Comparing two snapshots covers the nineteen values that travel. Level index, clock and
    // roster are not among them and get their own checks at the end.
    const MatchDataMessage before = MatchDataMessage::FromMatchData();

    LogCapture log;
    EXPECT_FALSE(MatchDataMessage::FromArgs(args).has_value());
    EXPECT_FALSE(ROVOD_ReceiveMatchDataArgs(args));
    const std::string lines = log.take();
    EXPECT_THAT(lines, HasSubstr("RPCMatchData(): refused"));
    EXPECT_THAT(lines, HasSubstr(GetParam().logged));

    EXPECT_EQ(MatchDataMessage::FromMatchData(), before);
    EXPECT_EQ(MD::sm_level, 1);
    EXPECT_EQ(MD::sm_timeS, 12.0f);
    EXPECT_EQ(MD::sm_playerList.size(), 1u);
}

// Indexes follow the layout of four arguments per slot: a[4] to a[7] are slot 1, a[10] is slot 2's
// level data. The type an argument holds counts as well as its value, so 3.0f is refused as a
// level id. Several range cases sit just outside the limits, such as -1 and 21 for the score
// target.
INSTANTIATE_TEST_SUITE_P(
    BrokenInputs, MatchDataRefusalTest,
    testing::Values(
        BrokenMessage{"Empty", [](engine::NetArgs& a) { a.clear(); }, "got 0"},
        BrokenMessage{"OneShort", [](engine::NetArgs& a) { a.pop_back(); }, "got 18"},
        BrokenMessage{"OneTooMany", [](engine::NetArgs& a) { a.emplace_back(int32_t{1}); }, "got 20"},
        BrokenMessage{"LevelIdAsText", [](engine::NetArgs& a) { a[0] = std::string("3"); },
                      "level ID of slot 0"},
        BrokenMessage{"LevelIdAsFloat", [](engine::NetArgs& a) { a[4] = 3.0f; }, "not an int"},
        BrokenMessage{"LevelNameAsBytes",
                      [](engine::NetArgs& a) {
                          a[5] = engine::Bytes{'x', 'y'};
                      },
                      "level name of slot 1"},
        BrokenMessage{"LevelDataAsText", [](engine::NetArgs& a) { a[6] = std::string("a0;x"); },
                      "not a byte array"},
        BrokenMessage{"RotateAsInt", [](engine::NetArgs& a) { a[11] = int32_t{1}; }, "rotate flag of slot 2"},
        BrokenMessage{"MatchNameAsInt", [](engine::NetArgs& a) { a[12] = int32_t{0}; }, "match name"},
        BrokenMessage{"TimeLimitAsBool", [](engine::NetArgs& a) { a[18] = true; }, "time limit"},
        BrokenMessage{
            "OversizedMatchName",
            [](engine::NetArgs& a) { a[12] = std::string(MatchDataMessage::MAX_TEXT_BYTES + 1, 'x'); },
            "text too long"},
        BrokenMessage{
            "OversizedLevelName",
            [](engine::NetArgs& a) { a[1] = std::string(MatchDataMessage::MAX_TEXT_BYTES + 1, 'x'); },
            "level name of slot 0"},
        BrokenMessage{"OversizedLevelData",
                      [](engine::NetArgs& a) {
                          a[10] = engine::Bytes(MatchDataMessage::MAX_LEVEL_DATA_BYTES + 1, 'a');
                      },
                      "level data too long"},
        BrokenMessage{"ZeroByteInsideLevelData",
                      [](engine::NetArgs& a) {
                          // A lone zero byte reads as an empty level string; inside longer data,
                          // here at index 2 of four, it is refused.
                          a[6] = engine::Bytes{'a', '0', 0, ';'};
                      },
                      "zero byte"},
        BrokenMessage{"LevelIdNamesNoLevel", [](engine::NetArgs& a) { a[0] = int32_t{10}; },
                      "names no level: 10"},
        BrokenMessage{"LevelIdPastTheBonus", [](engine::NetArgs& a) { a[0] = int32_t{101}; },
                      "names no level"},
        BrokenMessage{"LevelIdBetweenHomeMadeAndGenerator", [](engine::NetArgs& a) { a[4] = int32_t{-50}; },
                      "names no level: -50"},
        BrokenMessage{"HomeMadeLevelWithoutData", [](engine::NetArgs& a) { a[6] = engine::Bytes{0}; },
                      "level data of slot 1: missing"},
        BrokenMessage{"GeneratedLevelWithoutData", [](engine::NetArgs& a) { a[10] = engine::Bytes{}; },
                      "level data of slot 2: missing"},
        BrokenMessage{"NegativeScoreTarget", [](engine::NetArgs& a) { a[13] = int32_t{-1}; }, "score target"},
        BrokenMessage{"ScoreTargetTooHigh", [](engine::NetArgs& a) { a[13] = int32_t{21}; },
                      "out of range: 21"},
        BrokenMessage{"PlayerLimitOfOne", [](engine::NetArgs& a) { a[14] = int32_t{1}; }, "player limit"},
        BrokenMessage{"PlayerLimitHuge", [](engine::NetArgs& a) { a[14] = int32_t{INT32_MAX}; },
                      "player limit"},
        BrokenMessage{"NegativeTimeLimit", [](engine::NetArgs& a) { a[18] = int32_t{-5}; }, "time limit"},
        BrokenMessage{"TimeLimitTooLong", [](engine::NetArgs& a) { a[18] = int32_t{21}; }, "time limit"}),
    [](const testing::TestParamInfo<BrokenMessage>& info) { return std::string(info.param.name); });

TEST_F(MatchDataTest, MessageWithEmptySlotsOrRangeEndsIsTaken) {
    // An empty slot, the last built-in level and the bonus level. None of them is home-made or
    // generated, so they need no level string of their own.
    MD::sm_levels = {0, 9, 100};
    MD::sm_scoreTarget = 0;
    MD::sm_timeLimitM = 20;
    MD::sm_maxPlayers = 2;
    // Exactly the maximum length is taken; the refusal cases use one byte more.
    MD::sm_matchName = std::string(MatchDataMessage::MAX_TEXT_BYTES, 'x');
    const engine::NetArgs args = ROVOD_MakeMatchDataArgs();
    MD::ResetStatics();
    ASSERT_TRUE(ROVOD_ReceiveMatchDataArgs(args));
    EXPECT_EQ(MD::sm_levels, (MD::Slots<int>{0, 9, 100}));
    // Slot 0 holds 0, so the client starts at slot 1, the first filled one.
    EXPECT_EQ(MD::sm_level, 1);
    EXPECT_EQ(MD::sm_timeLimitM, 20);
}

}  // namespace
