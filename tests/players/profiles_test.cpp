// Player profiles: defaults and clearing, statistics, identities of every player number, the
// level catalogue and the level data a host sends.
#include <vector>

#include "engine/core/random.h"
#include "engine/render/color_markup.h"
#include "players/player_text.h"
#include "players_fixture.h"

namespace players_test {
namespace {

using Profiles = scriptPlayerProfiles;

// One generator with a fixed seed supplies all 200 names, so a failure comes back on the next run
// and the loop samples many numbers instead of a single lucky one.
TEST_F(PlayersTest, InitProfilesNamesOnlyProfileZeroWithANumberUpTo9999) {
    engine::Random random(42);
    for (int run = 0; run < 200; ++run) {
        Profiles::InitProfiles(&random);
        const std::string& name = Profiles::sm_names[0];
        ASSERT_TRUE(name.starts_with("PLAYER ")) << name;
        // "PLAYER " is seven characters long, so the text from index 7 on is the number. std::stoi
        // throws when that text does not start with a number, which also fails the test.
        const int n = std::stoi(name.substr(7));
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 9999);
        // Printing the parsed number again catches what std::stoi accepts silently: "0042" parses
        // as 42 but prints as "42", and trailing text would differ as well.
        ASSERT_EQ(name.substr(7), std::to_string(n));  // no leading zeros
    }
    for (size_t p = 1; p < Profiles::MAX_PROFILES; ++p) {
        EXPECT_TRUE(Profiles::IsFreeProfile(static_cast<int>(p)));
    }
}

TEST_F(PlayersTest, ClearingAProfileResetsEverythingButTheMatchInProgress) {
    Profiles::EnsureInitialised();
    // Every value set from here on differs from the default expected below, so an assertion cannot
    // pass merely because a field was never touched.
    Profiles::sm_kills[0] = 5;
    Profiles::sm_deaths[0] = 6;
    Profiles::sm_suicides[0] = 7;
    Profiles::sm_matchesPlayed[0] = 8;
    Profiles::sm_playTimeS[0] = 99.0f;
    Profiles::sm_colors[0] = {1.0f, 0.0f, 0.0f};
    Profiles::sm_handedness[0] = Profiles::Handedness::Left;
    Profiles::sm_showInFlightHUD[0] = false;
    Profiles::SetGun1(0, 7);
    Profiles::SetGun2(0, 8);
    Profiles::SetRocketShipType(0, 3);
    Profiles::sm_accumGunFired[0][3] = 12;
    // This shot goes to the match counter, not to the accumulated one set on the line above. It is
    // the part of the profile that has to survive the clearing.
    Profiles::RecordGunshot(0, 4);

    // Passing true clears the name along with the rest; the call with false at the end of the test
    // shows the name being kept.
    Profiles::InitializeProfile(0, true);
    EXPECT_TRUE(Profiles::sm_names[0].empty());  // the random default is not given again
    EXPECT_EQ(Profiles::sm_kills[0] + Profiles::sm_deaths[0] + Profiles::sm_suicides[0] +
                  Profiles::sm_matchesPlayed[0],
              0);
    EXPECT_EQ(Profiles::sm_playTimeS[0], 0.0f);
    EXPECT_EQ(Profiles::sm_colors[0], engine::Color(1, 1, 1, 1));
    EXPECT_EQ(Profiles::sm_handedness[0], Profiles::Handedness::Right);
    EXPECT_TRUE(Profiles::sm_showInFlightHUD[0]);
    EXPECT_EQ(Profiles::sm_currentGun1[0], 1);
    EXPECT_EQ(Profiles::sm_currentGun2[0], 0);
    EXPECT_EQ(Profiles::sm_currentRocketShipType[0], 1);
    EXPECT_EQ(Profiles::sm_accumGunFired[0][3], 0);
    // Still the single shot of gun 4 recorded before the clearing, while the accumulated count for
    // gun 3 went from 12 back to 0.
    EXPECT_EQ(Profiles::sm_matchGunFired[0][4], 1);

    Profiles::sm_names[1] = "Keep";
    Profiles::InitializeProfile(1, false);
    EXPECT_EQ(Profiles::sm_names[1], "Keep");
}

TEST_F(PlayersTest, UsageTimesCountBothSlotsAndAccumulateOnce) {
    Profiles::ResetUsageTimes();
    // Each slot earns the frame time on its own, so gun 5 in both slots gains 2 x 0.02 = 0.04 s in
    // this one call. Ship 3 gains 0.02 s here and 0.02 s in the next call.
    Profiles::RecordUsageTimes(2, 5, 5, 3, 0.02f);  // the same gun in both slots
    Profiles::RecordUsageTimes(2, 0, 6, 3, 0.02f);
    Profiles::RecordUsageTimes(2, -1, 14, 4, 0.02f);  // no such guns or ship: ignored
    Profiles::RecordGunshot(2, 6);
    Profiles::RecordGunshot(2, 6);
    // Gun 14 lies just past the last gun, so this shot must be dropped without touching memory
    // beyond the counters.
    Profiles::RecordGunshot(2, 14);
    EXPECT_FLOAT_EQ(Profiles::sm_matchGunWieldTimeS[2][5], 0.04f);
    EXPECT_FLOAT_EQ(Profiles::sm_matchGunWieldTimeS[2][6], 0.02f);
    EXPECT_FLOAT_EQ(Profiles::sm_matchRocketShipUsageTimeS[2][3], 0.04f);
    EXPECT_EQ(Profiles::sm_matchGunFired[2][6], 2);

    Profiles::sm_accumGunFired[2][6] = 10;
    // Adds the match counters onto the lifetime ones: 10 shots already there plus 2 from the match
    // give 12.
    Profiles::AccumulateUsageTimes();
    EXPECT_EQ(Profiles::sm_accumGunFired[2][6], 12);
    EXPECT_FLOAT_EQ(Profiles::sm_accumGunWieldTimeS[2][5], 0.04f);
    // Resetting clears the match counters only. The lifetime total stays at 12, so accumulating
    // has to come before the reset or the match would be lost.
    Profiles::ResetUsageTimes();
    EXPECT_EQ(Profiles::sm_matchGunFired[2][6], 0);
    EXPECT_EQ(Profiles::sm_accumGunFired[2][6], 12);
}

TEST_F(PlayersTest, MatchResultsAddUpAndScoreIsKillsMinusSuicides) {
    // The arguments after the player number are deaths, suicides, kills and seconds, as the totals
    // show: 4 + 1 = 5, 2 + 1 = 3, 9 + 1 = 10 and 120 + 30 = 150. The score is then 10 - 3 = 7.
    Profiles::AddMatchResults(3, 4, 2, 9, 120.0f);
    Profiles::AddMatchResults(3, 1, 1, 1, 30.0f);
    EXPECT_EQ(Profiles::GetPlayerScore(3), 7);
    int d = 0, s = 0, k = 0, color = 0;
    float t = 0.0f;
    Profiles::GetPlayerDSKPC(3, d, s, k, t, color);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(k, 10);
    EXPECT_FLOAT_EQ(t, 150.0f);
    EXPECT_EQ(color, 0xFFFFFF);
    // Each call counts as one match, whatever the figures in it.
    EXPECT_EQ(Profiles::sm_matchesPlayed[3], 2);
}

TEST_F(PlayersTest, AiPilotsAndNumbersThatAreNotProfilesChangeNoStatistic) {
    Profiles::EnsureInitialised();
    const std::vector<std::string> before = {Profiles::sm_names.begin(), Profiles::sm_names.end()};
    // Includes both edges of the profile range (-1 and 5), the numbers of the AI pilots (11 to 14)
    // and one far outside.
    for (const int id : {-1, 5, 10, 11, 12, 13, 14, 99}) {
        SCOPED_TRACE(id);
        Profiles::AddMatchResults(id, 1, 1, 1, 1.0f);
        Profiles::RecordUsageTimes(id, 0, 1, 0, 1.0f);
        Profiles::RecordGunshot(id, 0);
        Profiles::SetGun1(id, 3);
        EXPECT_EQ(Profiles::GetPlayerScore(id), 0);
        // The outputs start at 1 so that the zero sum below proves the call writes them even for a
        // number without a profile, rather than leaving them as they were.
        int d = 1, s = 1, k = 1, color = 0;
        float t = 1.0f;
        Profiles::GetPlayerDSKPC(id, d, s, k, t, color);
        EXPECT_EQ(d + s + k, 0);
        EXPECT_EQ(color, Profiles::GetPlayerColor(id));
    }
    // Looks at the real profiles afterwards, in case a refused number was redirected to one of
    // them. It reads gun 0 and the first gun slot because those are what the loop tried to change.
    for (size_t p = 0; p < Profiles::MAX_PROFILES; ++p) {
        EXPECT_EQ(Profiles::sm_matchesPlayed[p], 0);
        EXPECT_EQ(Profiles::sm_matchGunFired[p][0], 0);
        EXPECT_EQ(Profiles::sm_currentGun1[p], Profiles::DEFAULT_GUN1);
    }
}

TEST_F(PlayersTest, EveryPlayerNumberHasANameAndAColour) {
    Profiles::EnsureInitialised();
    Profiles::sm_names[4] = "Zed";
    // Components become bytes by truncation: 0.5 x 255 = 127.5 gives 0x7F, so the expected colour
    // is 0x7FFF00 and not 0x80FF00.
    Profiles::sm_colors[4] = {0.5f, 1.0f, 0.0f};
    struct Case {
        int id;
        const char* name;
        int color;
    };
    // Covers a profile, the AI pilots with names of their own, the shared "CPU" name for 14 and
    // far above, and numbers that belong to nobody, which get an empty name and white.
    const Case cases[] = {
        {4, "Zed", 0x7FFF00},       {11, "Boomer", 0xFF0000}, {12, "MEGA BLASTER", 0x00DFFF},
        {13, "Videoman", 0xC700FF}, {14, "CPU", 0xFFFFFF},    {250, "CPU", 0xFFFFFF},
        {-1, "", 0xFFFFFF},         {7, "", 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Profiles::GetPlayerName(c.id), c.name);
        EXPECT_EQ(Profiles::GetPlayerColor(c.id), c.color);
    }
}

TEST_F(PlayersTest, ValidProfilesListNamedOnesOrTheEmptyEntry) {
    Profiles::EnsureInitialised();
    // Initialising gives profile 0 a name, so it has to be cleared to reach the state where no
    // profile is named. The list then holds one placeholder with id 0, without colour markup
    // although it was asked for.
    Profiles::sm_names[0].clear();
    std::vector<std::string> names;
    std::vector<int> ids;
    Profiles::GetValidProfiles(names, ids, true);
    EXPECT_EQ(names, std::vector<std::string>{"*EMPTY*"});
    EXPECT_EQ(ids, std::vector<int>{0});

    Profiles::sm_names[0] = "Ann";
    Profiles::sm_names[2] = "Bo";
    Profiles::sm_colors[2] = {1.0f, 0.0f, 0.0f};
    // The same vectors are passed again, so the call must replace their contents. Ids are profile
    // numbers, not list positions: "Bo" is second in the list but has id 2.
    Profiles::GetValidProfiles(names, ids, true);
    EXPECT_EQ(names, (std::vector<std::string>{"[FFFFFF]Ann[-]", "[FF0000]Bo[-]"}));
    EXPECT_EQ(ids, (std::vector<int>{0, 2}));
    Profiles::GetValidProfiles(names, ids, false);
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bo"}));
}

TEST_F(PlayersTest, MarkupTypedIntoANameShowsAsTypedInTheColouredList) {
    Profiles::EnsureInitialised();
    // Holds a complete colour tag, two closing tags and a lone "[" at the end, which could
    // otherwise join up with the closing tag that the list appends.
    const std::string typed = "[00FF00]x[-]y[-][";
    Profiles::sm_names[0] = typed;
    Profiles::sm_colors[0] = {1.0f, 0.0f, 0.0f};
    std::vector<std::string> names;
    std::vector<int> ids;
    Profiles::GetValidProfiles(names, ids, true);
    std::vector<engine::TextRun> runs;
    engine::parseColorMarkup(names[0], {1, 1, 1, 1}, runs);
    // One run, all of it in the profile's colour, reading as typed once the invisible
    // separators are dropped.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].color, engine::Color(1, 0, 0, 1));
    std::string shown = runs[0].text;
    // The three bytes are the UTF-8 form of the zero-width space U+200B, hence the erase of 3. The
    // search restarts after every removal until none is left.
    for (size_t at; (at = shown.find("\xE2\x80\x8B")) != std::string::npos;) {
        shown.erase(at, 3);
    }
    EXPECT_EQ(shown, typed);
}

TEST_F(PlayersTest, ProfileNamesAndAveragesAsTheScreenShowsThem) {
    EXPECT_EQ(ProfileNameForDisplay(""), "[EMPTY]");
    // Each caret is replaced by a dash, including one at the end.
    EXPECT_EQ(ProfileNameForDisplay("a^b^"), "a-b-");
    // With a count of zero the whole time is shown, so there is no division by zero; with 4 it is
    // 600 / 4 = 150.
    EXPECT_EQ(AverageLifeTimeText(600.0f, 0), "600 s");
    EXPECT_EQ(AverageLifeTimeText(600.0f, 4), "150 s");
    EXPECT_EQ(AverageLifeTimeText(10.0f, 4), "3 s");  // 2.5 rounds away from zero
    EXPECT_EQ(AverageLifeTimeText(std::numeric_limits<float>::quiet_NaN(), 1), "0 s");
}

TEST_F(PlayersTest, LevelCatalogueListsHomeMadeLevelsOnlyWithStringAndName) {
    std::vector<std::string> categories;
    std::vector<std::vector<scriptLevel>> levels;
    // The two vectors run in parallel: levels[i] holds the entries of categories[i].
    Profiles::GetAllLevels(categories, levels);
    EXPECT_EQ(categories, (std::vector<std::string>{"BUILT-IN", "GENERATOR", "BONUS"}));
    ASSERT_EQ(levels.size(), 3u);
    ASSERT_EQ(levels[0].size(), 9u);
    EXPECT_EQ(levels[0][0], (scriptLevel{"PRACTICE COURSE;  /  1-2P", 1}));
    // Built-in levels are numbered from 1, so the ninth entry, at index 8, has id 9.
    EXPECT_EQ(levels[0][8].m_iD, 9);
    EXPECT_EQ(levels[1][0].m_iD, -100);
    EXPECT_EQ(levels[2], (std::vector<scriptLevel>{{"METEOR'S DEN;  /  2-8P", 100}}));

    Profiles::sm_levels[1] = "level";  // no name: not listed
    Profiles::sm_levelNames[2] = "name only";
    Profiles::sm_levels[4] = "level";
    Profiles::sm_levelNames[4] = "My;cave;x";
    Profiles::GetAllLevels(categories, levels);
    // The new category appears in second place and moves the later ones along, so a category index
    // is not stable between calls.
    EXPECT_EQ(categories, (std::vector<std::string>{"BUILT-IN", "HOME MADE", "GENERATOR", "BONUS"}));
    ASSERT_EQ(levels[1].size(), 1u);
    // A home-made level in slot s has id -(s + 1), which keeps slot 0 apart from id 0: slot 4
    // gives -5.
    EXPECT_EQ(levels[1][0].m_iD, -5);
    // The typed ";" survives both name rules of the lists.
    const std::string listed = levels[1][0].m_name;
    EXPECT_EQ(Profiles::GetCleanLevelName(listed, true), listed);
    EXPECT_EQ(Profiles::GetCleanLevelName(listed, false), HomeMadeLevelNameForList("My;cave;x"));
    EXPECT_EQ(Profiles::GetNonExistingLevel(), (scriptLevel{"---", 0}));
}

TEST_F(PlayersTest, LevelDataForDistribution) {
    Profiles::EnsureInitialised();
    Profiles::sm_levels[0] = "slot zero";
    Profiles::sm_levels[9] = "slot nine";
    struct Case {
        int id;
        const char* config;
        // An empty string means success with no level text to send, while nullopt means refusal.
        // The two must not be merged.
        std::optional<std::string> data;
        const char* errorWord;
    };
    // Negative ids map back to slots, so -1 reads slot 0 and -10 reads slot 9, while -2 meets the
    // empty slot 1. Ids -100 and -101 parse the configuration text instead, failing here on the
    // number of fields, a letter and the size 7.
    const Case cases[] = {
        {0, "", std::string(), ""},
        {1, "", std::string(), ""},
        {9, "", std::string(), ""},
        {100, "", std::string(), ""},
        {-1, "", std::string("slot zero"), ""},
        {-10, "", std::string("slot nine"), ""},
        {-2, "", std::nullopt, "holds no level"},
        {-50, "", std::nullopt, "names no level"},  // not slot 9
        {50, "", std::nullopt, "names no level"},
        {-100, "1;2;0", std::nullopt, "six"},
        {-101, "1;2;x;1;1;0", std::nullopt, "whole number"},
        {-100, "7;2;0;1;1;0", std::nullopt, "size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.config);
        std::string error;
        EXPECT_EQ(Profiles::GetLevelDataForDistribution(c.id, c.config, error), c.data);
        // Searching for an empty word succeeds at position 0, so this line says nothing about the
        // successful cases; the next one requires their error to be empty.
        EXPECT_NE(error.find(c.errorWord), std::string::npos) << error;
        EXPECT_EQ(error.empty(), c.data.has_value());
    }
}

TEST_F(PlayersTest, GeneratorConfigurationsAreExactlySixIntegers) {
    std::string error;
    // The fourth field shows that negative numbers are accepted by the parser.
    const auto p = Profiles::ParseGeneratorParameters("2;4;3;-1;0;5", error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->size, 2);
    EXPECT_EQ(p->playersN, 4);
    EXPECT_EQ(p->theme, 3);
    EXPECT_EQ(p->gunTurrets, -1);
    EXPECT_EQ(p->ufos, 5);
    // In order: nothing, five fields, seven fields, a trailing separator, a space inside, a letter
    // after a number, and a number too large for a 32-bit int.
    for (const char* bad : {"", "1;2;3;4;5", "1;2;3;4;5;6;7", "1;2;3;4;5;", "1; 2;3;4;5;6", "1;2;3;4;5;6x",
                            "99999999999;2;3;4;5;6"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Profiles::ParseGeneratorParameters(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace players_test
