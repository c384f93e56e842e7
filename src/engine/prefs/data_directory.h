#pragma once
// Where the preference file lives. The app may override the directory (--data-dir).
#include <filesystem>
#include <string_view>

namespace engine {

inline constexpr std::string_view kPreferencesFileName = "prefs.sqlite3";

// $XDG_DATA_HOME/cavewing when XDG_DATA_HOME is set and absolute, else $HOME/.local/share/cavewing
// (the account's home directory when HOME is unset or relative). Empty when no home can be found.
std::filesystem::path defaultDataDirectory();

// The same rule on given values (nullptr = unset), so it can be checked without touching the
// process environment. accountHome stands in for the password database's home directory.
std::filesystem::path dataDirectoryFrom(const char* xdgDataHome, const char* home, const char* accountHome);

// dir / "prefs.sqlite3"; empty when dir is empty (no location: the store then stays in memory).
std::filesystem::path preferencesFile(const std::filesystem::path& dir);

}  // namespace engine
