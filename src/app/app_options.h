#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
    bool headless = false;
    std::optional<long long> frames;  // run this many frames, then quit
    std::string dataDir;              // empty: the default data directory
    std::optional<uint64_t> seed;     // seeds the shared random source
    bool debugLog = false;            // print the diagnostic log to stderr
    std::string screenshot;           // save the last frame here as PNG
    int width = 1280;                 // window size in pixels
    int height = 720;
    // Quick start straight into a local match, until the menus exist.
    std::vector<int> localMatchLevels;  // level identifiers of the slots (at most 3); empty: no match
    int localPlayers = 1;
    int aiPilots = 0;
    int timeLimitM = 5;
    int scoreTarget = 5;
    std::string scene;      // open this scene instead of the first one
    bool uiDemo = false;    // open the widget demo screen instead of the first scene
    std::string levelInfo;  // print facts about this level file ("-": standard input), then quit
};

struct ParseResult {
    AppOptions options;
    bool exit = false;  // --help or an error: leave with exitCode
    int exitCode = 0;
};

ParseResult parseAppOptions(int argc, char** argv);

}  // namespace app
