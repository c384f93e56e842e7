#pragma once
// The final results of a match as JSON, for scripts and tests: whether the match reached its
// end, the terrain hash of the last level played, how often this device's terrain had to be
// mended from the host's, and per player name, kills, deaths, suicides and score.
#include <string>
#include <string_view>
#include <vector>

#include "screens/results_table.h"

namespace app {

struct MatchResults {
    bool matchEnded = false;  // false: the run stopped before the last level's end
    std::string terrainHash;  // empty when no level was played
    int terrainRepairs = 0;   // times this device took the host's land pieces (network play)
    std::vector<ResultsRow> players;
};

std::string ResultsJson(const MatchResults& results);

// Writes next to the file and renames it into place, so a reader never sees half a file.
// False with the reason when the file cannot be written.
bool WriteResultsJson(const std::string& path, const MatchResults& results, std::string& error);

}  // namespace app
