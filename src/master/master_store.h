#pragma once
// Feedback and level-contest posts in SQLite. Everything outside is bound as parameters.
// Thread-safe (one lock around the connection).
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "engine/sql/sql_database.h"

namespace master {

struct StoreLimits {
    size_t maxNameBytes = 128;
    size_t maxEMailBytes = 256;
    size_t maxMessageBytes = 8 * 1024;
    size_t maxLevelNameBytes = 128;
    size_t maxLevelBytes = 192 * 1024;
};

struct FeedbackPost {
    std::string name, eMail, message, address, country;
};
struct ContestPost {
    std::string name, eMail, levelName, levelData, address, country;
};

// The game's own level reader: true when the level string reads without error; otherwise
// the reason.
using LevelCheck = std::function<bool(const std::string& levelString, std::string& error)>;

class MasterStore {
public:
    bool open(const std::filesystem::path& file, std::string& error);
    // "OK", or the reason it was refused (nothing is stored then).
    std::string addFeedback(const FeedbackPost& post);
    std::string addContestLevel(const ContestPost& post, const LevelCheck& check);
    // Rows in each table (status page, tests).
    long long count(const char* table);
    const StoreLimits& limits() const { return m_limits; }
    void setLimits(const StoreLimits& limits) { m_limits = limits; }

private:
    std::mutex m_mutex;
    engine::SqlDatabase m_db;
    StoreLimits m_limits;
};

}  // namespace master
