/*
 * Each helper works through its own SQLite connection: execSql runs one piece of SQL and closes,
 * while SqlFileLock keeps an exclusive transaction open until it is destroyed.
 */
#include "engine/prefs/testing/sql_for_tests.h"

#include <sqlite3.h>

namespace engine::testing {

bool execSql(const std::filesystem::path& file, const char* sql, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        char* message = nullptr;
        rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        if (message != nullptr) {
            error = message;
            sqlite3_free(message);
        }
    } else {
        error = sqlite3_errstr(rc);
    }
    // This also runs after a failed open, since SQLite usually hands out a handle even then;
    // closing a null handle does nothing.
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

SqlFileLock::SqlFileLock(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        m_locked = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
}

SqlFileLock::~SqlFileLock() {
    if (m_locked) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(m_db);
}

}  // namespace engine::testing
