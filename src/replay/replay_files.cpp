#include "replay/replay_files.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <system_error>
#include <vector>

#include "replay/replay_format.h"

namespace replay {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecentPrefix = "replay-";
constexpr const char* kKeptPrefix = "saved-";

// "<prefix>20261226-031500.cwreplay", with "_2", "_3", ... when that name is taken already (they sort after it).
fs::path freshName(const fs::path& folder, const char* prefix) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    fs::path path = folder / (std::string(prefix) + stamp + FILE_EXTENSION);
    for (int n = 2; fs::exists(path) && n < 1000; ++n)
        path = folder / (std::string(prefix) + stamp + "_" + std::to_string(n) + FILE_EXTENSION);
    return path;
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
    if (kept <= 0)
        return {};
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
    std::sort(recent.begin(), recent.end());
    const size_t keep = static_cast<size_t>(std::min(kept, REPLAYS_KEPT_MAX));
    for (size_t k = 0; k + keep < recent.size(); ++k)
        fs::remove(recent[k], ec);
    return path;
}

fs::path SaveKept(const fs::path& dataDir, const Match& match, std::string& error) {
    return save(dataDir, match, kKeptPrefix, error);
}

}  // namespace replay
