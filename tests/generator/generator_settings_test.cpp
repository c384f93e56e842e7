// The settings text, the level name, and how bad settings are refused.
#include <gtest/gtest.h>

#include <string>

#include "generator/generate_level.h"
#include "generator/script_generator_settings.h"

namespace {

using S = scriptGeneratorSettings;

TEST(GeneratorSettings, SettingsTextHoldsTheSixChoicesInOrder) {
    // A large dark cave for 4 players, a few gun turrets, no rocket turrets, some U.F.O.s.
    EXPECT_EQ(S::GetSettingsAsString(S::SIZE_LARGE, 4, S::THEME_DARK_CAVE, S::AMOUNT_A_FEW, S::AMOUNT_NONE,
                                     S::AMOUNT_SOME),
              "2;4;2;1;0;2");
    // Writing the text does not check ranges: 12 players are written as they are, though
    // generating a level refuses even 9.
    EXPECT_EQ(S::GetSettingsAsString(0, 12, 3, 3, 3, 3), "0;12;3;3;3;3");
    std::string error;
    // Neighbouring choices differ in value (1, 5, 3, 2, 1, 3), so two fields swapped on the way
    // there or back would be noticed.
    const auto back = ParseGeneratorChoices(S::GetSettingsAsString(1, 5, 3, 2, 1, 3), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->size, 1);
    EXPECT_EQ(back->playersN, 5);
    EXPECT_EQ(back->theme, 3);
    EXPECT_EQ(back->gunTurrets, 2);
    EXPECT_EQ(back->rocketTurrets, 1);
    EXPECT_EQ(back->ufos, 3);
}

// Above two players the name shows a span from 2, so 4 becomes "2-4P", while 1 and 2 stand alone
// as "1P" and "2P".
TEST(GeneratorSettings, LevelNameShowsThemeSizeAndPlayers) {
    const struct {
        int size, players, theme;
        const char* name;
    } cases[] = {
        {2, 4, S::THEME_DARK_CAVE, "DARK CAVE / L;  /  2-4P"},
        {0, 2, S::THEME_ALIEN_WORLD, "ALIEN WORLD / S;  /  2P"},
        {1, 3, S::THEME_TOY_LAND, "TOY LAND / M;  /  2-3P"},
        {1, 8, S::THEME_DEEP_SPACE, "DEEP SPACE / M;  /  2-8P"},
        {5, 2, 4, ";  /  2P"},  // unknown size and theme leave their parts out
        {-1, 1, -1, ";  /  1P"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::GetLevelName(c.size, c.players, c.theme), c.name);
    }
}

TEST(GeneratorSettings, MalformedTextIsRefused) {
    // In order: nothing at all, a field too few, one too many, a trailing separator, a space, a
    // letter, a plus sign, a number too big for an int, and separators without numbers.
    for (const char* bad : {"", "2;4;2;1;0", "2;4;2;1;0;2;7", "2;4;2;1;0;", "2; 4;2;1;0;2", "2;4;x;1;0;2",
                            "+2;4;2;1;0;2", "99999999999;4;2;1;0;2", ";;;;;"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(ParseGeneratorChoices(bad, error));
        EXPECT_FALSE(error.empty());
        // The same text through the generator must end in an error with no level, not in a level
        // made from default choices.
        const GeneratedLevel level = GenerateLevelFromText(bad, 1);
        EXPECT_FALSE(level.ok);
        EXPECT_TRUE(level.level.empty());
        EXPECT_FALSE(level.error.empty());
    }
}

// Choices outside their ranges would make grids without cells or amounts without a count:
// they are refused at once instead of being tried again and again.
TEST(GeneratorSettings, ChoicesOutOfRangeAreRefusedWithTheirName) {
    // The rows lie one step outside the limits: sizes run from 0 to 2, players from 1 to 8, themes
    // and amounts from 0 to 3. For the amounts, each of the three enemy kinds has to be named on
    // its own.
    const struct {
        const char* settings;
        const char* word;
    } cases[] = {
        {"3;2;0;0;0;0", "size"},         {"-1;2;0;0;0;0", "size"},          {"2;0;0;0;0;0", "player count"},
        {"2;9;0;0;0;0", "player count"}, {"2;2;4;0;0;0", "theme"},          {"2;2;-1;0;0;0", "theme"},
        {"2;2;0;4;0;0", "gun turret"},   {"2;2;0;0;-1;0", "rocket turret"}, {"2;2;0;0;0;4", "UFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        const GeneratedLevel level = GenerateLevelFromText(c.settings);
        EXPECT_FALSE(level.ok);
        EXPECT_TRUE(level.level.empty());
        EXPECT_NE(level.error.find(c.word), std::string::npos) << level.error;
    }
}

// The lowest and the highest value of each choice, then a mix from in between.
TEST(GeneratorSettings, EveryChoiceAtItsEndsIsAccepted) {
    for (const char* good : {"0;1;0;0;0;0", "2;8;3;3;3;3", "1;2;1;1;2;3"}) {
        std::string error;
        const auto c = ParseGeneratorChoices(good, error);
        // Stops the test when parsing fails, as the next line dereferences the result.
        ASSERT_TRUE(c) << error;
        // An empty text means that the choices are accepted; otherwise it would hold the reason.
        EXPECT_EQ(CheckGeneratorChoices(*c), "") << good;
    }
}

}  // namespace
