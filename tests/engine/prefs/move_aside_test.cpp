/*
 * Checks that moving a database file out of the way renames it within its folder, takes its
 * journal along and never overwrites an earlier copy. The file is written and moved three times in
 * quick succession, and the contents are compared only after the last move.
 */
#include "engine/prefs/move_aside.h"

#include <gtest/gtest.h>

#include "prefs_test_support.h"

namespace {

using prefs_test::readBytes;
using prefs_test::writeBytes;

TEST(MoveAside, TakesTheJournalsAlongAndNeverReusesAName) {
    prefs_test::TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    std::vector<std::filesystem::path> aside;
    for (int round = 0; round < 3; ++round) {
        const std::string tag = std::to_string(round);
        // The round number goes into both contents, so a copy that was overwritten or paired with
        // the wrong journal can be told apart later.
        writeBytes(file, "db " + tag);
        writeBytes(file.string() + "-journal", "journal " + tag);
        std::string error;
        const auto moved = engine::moveAside(file, error);
        ASSERT_TRUE(moved) << error;
        aside.push_back(*moved);
        EXPECT_EQ(moved->parent_path(), dir.path());
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(moved->filename().string().rfind("prefs.sqlite3.damaged-", 0), 0u) << *moved;
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-journal"));
    }
    // Three moves within the same second keep all three copies, each with its own journal.
    for (int round = 0; round < 3; ++round) {
        const std::string tag = std::to_string(round);
        EXPECT_EQ(readBytes(aside[round]), "db " + tag);
        // The journal must carry the new name of its database plus "-journal", because SQLite
        // looks for it under that name.
        EXPECT_EQ(readBytes(aside[round].string() + "-journal"), "journal " + tag);
    }
}

TEST(MoveAside, FailsCleanlyWhenThereIsNothingToMove) {
    prefs_test::TempDir dir;
    std::string error;
    // A missing file gives an empty result and a filled error text.
    EXPECT_FALSE(engine::moveAside(dir / "absent", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
