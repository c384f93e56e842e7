/*
 * Stores matches as files in the replays folder, under names built from a prefix and the UTC time.
 * Both public save functions go through save(), which makes the folder, picks an unused name and
 * hands the writing to WriteFile. The prefix decides a file's fate: SaveRecent prunes only names
 * with its own prefix, so kept replays are out of its reach. Age is read from the names alone, so
 * their text order has to match the order of saving.
 */
#include "replay/replay_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "replay/replay_format.h"

namespace replay {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecentPrefix = "replay-";
constexpr const char* kKeptPrefix = "saved-";

// "<prefix>20261226-031500.cwreplay"; a later one in the same second gets "_002", "_003", ...
// after the highest number of that second there is, so that names always sort by age (one
// pruned away must not have its name taken again by a newer one).
fs::path freshName(const fs::path& folder, const char* prefix) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    // UTC has no daylight saving jumps, which in local time would put a later replay before an
    // earlier one.
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = std::string(prefix) + stamp;
    int highest = 0;
    std::error_code ec;
    // If the folder cannot be opened, ec takes the error and the loop sees no entries.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(base) || !name.ends_with(FILE_EXTENSION))
            continue;
        // What stands between stamp and extension: nothing counts as number 1, "_002" as 2, and
        // other text is ignored.
        const std::string rest =
            name.substr(base.size(), name.size() - base.size() - std::strlen(FILE_EXTENSION));
        if (rest.empty())
            highest = std::max(highest, 1);
        else if (rest.size() == 4 && rest[0] == '_')
            highest = std::max(highest, std::atoi(rest.c_str() + 1));
    }
    if (highest == 0)
        return folder / (base + FILE_EXTENSION);
    char suffix[16];
    // Zero padding keeps text order equal to number order ("_010" after "_009"), and the plain
    // name sorts first because '.' comes before '_'.
    std::snprintf(suffix, sizeof suffix, "_%03d", std::min(highest + 1, 999));
    return folder / (base + suffix + FILE_EXTENSION);
}

fs::path save(const fs::path& dataDir, const Match& match, const char* prefix, std::string& error) {
    const fs::path folder = ReplaysFolder(dataDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the replays folder " + folder.string() + ": " + ec.message();
        return {};
    }
    const fs::path path = freshName(folder, prefix);
    if (!WriteFile(path.string(), match, error))
        return {};
    return path;
}

}  // namespace

fs::path ReplaysFolder(const fs::path& dataDir) {
    return dataDir / "replays";
}

fs::path SaveRecent(const fs::path& dataDir, const Match& match, int kept, std::string& error) {
    // Nothing was asked for, so error stays as it was; an empty path alone does not mean failure.
    if (kept <= 0)
        return {};
    // Written before anything is pruned, so a failed save costs no older replay.
    fs::path path = save(dataDir, match, kRecentPrefix, error);
    if (path.empty())
        return {};
    // The names sort by time: the oldest go first.
    std::vector<fs::path> recent;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(ReplaysFolder(dataDir), ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.starts_with(kRecentPrefix) && name.ends_with(FILE_EXTENSION))
            recent.push_back(entry.path());
    }
    // Directory iteration comes in no fixed order.
    std::sort(recent.begin(), recent.end());
    const size_t keep = static_cast<size_t>(std::min(kept, REPLAYS_KEPT_MAX));
    // With 7 files and keep = 5, files 0 and 1 go. Adding to k instead of subtracting from the
    // size avoids an unsigned wrap when there are fewer files than keep. A file that cannot be
    // removed is skipped and is a candidate again at the next save.
    for (size_t k = 0; k + keep < recent.size(); ++k)
        fs::remove(recent[k], ec);
    return path;
}

fs::path SaveKept(const fs::path& dataDir, const Match& match, std::string& error) {
    return save(dataDir, match, kKeptPrefix, error);
}

}  // namespace replay
