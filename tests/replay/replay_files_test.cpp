// The data folder's replays: the newest few recent ones stay, kept ones are never removed.
#include "replay/replay_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "replay/replay_format.h"
#include "sample_match.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // The order of a directory iterator is unspecified, so sorting keeps the list the same on each
    // run.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplayFiles, OnlyTheNewestRecentReplaysStayAndKeptOnesAreNeverRemoved) {
    const fs::path data = fs::path(testing::TempDir()) / "replay_files_test";
    // The temporary folder can outlive a run, and replays left in it would upset the count below.
    fs::remove_all(data);
    std::string error;
    // Saved before the recent ones, so a clean-up that went by age alone would take this one
    // first.
    const fs::path kept = replay::SaveKept(data, SampleReplayMatch(), error);
    ASSERT_FALSE(kept.empty()) << error;
    std::vector<fs::path> recent;
    for (int k = 0; k < 4; ++k) {
        replay::Match m = SampleReplayMatch();
        // The seed marks each match, so the file that stays can be recognised by its content.
        m.seed = static_cast<uint64_t>(k);
        // With a limit of 2, the third save pushes out recent[0] and the fourth recent[1]. The
        // saves follow at once, so names and order must hold even within the same second.
        recent.push_back(replay::SaveRecent(data, m, 2, error));
        ASSERT_FALSE(recent.back().empty()) << error;
    }
    const std::vector<std::string> names = namesIn(replay::ReplaysFolder(data));
    // One kept and two recent.
    ASSERT_EQ(names.size(), 3u) << testing::PrintToString(names);
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(recent[0]));
    EXPECT_FALSE(fs::exists(recent[1]));
    replay::Match newest;
    ASSERT_TRUE(replay::ReadFile(recent[3].string(), newest, error)) << error;
    EXPECT_EQ(newest.seed, 3u);

    // Keeping none writes none.
    EXPECT_TRUE(replay::SaveRecent(data, SampleReplayMatch(), 0, error).empty());
    // A limit of 0 leaves the earlier recent replays where they are, too.
    EXPECT_EQ(namesIn(replay::ReplaysFolder(data)).size(), 3u);
}

TEST(ReplayFiles, AFolderThatCannotBeMadeIsAnError) {
    const fs::path blocker = fs::path(testing::TempDir()) / "replay_files_blocker";
    fs::remove_all(blocker);
    fs::create_directories(blocker.parent_path());
    { std::ofstream(blocker) << "a file where the data folder would be"; }
    std::string error;
    // An ordinary file has the data folder's name, so no folder can be made beneath it. The
    // failure shows as an empty path, with the reason in error.
    EXPECT_TRUE(replay::SaveRecent(blocker, SampleReplayMatch(), 3, error).empty());
    EXPECT_NE(error.find("cannot make the replays folder"), std::string::npos) << error;
}

}  // namespace
