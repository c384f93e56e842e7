#pragma once
// Test support: lets tests make foreign or odd SQLite files and hold a file's lock the way another
// running program would, without seeing SQLite themselves. Not linked into the game.
#include <filesystem>
#include <string>

struct sqlite3;

namespace engine::testing {

// Runs fixed SQL text on `file` (created when missing). False with `error` set on failure.
bool execSql(const std::filesystem::path& file, const char* sql, std::string& error);

// Holds an exclusive lock on a database file for as long as it lives.
class SqlFileLock {
public:
    explicit SqlFileLock(const std::filesystem::path& file);
    ~SqlFileLock();
    SqlFileLock(const SqlFileLock&) = delete;
    SqlFileLock& operator=(const SqlFileLock&) = delete;

    bool locked() const { return m_locked; }

private:
    sqlite3* m_db = nullptr;
    bool m_locked = false;
};

}  // namespace engine::testing
