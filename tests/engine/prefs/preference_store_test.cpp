// The store's values, kinds and saves, each checked by reading back through a fresh store.
#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>

#include "prefs_test_support.h"

namespace {

using engine::PreferenceStore;
using engine::PrefsOpenResult;
using prefs_test::TempDir;

// Gives each test its own folder and a store already open on a file in it. Tests change m_store,
// save, and then read through reopened(), so a value that lives only in memory cannot pass for a
// saved one.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running on a store that did not open.
        ASSERT_FALSE(m_dir.path().empty());
        ASSERT_TRUE(m_store.open(file()).ok());
    }
    std::filesystem::path file() const { return m_dir / "prefs.sqlite3"; }
    // What a later run of the game would see.
    PreferenceStore reopened() const {
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a store.
        PreferenceStore fresh;
        EXPECT_TRUE(fresh.open(file()).ok());
        return fresh;
    }

    // Declared before the store, so it is destroyed after it and the folder object outlives the
    // open file.
    TempDir m_dir;
    PreferenceStore m_store;
};

// Floats are compared by their bits because == calls 0.0f and -0.0f equal and calls a NaN unequal
// to itself.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

TEST_F(PreferenceStoreTest, IntsAndFloatsComeBackBitForBit) {
    const std::int32_t ints[] = {0,
                                 -1,
                                 1,
                                 25002,
                                 0xFFFFFF,
                                 std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    // The last value, 16777217, is 2^24 + 1 and does not fit a float. The literal itself becomes
    // 16777216, and that is what must come back.
    const float floats[] = {0.1f,
                            0.5f,
                            -0.0f,
                            1e-45f,  // smallest subnormal
                            FLT_MAX,
                            -FLT_MAX,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            16777217.0f};
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        m_store.setInt("i" + std::to_string(i), ints[i]);
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        m_store.setFloat("f" + std::to_string(i), floats[i]);
    }
    // A negative signalling NaN is about as far from the usual NaN as one can get. Its bits are
    // read back from memory before the save, and the reloaded value is held to those bits rather
    // than to the ones passed in.
    m_store.setFloat("nan", -std::numeric_limits<float>::signaling_NaN());
    const std::uint32_t nanBits = bits(m_store.getFloat("nan"));
    ASSERT_TRUE(m_store.save());

    const PreferenceStore back = reopened();
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        // The default 7 is not in the list, so a missing key cannot look like a correct value. The
        // same holds for 7.0f and the floats below.
        EXPECT_EQ(back.getInt("i" + std::to_string(i), 7), ints[i]) << i;
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        EXPECT_EQ(bits(back.getFloat("f" + std::to_string(i), 7.0f)), bits(floats[i])) << i;
    }
    // Every NaN is one NaN, the same in memory as after a reload.
    EXPECT_TRUE(std::isnan(back.getFloat("nan")));
    // The bits must match what the first store gave before saving, so a game sees the same value
    // in this run and the next.
    EXPECT_EQ(bits(back.getFloat("nan")), nanBits);
}

TEST_F(PreferenceStoreTest, NegativeZeroReplacesZero) {
    m_store.setFloat("volume", 0.0f);
    ASSERT_TRUE(m_store.save());
    // 0.0f == -0.0f is true, so a store that skipped a set by comparing values with == would drop
    // this change and keep the positive zero.
    m_store.setFloat("volume", -0.0f);
    ASSERT_TRUE(m_store.save());
    EXPECT_TRUE(std::signbit(reopened().getFloat("volume", 1.0f)));
}

