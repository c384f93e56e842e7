#pragma once
// Every process-wide table back to a fresh start, and a preference file of the test's own in
// a temporary folder that tests can open again as a later start of the game would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/script_match_data.h"
#include "engine/prefs/preference_store.h"
#include "players/script_player_profiles.h"
#include "players/script_save_game_manager.h"
#include "screens/play_type_selection_state.h"

namespace players_test {

inline void resetAllStatics() {
    scriptPlayerProfiles::ResetStatics();
    scriptSaveGameManager::ResetStatics();
    scriptMatchData::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
}

class PlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAllStatics();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::temp_directory_path() /
                ("cavewing-players-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        resetAllStatics();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::filesystem::path file() const { return m_dir / "prefs.sqlite3"; }

    // A fresh store object on the test's file, as the next start of the game opens it.
    std::unique_ptr<engine::PreferenceStore> openStore() {
        auto store = std::make_unique<engine::PreferenceStore>();
        const engine::PrefsOpenResult r = store->open(file());
        EXPECT_TRUE(r.ok()) << r.message;
        return store;
    }

    // Saves with the given tables, then starts over as a new process: statics reset, a new
    // store object loads the file.
    void saveAndRestart(bool saveMatchData = false) {
        {
            auto store = openStore();
            ASSERT_TRUE(scriptSaveGameManager::ROVOD_SaveGame(*store, saveMatchData));
        }
        resetAllStatics();
        auto store = openStore();
        scriptSaveGameManager::ROVOD_LoadGame(*store);
    }

    std::filesystem::path m_dir;
};

}  // namespace players_test
