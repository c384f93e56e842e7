#pragma once
// Setting a damaged file aside: it is renamed, never deleted, so the player can still recover it.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Renames `file` to a free name beside it, "<name>.damaged-<UTC time>" (with "-2", "-3", ... when
// taken), and its SQLite journal files along with it, so that the copy keeps its own journal and a
// fresh file at `file` never picks up a stale one. Returns the new path, or nothing with `error` set.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string& error);

}  // namespace engine
