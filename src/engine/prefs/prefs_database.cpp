/*
 * Reads and writes the prefs table through SQLite and sorts SQLite's errors into those that may
 * pass and those that make the file unusable. open() only gets a connection; load() does the real
 * checking, first the file's integrity, then the table's shape, then each row. A bad row is
 * skipped and counted, while a bad file fails the whole load. write() puts a batch of changes into
 * one transaction and rolls it back on any failure. Each stored row carries a kind number equal to
 * the value's index in PrefValue, which both directions rely on.
 */
#include "engine/prefs/prefs_database.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

// Another running copy of the game may be in the middle of its own save.
constexpr int kBusyTimeoutMs = 2000;

// These numbers are stored in the file, so changing one would make existing rows decode as another
// kind or be skipped. The asserts below tie them to the order of PrefValue's alternatives, because
// write() stores value->index().
enum Kind : int { kKindInt = 0, kKindFloat = 1, kKindString = 2 };
static_assert(std::variant_size_v<PrefValue> == 3);
static_assert(std::is_same_v<std::variant_alternative_t<kKindInt, PrefValue>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kKindFloat, PrefValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kKindString, PrefValue>, std::string>);

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";

// Owns one prepared statement and finalizes it at the end of its scope. After a failed prepare
// m_stmt is null, which sqlite3_finalize accepts.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : m_rc(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr)) {}
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return m_rc == SQLITE_OK; }
    int prepareCode() const { return m_rc; }
    sqlite3_stmt* get() const { return m_stmt; }
    int step() { return sqlite3_step(m_stmt); }
    // Bindings are cleared as well, since text is bound without a copy and would otherwise still
    // point at the caller's strings.
    void reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    // Must be declared before m_rc: members are initialized in this order, and m_rc's initializer
    // fills m_stmt. The other way round, the nullptr here would wipe the handle.
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    // Asked for after the text, so that it counts the bytes of the UTF-8 form just produced. Using
    // the count keeps any zero bytes inside the string.
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(bytes));
}

bool decodeValue(sqlite3_stmt* stmt, std::int64_t kind, PrefValue& out) {
    // Read before any column getter, because a getter may convert the value and the type is then
    // undefined.
    const int type = sqlite3_column_type(stmt, 2);
    switch (kind) {
        case kKindInt: {
            if (type != SQLITE_INTEGER) {
                return false;
            }
            const std::int64_t v = sqlite3_column_int64(stmt, 2);
            // An int beyond 32 bits is refused, not wrapped: 2147483648 makes the row count as
            // skipped.
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                return false;
            }
            out = static_cast<std::int32_t>(v);
            return true;
        }
        case kKindFloat: {
            // SQLite cannot hold NaN in a REAL; it is written as NULL.
            if (type == SQLITE_NULL) {
                out = std::numeric_limits<float>::quiet_NaN();
                return true;
            }
            // An integer is accepted too, so a whole number stored as INTEGER still reads as a
            // float. Infinity passes the range check below, while 1e39 does not.
            if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) {
                return false;
            }
            const double d = sqlite3_column_double(stmt, 2);
            // A finite double beyond float's range has no float to convert to.
            if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) {
                return false;
            }
            out = static_cast<float>(d);
            return true;
        }
        case kKindString:
            if (type != SQLITE_TEXT) {
                return false;
            }
            out = columnText(stmt, 2);
            return true;
        default:
            return false;
    }
}

