#pragma once
// A small SQLite connection for servers: statements with bound parameters only, so that no
// outside text ever becomes part of SQL. Not for the preference store (engine/prefs has its own).
// One connection is used from one thread at a time; callers lock around it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

class SqlDatabase {
public:
    SqlDatabase() = default;
    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    // Opens (creating) the file; ":memory:" for a database in memory.
    bool open(const std::filesystem::path& file, std::string& error);
    bool isOpen() const { return m_db != nullptr; }
    // Runs each statement of `sql` (fixed text of the program's own: schema, pragmas).
    bool execScript(std::string_view sql, std::string& error);
    // One statement with `?` placeholders bound in order; rows (if any) appended to `rows`.
    bool run(std::string_view sql, const std::vector<SqlValue>& params, std::string& error,
             std::vector<SqlRow>* rows = nullptr);
    void close();

private:
    sqlite3* m_db = nullptr;
};

}  // namespace engine
