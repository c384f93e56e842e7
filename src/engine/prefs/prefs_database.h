#pragma once
// The SQLite side of the preference store: one table of (key, kind, value) rows. Only this file's
// .cpp sees SQLite. Kept apart from PreferenceStore so the store holds only policy and memory.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/pref_value.h"

struct sqlite3;

namespace engine {

using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Called after each row a save writes, with the number written so far; returning false makes the
// save fail at that point (tests use it to break a save part-way).
using SaveRowHook = std::function<bool(std::size_t rowsWritten)>;

// What one save changes: optionally every row first, then each listed key (value nullptr = delete).
struct PrefChanges {
    bool deleteAll = false;
    std::vector<std::pair<std::string_view, const PrefValue*>> rows;
};

class PrefsDatabase {
public:
    enum class Failure {
        None,
        Transient,  // busy, locked by another process, out of memory: the file may be fine
        Unusable,   // not a database, damaged, foreign schema, unreadable
    };

    PrefsDatabase() = default;
    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Opens `file` (creating an empty one only when `create`); writes nothing.
    Failure open(const std::filesystem::path& file, bool create, std::string& error);
    // Checks the file and reads every row into `values`. Rows of an unknown kind or with a value
    // that does not fit their kind are left out and counted in `skippedRows`.
    Failure load(PrefMap& values, std::size_t& skippedRows, std::string& error);
    bool readOnly() const;
    // One transaction: either all of `changes` reach the file or none does.
    bool write(const PrefChanges& changes, const SaveRowHook& hook, std::string& error);
    void close();

private:
    Failure fail(int code, std::string_view what, std::string& error) const;
    bool checkSchema(bool& hasTable, std::string& error, int& code);

    sqlite3* m_db = nullptr;
};

}  // namespace engine
