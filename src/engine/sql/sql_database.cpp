/*
 * Wraps one SQLite connection: open replaces whatever was open before, execScript and run work on
 * it, and close or the destructor gives it up. Failures come back as false with a text in error,
 * which stays untouched on success. run takes its statement through prepare, bind, step and
 * finalize within the one call, so no statement outlives it.
 */
#include "engine/sql/sql_database.h"

#include <sqlite3.h>

namespace engine {

SqlDatabase::~SqlDatabase() {
    close();
}

bool SqlDatabase::open(const std::filesystem::path& file, std::string& error) {
    close();
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use it at
    // the same time.
    const int rc = sqlite3_open_v2(file.string().c_str(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the detailed message and must
        // be closed; with no handle just the code can be translated.
        error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

bool SqlDatabase::execScript(std::string_view sql, std::string& error) {
    if (!m_db) {
        error = "no database open";
        return false;
    }
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = message ? message : "SQL error";
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqlDatabase::run(std::string_view sql, const std::vector<SqlValue>& params, std::string& error,
                      std::vector<SqlRow>* rows) {
    if (!m_db) {
        error = "no database open";
        return false;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    // Placeholders count from 1, while the result columns below count from 0. Placeholders beyond
    // the end of params stay NULL; a surplus parameter fails to bind and ends the call before
    // anything runs.
    int index = 1;
    for (const SqlValue& v : params) {
        int rc = SQLITE_OK;
        if (const auto* i = std::get_if<int64_t>(&v))
            rc = sqlite3_bind_int64(st, index, *i);
        else if (const auto* d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(st, index, *d);
        else if (const auto* s = std::get_if<std::string>(&v))
            rc = sqlite3_bind_text(st, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(st, index);
        if (rc != SQLITE_OK) {
            error = sqlite3_errmsg(m_db);
            sqlite3_finalize(st);
            return false;
        }
        ++index;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Unwanted rows are still stepped over, so the statement runs to its end.
        if (!rows)
            continue;
        SqlRow row;
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st, c)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(st, c));
                    break;
                case SQLITE_NULL:
                    row.emplace_back(std::monostate{});
                    break;
                default: {
                    // Text and blobs both land here. The text is fetched before its byte count, as
                    // fetching may convert the value; the count keeps embedded zeros. An empty
                    // blob gives a null pointer and becomes an empty string.
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    row.emplace_back(
                        std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, c))));
                }
            }
        }
        rows->push_back(std::move(row));
    }
    // Rows appended before a failing step stay in the caller's vector.
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        error = sqlite3_errmsg(m_db);
    sqlite3_finalize(st);
    return ok;
}

void SqlDatabase::close() {
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

}  // namespace engine
