#pragma once
// Replays in the data folder: every match this device plays goes to replays/ as
// "replay-<date>-<time>.cwreplay", and only the newest `kept` of those stay (the setting
// "replaysKept"). A replay the player chose to keep is "saved-<date>-<time>.cwreplay" and is
// never removed.
#include <filesystem>
#include <string>

#include "replay/replay_data.h"

namespace replay {

inline constexpr const char* REPLAYS_KEPT_KEY = "replaysKept";
inline constexpr int REPLAYS_KEPT_DEFAULT = 5;
inline constexpr int REPLAYS_KEPT_MAX = 100;
inline constexpr const char* FILE_EXTENSION = ".cwreplay";

std::filesystem::path ReplaysFolder(const std::filesystem::path& dataDir);

// Writes the match as the newest recent replay and removes the recent ones beyond `kept`
// (0 keeps none and writes nothing). The path written, or empty with the reason.
std::filesystem::path SaveRecent(const std::filesystem::path& dataDir, const Match& match, int kept,
                                 std::string& error);
// Writes the match as a replay that is kept. The path written, or empty with the reason.
std::filesystem::path SaveKept(const std::filesystem::path& dataDir, const Match& match, std::string& error);

}  // namespace replay
