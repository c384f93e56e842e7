// Files the store cannot use: damaged ones are set aside whole, unwritable places keep the game
// running in memory, and no save ever claims success it did not have.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "engine/prefs/preference_store.h"
#include "engine/prefs/testing/sql_for_tests.h"
#include "prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using Status = engine::PrefsOpenResult::Status;
using prefs_test::readBytes;
using prefs_test::TempDir;
using prefs_test::writeBytes;

// Writes keys values of 1000 bytes each, one repeated letter per value, plus kills-0 = 5. Later
// tests look for that 5 to tell whether the old contents were read.
void writeGoodFile(const fs::path& file, int keys) {
    PreferenceStore store;
    ASSERT_TRUE(store.open(file).ok());
    for (int i = 0; i < keys; ++i) {
        store.setString("level-" + std::to_string(i), std::string(1000, static_cast<char>('a' + i % 26)));
    }
    store.setInt("kills-0", 5);
    ASSERT_TRUE(store.save());
}

// Builds a file through SQL instead of the store, for tables and rows the store would not write
// itself.
void makeWithSql(const fs::path& file, const char* sql) {
    std::string error;
    ASSERT_TRUE(engine::testing::execSql(file, sql, error)) << error;
}

// Finds databases that were set aside but not the journals moved with them. Directory order is
// unspecified, so the callers expect at most one result.
std::vector<fs::path> damagedCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos &&
            entry.path().filename().string().find("-journal") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Each case makes a different unusable file and then expects the same outcome: contents kept under
// a new name, one message, an empty store, and a working save at the old path.
TEST(DamagedFile, IsMovedAsideWholeAndTheStoreStartsEmptyAndSavesAgain) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& f) {
             std::string junk;
             while (junk.size() < 8192) {
                 junk += "this is not a database; ";
             }
             writeBytes(f, junk);
         }},
        {"truncated to half",
         [](const fs::path& f) {
             // 200 values of 1000 bytes make a file of over 200000 bytes. Cutting it in half
             // leaves the header whole but loses pages that it still counts.
             writeGoodFile(f, 200);
             fs::resize_file(f, fs::file_size(f) / 2);
         }},
        {"cut inside the header",
         [](const fs::path& f) {
             writeGoodFile(f, 3);
             // The SQLite header is 100 bytes long, so 50 bytes end in the middle of it.
             fs::resize_file(f, 50);
         }},
        {"table with the wrong columns",
         [](const fs::path& f) {
             // SQLite opens this file without complaint. It has to be refused for its columns, not
             // for its bytes.
             makeWithSql(f, "CREATE TABLE prefs (name TEXT, data BLOB); INSERT INTO prefs VALUES ('a', 1)");
         }},
        {"key that is not the primary key",
         [](const fs::path& f) { makeWithSql(f, "CREATE TABLE prefs (key TEXT, kind INTEGER, value)"); }},
        {"another program's database",
         [](const fs::path& f) { makeWithSql(f, "CREATE TABLE scores (player TEXT, points INTEGER)"); }},
        {"a directory in its place", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        c.make(file);
        // Asked before open(), since afterwards the path is either free or holds something new. A
        // directory has no bytes to compare, so its "inside" entry stands in for them.
        const bool wasDirectory = fs::is_directory(file);
        const std::string original = wasDirectory ? std::string() : readBytes(file);

        PreferenceStore store;
        testing::internal::CaptureStderr();
        const engine::PrefsOpenResult result = store.open(file);
        const std::string err = testing::internal::GetCapturedStderr();

        // Fatal, because the checks below rely on movedAsideTo being filled in.
        ASSERT_EQ(result.status, Status::StartedWithDefaults) << result.message;
        // Compares the whole list, so a second copy or a reported path that does not exist would
        // fail too.
        EXPECT_EQ(damagedCopies(dir.path()), std::vector<fs::path>{result.movedAsideTo});
        if (wasDirectory) {
            EXPECT_TRUE(fs::exists(result.movedAsideTo / "inside"));
        } else {
            EXPECT_EQ(readBytes(result.movedAsideTo), original);
        }
        // Counting newlines holds the report to a single line, which must name both the old and
        // the new path.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(file.string()), std::string::npos) << err;
        EXPECT_NE(err.find(result.movedAsideTo.string()), std::string::npos) << err;
        EXPECT_NE(result.message.find(result.movedAsideTo.string()), std::string::npos);
        EXPECT_FALSE(store.hasKey("kills-0"));
        EXPECT_FALSE(store.hasKey("level-0"));

        // The old path must be usable again at once, with no restart in between.
        store.setInt("kills-0", 8);
        ASSERT_TRUE(store.save());
        PreferenceStore back;
        ASSERT_TRUE(back.open(file).ok());
        EXPECT_EQ(back.getInt("kills-0"), 8);
    }
}

