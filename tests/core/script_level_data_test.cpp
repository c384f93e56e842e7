#include "core/script_level_data.h"

#include <gtest/gtest.h>

namespace {

using LD = scriptLevelData;

TEST(LevelDataTest, NamesOfEveryKnownIdentifier) {
    EXPECT_EQ(LD::GetLevelNameText(0), "?");
    EXPECT_EQ(LD::GetLevelNameText(1), "PRACTICE COURSE;  /  1-2P");
    EXPECT_EQ(LD::GetLevelNameText(9), "DEEP SPACE 2;  /  2-6P");
    EXPECT_EQ(LD::GetLevelNameText(100), "METEOR'S DEN;  /  2-8P");
    EXPECT_EQ(LD::GetLevelNameText(-100), "PRESS USE TO CONFIGURE; ");
    // Home-made names live with the saved levels; other numbers name nothing.
    for (const int iD : {-1, -10, -101, 10, 99, 101, -50}) {
        EXPECT_FALSE(LD::GetLevelNameText(iD).has_value()) << iD;
    }
}

TEST(LevelDataTest, ShippedLevelStringOnlyForBuiltInAndBonusRows) {
    for (const int iD : {0, -1, -100, 10, 99, 101, 1000, -1000}) {
        EXPECT_FALSE(LD::GetLevelString(iD).has_value()) << iD;
    }
    for (int iD = 1; iD <= 9; ++iD) {
        const auto s = LD::GetLevelString(iD);
        // A row is either a real level string or reported as missing; never an empty string.
        EXPECT_TRUE(!s.has_value() || !s->empty()) << iD;
    }
}

TEST(LevelDataTest, KnownIdentifiers) {
    for (const int iD : {0, 1, 9, 100, -1, -10, -100, -5000}) {
        EXPECT_TRUE(LD::IsKnownLevelId(iD)) << iD;
    }
    for (const int iD : {10, 99, 101, -11, -99}) {
        EXPECT_FALSE(LD::IsKnownLevelId(iD)) << iD;
    }
}

TEST(LevelDataTest, CleanNameSplitsAtTheSeparator) {
    struct Case {
        const char* name;
        const char* firstPart;
        const char* full;
    };
    const Case cases[] = {
        {"PRACTICE COURSE;  /  1-2P", "PRACTICE COURSE", "PRACTICE COURSE  /  1-2P"},
        {"PRESS USE TO CONFIGURE; ", "PRESS USE TO CONFIGURE", "PRESS USE TO CONFIGURE "},
        {"My cave", "My cave", "My cave"},
        {"", "", ""},
        {";only range", "", "only range"},
        {"trailing;", "trailing", "trailing"},
        // A home-made name with several ";" keeps all of its text in the full form.
        {"a;b;c", "a", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LD::GetCleanLevelName(c.name, true), c.firstPart) << c.name;
        EXPECT_EQ(LD::GetCleanLevelName(c.name, false), c.full) << c.name;
    }
}

}  // namespace