TEST_F(PreferenceStoreTest, AwkwardKeysAndStringsComeBackByteForByte) {
    std::string level;
    // Repeats one short line until the text holds at least 150 * 1024 = 153600 bytes, far more
    // than one database page.
    while (level.size() < std::size_t{150} * 1024) {
        level += "v 12.5 -3.25;p 0 1 2 3;'x';\n";
    }
    const std::string texts[] = {
        "",
        "Voidarena",
        "it's \"quoted\"",
        "a;b;c",
        "'); DROP TABLE prefs; --",
        "line one\nline two\r\n\ttabbed",
        "PLAYER \xc3\xa9\xe2\x98\x85\xf0\x9f\x9a\x80",  // é ★ rocket
        "% _ \\ ? ?1 :name @x $y",
        level,
    };
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        // Each text is used twice, as a value and as a key. The texts all differ and none starts
        // with "value-", so no entry overwrites another.
        m_store.setString("value-" + std::to_string(i), texts[i]);
        // The same text as a key, holding its index.
        m_store.setInt(texts[i], static_cast<std::int32_t>(i));
    }
    ASSERT_TRUE(m_store.save());

    const PreferenceStore back = reopened();
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        // Neither default can be mistaken for a result: "?" alone is not one of the texts, and -1
        // is not an index.
        EXPECT_EQ(back.getString("value-" + std::to_string(i), "?"), texts[i]) << i;
        EXPECT_EQ(back.getInt(texts[i], -1), static_cast<std::int32_t>(i)) << i;
    }
}

TEST_F(PreferenceStoreTest, EachKeyHasOneKindAndAnotherKindsGetterGivesTheDefault) {
    m_store.setInt("matchPort", 25002);
    m_store.setFloat("gfxQuality", 0.5f);
    m_store.setString("gameID", "Voidarena");
    // A set of another kind replaces the key.
    m_store.setInt("flip", 1);
    // The key holds one entry whatever its kind, so the int 1 must be gone and not merely hidden
    // behind the string.
    m_store.setString("flip", "now a string");
    ASSERT_TRUE(m_store.save());

    const PreferenceStore back = reopened();
    // Runs the same checks on the live store and on the reloaded one. The cast is needed because a
    // braced list must have one element type, and &m_store is a pointer to non-const.
    for (const PreferenceStore* store : {static_cast<const PreferenceStore*>(&m_store), &back}) {
        // Asking for the wrong kind converts nothing: the int 25002 does not become 25002.0f, and
        // the caller's default comes back.
        EXPECT_EQ(store->getFloat("matchPort", -2.0f), -2.0f);
        EXPECT_EQ(store->getString("matchPort", "none"), "none");
        EXPECT_EQ(store->getInt("gfxQuality", -3), -3);
        EXPECT_EQ(store->getString("gfxQuality", "none"), "none");
        EXPECT_EQ(store->getInt("gameID", -4), -4);
        EXPECT_EQ(store->getFloat("gameID", -4.0f), -4.0f);
        EXPECT_EQ(store->getInt("flip", -5), -5);
        EXPECT_EQ(store->getString("flip"), "now a string");
        EXPECT_EQ(store->getInt("missing", 9), 9);
        EXPECT_TRUE(store->hasKey("matchPort"));
        // The getInt above used a default for this key, and reading with a default must not create
        // it.
        EXPECT_FALSE(store->hasKey("missing"));
    }
}

TEST_F(PreferenceStoreTest, NothingReachesTheFileBeforeSave) {
    // A saved value to fall back on, so the test can tell "unchanged" from "empty".
    m_store.setInt("kills-0", 3);
    ASSERT_TRUE(m_store.save());

    {
        PreferenceStore unsaved;
        ASSERT_TRUE(unsaved.open(file()).ok());
        unsaved.setInt("kills-0", 99);
        unsaved.setString("name-0", "gone");
        // A wipe is also held back until save(). If it went straight to the file, kills-0 would be
        // missing below.
        unsaved.deleteAll();
        unsaved.setInt("kills-1", 1);
        // Confirms that there was something to lose when the store goes out of scope.
        EXPECT_TRUE(unsaved.hasUnsavedChanges());
    }  // dropped without save()

    // Opened after the unsaved store is destroyed, so this also shows that destruction does not
    // save.
    const PreferenceStore back = reopened();
    EXPECT_EQ(back.getInt("kills-0"), 3);
    EXPECT_FALSE(back.hasKey("name-0"));
    EXPECT_FALSE(back.hasKey("kills-1"));
}