int bindValue(sqlite3_stmt* stmt, int index, const PrefValue& value) {
    switch (value.index()) {
        case kKindInt:
            return sqlite3_bind_int64(stmt, index, std::get<kKindInt>(value));
        case kKindFloat: {
            const float f = std::get<kKindFloat>(value);
            // double(float) is exact, so the float comes back bit for bit.
            return std::isnan(f) ? sqlite3_bind_null(stmt, index)
                                 : sqlite3_bind_double(stmt, index, static_cast<double>(f));
        }
        default: {
            const std::string& s = std::get<kKindString>(value);
            // SQLITE_STATIC means SQLite keeps only the pointer, so the string must live until the
            // statement is reset.
            return sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
}

}  // namespace

PrefsDatabase::~PrefsDatabase() {
    close();
}

void PrefsDatabase::close() {
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

bool PrefsDatabase::readOnly() const {
    // A closed database counts as read-only. SQLite opens a write-protected file for reading even
    // when asked for read and write, so a successful open() does not prove that saving works.
    return m_db == nullptr || sqlite3_db_readonly(m_db, "main") == 1;
}

PrefsDatabase::Failure PrefsDatabase::fail(int code, std::string_view what, std::string& error) const {
    error = std::string(what);
    // The connection's message describes its latest call, so fail() has to run before any other
    // call on m_db, including close or rollback.
    if (m_db != nullptr) {
        error += ": ";
        error += sqlite3_errmsg(m_db);
    } else {
        error += ": ";
        error += sqlite3_errstr(code);
    }
    // The low byte is the primary code, so extended codes are sorted with their family: 517
    // (SQLITE_BUSY_SNAPSHOT) & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
            return Failure::Transient;
        default:
            return Failure::Unusable;
    }
}

PrefsDatabase::Failure PrefsDatabase::open(const std::filesystem::path& file, bool create,
                                           std::string& error) {
    close();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    // SQLite reads the content later, so a damaged file usually opens without error and is found
    // out in load().
    const int rc = sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const Failure f = fail(rc, "cannot open", error);
        // A failed open generally still leaves a handle that must be closed, but only after fail()
        // has read its message.
        close();
        return f;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return Failure::None;
}

// False has two meanings, told apart by code: SQLITE_OK means the schema is not ours and error is
// already set; any other code is an SQLite failure that load() still has to describe. True with
// hasTable false means an empty database.
bool PrefsDatabase::checkSchema(bool& hasTable, std::string& error, int& code) {
    hasTable = false;
    int objects = 0;
    {
        Statement list(m_db, "SELECT name FROM sqlite_schema");
        if (!list.prepared()) {
            code = list.prepareCode();
            return false;
        }
        while ((code = list.step()) == SQLITE_ROW) {
            ++objects;
            hasTable = hasTable || columnText(list.get(), 0) == "prefs";
        }
        if (code != SQLITE_DONE) {
            return false;
        }
    }
    code = SQLITE_OK;
    if (!hasTable) {
        // An empty database is a fresh file; anything else was written by something other than us.
        if (objects != 0) {
            error = "it holds other tables and no preferences";
            return false;
        }
        return true;
    }
    Statement info(m_db, "PRAGMA table_info(prefs)");
    if (!info.prepared()) {
        code = info.prepareCode();
        return false;
    }
    static constexpr const char* kColumns[] = {"key", "kind", "value"};
    int column = 0;
    bool matches = true;
    while ((code = info.step()) == SQLITE_ROW) {
        const std::string name = columnText(info.get(), 1);
        const bool primaryKey = sqlite3_column_int(info.get(), 5) != 0;
        // column < 3 is tested before kColumns is indexed. Further columns are still counted, so a
        // fourth one makes the count differ from 3 and the table is refused. Only the first column
        // may belong to the primary key.
        matches = matches && column < 3 && name == kColumns[column] && primaryKey == (column == 0);
        ++column;
    }
    if (code != SQLITE_DONE) {
        return false;
    }
    code = SQLITE_OK;
    if (!matches || column != 3) {
        error = "its preferences table has the wrong columns";
        return false;
    }
    return true;
}

PrefsDatabase::Failure PrefsDatabase::load(PrefMap& values, std::size_t& skippedRows, std::string& error) {
    values.clear();
    skippedRows = 0;
    {
        // Catches truncated and scribbled-over files that a plain read might not reach.
        Statement check(m_db, "PRAGMA quick_check");
        if (!check.prepared()) {
            return fail(check.prepareCode(), "cannot read it", error);
        }
        // The first row is enough: it is "ok" when no problem was found, otherwise it describes
        // one. The block ends the statement before the journal mode is changed, as a running
        // statement could prevent that.
        const int rc = check.step();
        if (rc != SQLITE_ROW) {
            return fail(rc, "cannot read it", error);
        }
        const std::string verdict = columnText(check.get(), 0);
        if (verdict != "ok") {
            error = "integrity check failed: " + verdict;
            return Failure::Unusable;
        }
    }
    // A rollback journal keeps each save whole on a crash and leaves no companion files once
    // closed. A file switched to another mode elsewhere is switched back when we may write it.
    sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);

    bool hasTable = false;
    int code = SQLITE_OK;
    if (!checkSchema(hasTable, error, code)) {
        return code == SQLITE_OK ? Failure::Unusable : fail(code, "cannot read its schema", error);
    }
    if (!hasTable) {
        return Failure::None;
    }
    Statement rows(m_db, "SELECT key, kind, value FROM prefs");
    if (!rows.prepared()) {
        return fail(rows.prepareCode(), "cannot read it", error);
    }
    int rc;
    while ((rc = rows.step()) == SQLITE_ROW) {
        PrefValue value;
        // The key must be text and the value must fit its kind; otherwise this row alone is left
        // out. Its row stays in the file until that key is set or deleted, or all keys are.
        if (sqlite3_column_type(rows.get(), 0) != SQLITE_TEXT ||
            !decodeValue(rows.get(), sqlite3_column_int64(rows.get(), 1), value)) {
            ++skippedRows;
            continue;
        }
        values.insert_or_assign(columnText(rows.get(), 0), std::move(value));
    }
    if (rc != SQLITE_DONE) {
        // Rows read before the failure are dropped, so the caller never gets half of the
        // preferences.
        values.clear();
        return fail(rc, "cannot read it", error);
    }
    return Failure::None;
}

