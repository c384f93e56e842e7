// Generated levels as the level slots ask for them through the player profiles.
#include <gtest/gtest.h>

#include <string>

#include "level_records.h"
#include "players/script_player_profiles.h"

namespace {

using Profiles = scriptPlayerProfiles;

// Follows one slot from its choices to the settings text, the shown name and then the level. Four
// players in the text must give four bases in the level.
TEST(GeneratorProfiles, SlotsGetAFreshCaveFromTheirSettingsText) {
    std::string error;
    const std::string settings = Profiles::GetSettingsAsString(2, 4, 2, 1, 0, 2);
    EXPECT_EQ(settings, "2;4;2;1;0;2");
    EXPECT_EQ(Profiles::GetLevelName(2, 4, 2), "DARK CAVE / L;  /  2-4P");
    const auto level = Profiles::GenerateLevel(settings, error);
    ASSERT_TRUE(level) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(LevelRecords::Read(*level).bases.size(), 4u);
    // Here the settings text goes in where a level's data is asked for, and a finished level comes
    // out. No seed is passed in either call, so the two texts must differ.
    const auto sent = Profiles::GetLevelDataForDistribution(-100, settings, error);
    ASSERT_TRUE(sent) << error;
    EXPECT_NE(*sent, *level) << "each generation digs its own cave";
}

// Each row breaks a single choice and leaves the others valid, so the word in the error can only
// stem from that one.
TEST(GeneratorProfiles, UnusableChoicesAreErrors) {
    const struct {
        int size, players, theme, amount;
        const char* word;
    } cases[] = {{3, 2, 0, 0, "size"},
                 {-1, 2, 0, 0, "size"},
                 {0, 0, 0, 0, "player"},
                 {0, 2, 7, 0, "theme"},
                 {0, 2, 0, 9, "amount"}};
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Profiles::GenerateLevel(c.size, c.players, c.theme, c.amount, 0, 0, error));
        EXPECT_NE(error.find(c.word), std::string::npos) << error;
    }
    std::string error;
    // Five fields instead of six: the text overload has to give a reason too.
    EXPECT_FALSE(Profiles::GenerateLevel("2;4;2;1;0", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
