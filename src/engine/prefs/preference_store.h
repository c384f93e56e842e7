#pragma once
// The key-value preference store: ints, floats and strings under string keys, in one SQLite file.
//
// open() reads the whole file into memory; getters never touch the disk. Setters and deletions
// change only memory until save(), which writes every pending change in one transaction: a crash
// or failure part-way leaves the file exactly as the previous save left it. The destructor does
// not save.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/prefs/data_directory.h"
#include "engine/prefs/pref_value.h"
#include "engine/prefs/prefs_database.h"

namespace engine {

struct PrefsOpenResult {
    enum class Status {
        Ok,                   // the file was read (or is new); saves go to it
        StartedWithDefaults,  // the file was damaged and moved aside to movedAsideTo; a new one is used
        InMemoryOnly,         // nothing can be saved (see message); values loaded, if any, stay usable
    };
    Status status = Status::Ok;
    std::filesystem::path movedAsideTo;
    std::string message;  // one line for the player, empty when Ok; also written to stderr

    bool ok() const { return status == Status::Ok; }
};

class PreferenceStore {
public:
    // An empty store in memory with no file: save() fails until open() succeeds.
    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;

    // Replaces everything in memory (unsaved changes are dropped) with the contents of `file`,
    // creating its folder when missing. A damaged file is moved aside, never deleted.
    PrefsOpenResult open(const std::filesystem::path& file);
    const std::filesystem::path& path() const { return m_path; }
    // False when saves cannot reach a file (no file, or InMemoryOnly).
    bool canSave() const { return m_db != nullptr; }

    // A key read with another kind's getter gives the default.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;

    // Setting a key of another kind replaces it. Every NaN is kept as the one quiet NaN, the
    // value the file can give back.
    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    bool hasUnsavedChanges() const { return m_deleteAll || !m_dirty.empty(); }
    // Writes every pending change in one transaction. True only when it committed (or nothing was
    // pending). Otherwise false, and the changes stay pending for a retry; the reason goes to
    // stderr (once, at open(), for a store that can only live in memory).
    bool save();

    // Tests break a save part-way through this; never set in the game.
    void setSaveHookForTesting(SaveRowHook hook) { m_saveHook = std::move(hook); }

private:
    void set(std::string_view key, PrefValue value);
    PrefsOpenResult memoryOnly(std::string message);
    PrefsOpenResult recoverDamaged(const std::string& reason);

    std::filesystem::path m_path;
    std::unique_ptr<PrefsDatabase> m_db;
    PrefMap m_values;
    std::set<std::string, std::less<>> m_dirty;
    bool m_deleteAll = false;
    SaveRowHook m_saveHook;
};

}  // namespace engine
