#pragma once
// Which levels the match at launch plays, from the command line: built-in and bonus levels by
// number, a level file, or a generated level. A built-in level whose content is not there yet
// plays the quick start cave.
#include <string>
#include <vector>

#include "app/app_options.h"

namespace app {

struct MatchLevel {
    int id = 0;        // level identifier of the slot
    std::string name;  // the slot's name text (both parts, as the level tables keep it)
    std::string data;  // the level string to play; empty plays the shipped row of id
};

struct MatchLevels {
    bool ok = false;
    std::vector<MatchLevel> slots;  // one to three
    std::string error;              // what was wrong, for the player
};

MatchLevels ResolveMatchLevels(const AppOptions& options);

// The level string a slot plays.
std::string LevelStringOf(const MatchLevel& level);

// Reads a level file (at most 64 MiB) and checks that it loads and holds a level; false with
// the reason (naming the file) otherwise.
bool ReadLevelFile(const std::string& path, std::string& text, std::string& error);

// Empty when the level string loads as a match would load it and holds terrain or a start;
// otherwise the reason.
std::string CheckLevelString(const std::string& text);

}  // namespace app