TEST_F(PreferenceStoreTest, DeletionsPersistAfterSave) {
    m_store.setInt("a", 1);
    m_store.setInt("b", 2);
    m_store.setString("c", "three");
    ASSERT_TRUE(m_store.save());

    m_store.deleteKey("a");
    // Deleting an unknown key is allowed and must not make the following save fail.
    m_store.deleteKey("never-there");
    // The deletion shows in memory at once, before it is saved.
    EXPECT_FALSE(m_store.hasKey("a"));
    ASSERT_TRUE(m_store.save());
    {
        const PreferenceStore back = reopened();
        EXPECT_FALSE(back.hasKey("a"));
        EXPECT_EQ(back.getInt("b"), 2);
    }

    // A wipe then new keys in the same save: only the new keys remain.
    m_store.deleteAll();
    m_store.setString("gameID", "Voidarena");
    EXPECT_FALSE(m_store.hasKey("b"));
    ASSERT_TRUE(m_store.save());
    const PreferenceStore back = reopened();
    EXPECT_FALSE(back.hasKey("b"));
    EXPECT_FALSE(back.hasKey("c"));
    EXPECT_EQ(back.getString("gameID"), "Voidarena");
}

TEST_F(PreferenceStoreTest, SaveWithNothingPendingSucceedsAndOpenMakesMissingFolders) {
    // No key has been set since open(), and a save with nothing to write still counts as a
    // success.
    EXPECT_TRUE(m_store.save());

    PreferenceStore nested;
    // None of the three folders exists yet, so open() has to create the whole chain.
    const auto deep = m_dir / "a" / "b" / "cavewing" / "prefs.sqlite3";
    ASSERT_TRUE(nested.open(deep).ok());
    nested.setInt("version", 100);
    ASSERT_TRUE(nested.save());
    PreferenceStore back;
    ASSERT_TRUE(back.open(deep).ok());
    EXPECT_EQ(back.getInt("version"), 100);
}

// Builds the previous save, then a second save that replaces, adds and deletes keys.
class InterruptedSaveTest : public PreferenceStoreTest {
protected:
    static constexpr int kKeys = 40;

    // Leaves the file holding the old values and m_store holding a second, unsaved set of changes.
    // The tests start at the point where save() is about to be called.
    void SetUp() override {
        PreferenceStoreTest::SetUp();
        for (int i = 0; i < kKeys; ++i) {
            m_store.setString(key(i), "old " + std::to_string(i));
        }
        m_store.setInt("doomed", 1);
        ASSERT_TRUE(m_store.save());
        stageSecondSave(m_store);
    }
    // Static and given its store, so the forked child can stage the same changes on a connection
    // of its own.
    static void stageSecondSave(PreferenceStore& store) {
        // Big enough that SQLite must spill pages into the file before the commit.
        const std::string big(std::size_t{100} * 1024, 'n');
        // Forty values of 100 KiB each come to about 4 MB in a single transaction.
        for (int i = 0; i < kKeys; ++i) {
            store.setString(key(i), big + std::to_string(i));
        }
        store.setInt("added", 2);
        store.deleteKey("doomed");
    }
    static std::string key(int i) { return "level-" + std::to_string(i); }

    // Checks all three sorts of change: no value replaced, the deleted key still there, the added
    // key absent. A half-applied save would fail at least one of them.
    void expectPreviousSave() const {
        const PreferenceStore back = reopened();
        for (int i = 0; i < kKeys; ++i) {
            EXPECT_EQ(back.getString(key(i)), "old " + std::to_string(i)) << i;
        }
        EXPECT_EQ(back.getInt("doomed"), 1);
        EXPECT_FALSE(back.hasKey("added"));
    }
};