bool PrefsDatabase::write(const PrefChanges& changes, const SaveRowHook& hook, std::string& error) {
    if (m_db == nullptr) {
        error = "no file is open";
        return false;
    }
    // Builds the message first, since a rollback would replace SQLite's error text. Some errors,
    // such as a full disk, may already have ended the transaction; autocommit is back on then and
    // no rollback is sent.
    auto failed = [&](int code, std::string_view what) {
        fail(code, what, error);
        if (sqlite3_get_autocommit(m_db) == 0) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    };
    // IMMEDIATE takes the write lock up front, so a busy file fails here and not half-way.
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failed(rc, "cannot start the save");
    }
    rc = sqlite3_exec(m_db, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        return failed(rc, "cannot create the table");
    }
    // Runs before the rows and in the same transaction, so keys set after a deleteAll() survive
    // it.
    if (changes.deleteAll) {
        rc = sqlite3_exec(m_db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return failed(rc, "cannot delete all keys");
        }
    }
    // Prepared only after the table was created, because preparing fails on a missing table.
    Statement upsert(m_db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement remove(m_db, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.prepared() || !remove.prepared()) {
        return failed(upsert.prepared() ? remove.prepareCode() : upsert.prepareCode(),
                      "cannot prepare the save");
    }
    std::size_t written = 0;
    for (const auto& [key, value] : changes.rows) {
        // A null value means deletion. Deleting a key the file does not hold matches no row and
        // still succeeds.
        Statement& stmt = value != nullptr ? upsert : remove;
        rc = sqlite3_bind_text64(stmt.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (rc == SQLITE_OK && value != nullptr) {
            rc = sqlite3_bind_int(stmt.get(), 2, static_cast<int>(value->index()));
            if (rc == SQLITE_OK) {
                rc = bindValue(stmt.get(), 3, *value);
            }
        }
        if (rc == SQLITE_OK) {
            // The error code is taken before reset() makes further calls on the connection.
            rc = stmt.step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_db);
        }
        stmt.reset();
        if (rc != SQLITE_OK) {
            return failed(rc, "cannot write key \"" + std::string(key) + "\"");
        }
        ++written;
        // The count starts at 1 and includes deletions. If the hook returns false at 2 of 5 rows,
        // both rows are rolled back.
        if (hook && !hook(written)) {
            error = "stopped after " + std::to_string(written) + " rows";
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // A commit that finds the file busy leaves the transaction open; failed() then rolls it
        // back, so the next save can begin afresh.
        return failed(rc, "cannot commit the save");
    }
    return true;
}

}  // namespace engine
