/*
 * Keeps feedback and contest levels in an SQLite database. Each post is checked for an empty body,
 * field sizes and control characters, a level also by the caller's check, and only then inserted
 * under the mutex that guards the connection. Both add methods answer with a string: "OK" when
 * stored, otherwise a reason the caller can pass on.
 */
#include "master/master_store.h"

#include <ctime>

namespace master {

namespace {

// Run at each open, so existing tables are kept as they are; a column added here would not appear
// in a database that already has the table. The ids are left out of the inserts because SQLite
// assigns an INTEGER PRIMARY KEY itself.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS feedback(id INTEGER PRIMARY KEY, received INTEGER NOT NULL, name TEXT NOT "
    "NULL,"
    " email TEXT NOT NULL, message TEXT NOT NULL, address TEXT NOT NULL, country TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS contest(id INTEGER PRIMARY KEY, received INTEGER NOT NULL, name TEXT NOT "
    "NULL,"
    " email TEXT NOT NULL, level_name TEXT NOT NULL, level_data TEXT NOT NULL, address TEXT NOT NULL,"
    " country TEXT NOT NULL);";

std::string tooLong(const char* field, size_t limit) {
    return std::string("the field ") + field + " is longer than " + std::to_string(limit) + " bytes";
}

// Text stored and later shown must be text: no NUL or other control bytes but tab and newlines.
bool plainText(const std::string& s) {
    // The bytes must be unsigned: the UTF-8 byte 0xC3 is 195 here and passes, but as a signed char
    // it would be -61, below 0x20, and accented text would be refused.
    for (const unsigned char c : s)
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
            return false;
    return true;
}

}  // namespace

bool MasterStore::open(const std::filesystem::path& file, std::string& error) {
    std::lock_guard lock(m_mutex);
    if (!m_db.open(file, error))
        return false;
    return m_db.execScript(kSchema, error);
}

std::string MasterStore::addFeedback(const FeedbackPost& p) {
    if (p.message.empty())
        return "the message is empty";
    // Sizes count bytes, not characters, and a field of exactly the limit passes.
    if (p.name.size() > m_limits.maxNameBytes)
        return tooLong("name", m_limits.maxNameBytes);
    if (p.eMail.size() > m_limits.maxEMailBytes)
        return tooLong("eMail", m_limits.maxEMailBytes);
    if (p.message.size() > m_limits.maxMessageBytes)
        return tooLong("message", m_limits.maxMessageBytes);
    if (!plainText(p.name) || !plainText(p.eMail) || !plainText(p.message))
        return "the fields hold control characters";
    std::lock_guard lock(m_mutex);
    std::string error;
    // The values are bound to the question marks, so quotes in a message stay plain text. The time
    // is wall-clock seconds, which keep their meaning after a restart, unlike the steady clock.
    if (!m_db.run(
            "INSERT INTO feedback(received, name, email, message, address, country) VALUES(?,?,?,?,?,?)",
            {static_cast<int64_t>(std::time(nullptr)), p.name, p.eMail, p.message, p.address, p.country},
            error))
        return "the feedback could not be stored";
    return "OK";
}

// The first failed test decides the answer, and the tests run from cheap to costly, with parsing
// the level last.
std::string MasterStore::addContestLevel(const ContestPost& p, const LevelCheck& check) {
    if (p.levelData.empty())
        return "the level is empty";
    if (p.name.size() > m_limits.maxNameBytes)
        return tooLong("name", m_limits.maxNameBytes);
    if (p.eMail.size() > m_limits.maxEMailBytes)
        return tooLong("eMail", m_limits.maxEMailBytes);
    if (p.levelName.size() > m_limits.maxLevelNameBytes)
        return tooLong("levelName", m_limits.maxLevelNameBytes);
    if (p.levelData.size() > m_limits.maxLevelBytes)
        return tooLong("levelData", m_limits.maxLevelBytes);
    if (!plainText(p.name) || !plainText(p.eMail) || !plainText(p.levelName) || !plainText(p.levelData))
        return "the fields hold control characters";
    // An empty check is skipped. It runs before the mutex is taken, so a slow level does not hold
    // up other posts.
    if (std::string why; check && !check(p.levelData, why))
        return "the level does not read: " + why;
    std::lock_guard lock(m_mutex);
    std::string error;
    if (!m_db.run("INSERT INTO contest(received, name, email, level_name, level_data, address, country)"
                  " VALUES(?,?,?,?,?,?,?)",
                  {static_cast<int64_t>(std::time(nullptr)), p.name, p.eMail, p.levelName, p.levelData,
                   p.address, p.country},
                  error))
        return "the level could not be stored";
    return "OK";
}

// Returns -1 when the query fails, which keeps a failure apart from an empty table's 0. Any name
// but "contest" counts the feedback table.
long long MasterStore::count(const char* table) {
    std::lock_guard lock(m_mutex);
    std::vector<engine::SqlRow> rows;
    std::string error;
    // The table name is one of the program's own two, never outside text.
    const std::string sql =
        std::string("SELECT COUNT(*) FROM ") + (std::string(table) == "contest" ? "contest" : "feedback");
    if (!m_db.run(sql, {}, error, &rows) || rows.empty())
        return -1;
    // get_if gives null when the cell holds another type than an integer, and that too ends as -1.
    const auto* n = std::get_if<int64_t>(&rows[0][0]);
    return n ? *n : -1;
}

}  // namespace master