TEST_F(InterruptedSaveTest, FailurePartWayKeepsThePreviousSaveAndTheChanges) {
    // The hook is given a row count during the save, and returning false stops it. Stopping at 25
    // falls well inside the 40 replaced values.
    m_store.setSaveHookForTesting([](std::size_t rows) { return rows < 25; });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_store.save());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(file().string()), std::string::npos) << err;
    expectPreviousSave();

    // The changes are still pending, and the next save writes all of them.
    EXPECT_TRUE(m_store.hasUnsavedChanges());
    // The hook has to be removed first, or the retry would stop at the same row.
    m_store.setSaveHookForTesting(nullptr);
    ASSERT_TRUE(m_store.save());
    const PreferenceStore back = reopened();
    // The last key is number 39, so its value is 102400 letters plus the two digits "39", 102402
    // bytes in all.
    EXPECT_EQ(back.getString(key(kKeys - 1)).size(), 100 * 1024 + 2u);
    EXPECT_FALSE(back.hasKey("doomed"));
    EXPECT_EQ(back.getInt("added"), 2);
}

TEST_F(InterruptedSaveTest, CrashPartWayKeepsThePreviousSave) {
    // Taken before the fork, so it can be compared with the file as the child leaves it.
    const std::string before = prefs_test::readBytes(file());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A connection of its own (one must not be used across fork), which dies in the middle
        // of the transaction, as on a power cut or a kill.
        PreferenceStore store;
        // The child reports through its exit code: 2 if the store did not open, 0 if it died at
        // the planned row, 1 if save() returned. It uses _exit so that no destructor or exit
        // handler runs, which could tidy up the transaction or repeat the parent's test output.
        if (!store.open(file()).ok()) {
            _exit(2);
        }
        stageSecondSave(store);
        store.setSaveHookForTesting([](std::size_t rows) {
            // Ends the process from inside the save, at a row that falls among the large values.
            if (rows == 30) {
                _exit(0);
            }
            return true;
        });
        store.save();
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Rules out death by a signal, for which WEXITSTATUS would have no meaning.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the save finished instead of dying part-way";

    // The crash left the file half-written with its journal beside it; opening must roll it back.
    EXPECT_NE(prefs_test::readBytes(file()), before);
    EXPECT_TRUE(std::filesystem::exists(file().string() + "-journal"));
    expectPreviousSave();
    // The journal goes once the rollback is complete. If it stayed, the next open would find it
    // again.
    EXPECT_FALSE(std::filesystem::exists(file().string() + "-journal"));
}

// The three inputs are passed as plain strings, so the order of choice is tested without touching
// the real environment.
TEST(DataDirectory, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* account;
        const char* expected;
    };
    // An absolute xdg wins and gets the folder name appended directly. A relative or empty one is
    // skipped, then home is tried, then account, each with .local/share added. A relative home is
    // skipped as well, and with nothing usable the result is an empty path.
    const Case cases[] = {
        {"/x/data", "/home/p", nullptr, "/x/data/cavewing"},
        {"relative/data", "/home/p", nullptr, "/home/p/.local/share/cavewing"},
        {"", "/home/p", nullptr, "/home/p/.local/share/cavewing"},
        {nullptr, "/home/p", "/home/q", "/home/p/.local/share/cavewing"},
        {nullptr, nullptr, "/home/q", "/home/q/.local/share/cavewing"},
        {nullptr, "not/absolute", "/home/q", "/home/q/.local/share/cavewing"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::dataDirectoryFrom(c.xdg, c.home, c.account), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
    EXPECT_EQ(engine::preferencesFile("/d/cavewing"), std::filesystem::path("/d/cavewing/prefs.sqlite3"));
    // With no directory the file path stays empty. Appending the name anyway would give a relative
    // path, and the file would land in the current folder.
    EXPECT_TRUE(engine::preferencesFile({}).empty());
}

}  // namespace