TEST(DamagedFile, RowsThatDoNotFitTheirKindAreLeftOutAndTheRestLoads) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    // The rows show the kinds: 0 is an int, 1 a float, 2 a string. Of seven rows, two load: 7 as
    // an int, and 3 as the float 3.0. The other five do not fit: 3000000000 is above 2147483647,
    // 1e300 is beyond the largest float of about 3.4e38, two hold the wrong type of value, and
    // kind 9 is unknown.
    makeWithSql(file,
                "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                "INSERT INTO prefs VALUES ('good', 0, 7), ('float from int', 1, 3),"
                " ('too big for int32', 0, 3000000000), ('text in an int', 0, 'seven'),"
                " ('blob as string', 2, x'00ff'), ('unknown kind', 9, 1), ('beyond float', 1, 1e300)");
    PreferenceStore store;
    testing::internal::CaptureStderr();
    // Bad rows do not make the file damaged. It stays in place, and open() reports success.
    ASSERT_TRUE(store.open(file).ok());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("5 entries"), std::string::npos) << err;
    EXPECT_EQ(store.getInt("good"), 7);
    EXPECT_EQ(store.getFloat("float from int"), 3.0f);
    for (const char* bad :
         {"too big for int32", "text in an int", "blob as string", "unknown kind", "beyond float"}) {
        // A refused row looks like a missing key, so the getters would give the caller's default.
        EXPECT_FALSE(store.hasKey(bad)) << bad;
    }

    // A set replaces the unreadable row, and a wipe removes the rest.
    store.setInt("too big for int32", 1);
    ASSERT_TRUE(store.save());
    {
        PreferenceStore back;
        ASSERT_TRUE(back.open(file).ok());
        EXPECT_EQ(back.getInt("too big for int32"), 1);
    }
    // The refused rows are not visible as keys, so this checks that a wipe clears the table and
    // not just the keys the store knows.
    store.deleteAll();
    ASSERT_TRUE(store.save());
    PreferenceStore back;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(back.open(file).ok());
    // Opening a file with unfit rows prints a message, as seen above, so silence means that none
    // are left.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(UnusableLocation, RunsInMemorySaysSoOnceAndSavesReportFailure) {
    TempDir dir;
    // A plain file where a folder is needed blocks the path even for root, so this test needs no
    // change of user.
    writeBytes(dir / "blocker", "a file where a folder should be");
    const fs::path file = dir / "blocker" / "cavewing" / "prefs.sqlite3";

    PreferenceStore store;
    testing::internal::CaptureStderr();
    const engine::PrefsOpenResult result = store.open(file);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.status, Status::InMemoryOnly);
    // The message names the part of the path that is in the way, not just the file that was asked
    // for.
    EXPECT_NE(err.find((dir / "blocker").string()), std::string::npos) << err;
    EXPECT_FALSE(store.canSave());

    store.setInt("matchPort", 25002);
    EXPECT_EQ(store.getInt("matchPort"), 25002);
    // A new capture, so it covers the saves alone. The problem was reported at open, and repeated
    // saves return false without printing it again.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.save());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readBytes(dir / "blocker"), "a file where a folder should be");

    // A store that was never opened has no file, so its save must fail too, even though the value
    // is held in memory.
    PreferenceStore neverOpened;
    neverOpened.setInt("a", 1);
    EXPECT_FALSE(neverOpened.save());
}

TEST(UnusableLocation, AFileLockedByAnotherProgramIsLeftAloneAndNeverOverwritten) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    writeGoodFile(file, 2);
    const std::string original = readBytes(file);
    {
        // Held until the end of the block, so open(), the wipe and the save all meet the lock, and
        // the checks after the block run without it.
        engine::testing::SqlFileLock lock(file);
        ASSERT_TRUE(lock.locked());
        PreferenceStore store;
        testing::internal::CaptureStderr();
        EXPECT_EQ(store.open(file).status, Status::InMemoryOnly);
        // The text is not checked here, but each capture has to be ended before another can start.
        testing::internal::GetCapturedStderr();
        // The game wipes a store it cannot recognise; that must not reach the real file.
        store.deleteAll();
        EXPECT_FALSE(store.save());
    }
    // A locked file is not a damaged one: it must keep its name as well as its bytes.
    EXPECT_TRUE(damagedCopies(dir.path()).empty());
    EXPECT_EQ(readBytes(file), original);
    PreferenceStore back;
    ASSERT_TRUE(back.open(file).ok());
    EXPECT_EQ(back.getInt("kills-0"), 5);
}

// The three permission cases run as an ordinary user, since root reads and writes past the bits.
TEST(Permissions, AnUnreadableFileIsMovedAside) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    writeGoodFile(file, 2);
    const std::string original = readBytes(file);
    // Mode 0 takes away reading and writing for the owner too. Renaming depends on the folder's
    // permissions and not on the file's, so the file can still be moved.
    ASSERT_EQ(chmod(file.c_str(), 0), 0);

    // The lambda's return value comes back as outcome and tells which step failed: 1 for the wrong
    // status, 2 for old data showing up, 3 for a failed save.
    const int outcome = prefs_test::runUnprivileged(dir.path(), [&] {
        PreferenceStore store;
        const engine::PrefsOpenResult result = store.open(file);
        if (result.status != Status::StartedWithDefaults) {
            return 1;
        }
        store.setInt("kills-0", 9);
        return store.hasKey("level-0") ? 2 : (store.save() ? 0 : 3);
    });
    ASSERT_EQ(outcome, 0);
    const std::vector<fs::path> aside = damagedCopies(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), original);
    // Reads the new file that took the old one's place, so 9 is expected here and not the original
    // 5.
    PreferenceStore back;
    ASSERT_TRUE(back.open(file).ok());
    EXPECT_EQ(back.getInt("kills-0"), 9);
}

TEST(Permissions, AReadOnlyFileIsReadButNeverClaimedSaved) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    writeGoodFile(file, 2);
    const std::string original = readBytes(file);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);

    const int outcome = prefs_test::runUnprivileged(dir.path(), [&] {
        PreferenceStore store;
        // InMemoryOnly does not mean empty: the saved values are still loaded, as the next check
        // shows, and just cannot be written back.
        if (store.open(file).status != Status::InMemoryOnly) {
            return 1;
        }
        if (store.getInt("kills-0") != 5) {
            return 2;
        }
        store.setInt("kills-0", 6);
        // Success is the failure here. A save() that returned true would give 3.
        return store.save() ? 3 : 0;
    });
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(readBytes(file), original);
    // The file could be read, so it is not treated as damaged and no copy is made.
    EXPECT_TRUE(damagedCopies(dir.path()).empty());
}

TEST(Permissions, AReadOnlyFolderKeepsTheGameInMemory) {
    TempDir dir;
    const fs::path folder = dir / "cavewing";
    fs::create_directories(folder);
    // Mode 0555 lets the folder be entered and listed, but no file can be created in it.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);

    const int outcome = prefs_test::runUnprivileged(dir.path(), [&] {
        PreferenceStore store;
        if (store.open(folder / "prefs.sqlite3").status != Status::InMemoryOnly) {
            return 1;
        }
        store.setInt("version", 100);
        return store.save() ? 2 : 0;
    });
    EXPECT_EQ(outcome, 0);
    // The folder must hold nothing at all, so a leftover journal or an empty database would fail
    // this as well.
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
