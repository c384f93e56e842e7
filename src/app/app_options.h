#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/network_options.h"

namespace app {

// How two local players share the screen.
enum class SplitMode { Vertical, Horizontal, Tablet };

struct AppOptions {
    bool headless = false;
    bool sound = false;                // headless, still open the sound device
    std::optional<float> musicVolume;  // 0..1 for this run instead of the saved setting
    std::optional<float> sfxVolume;
    std::optional<long long> frames;  // run this many frames, then quit
    std::string dataDir;              // empty: the default data directory
    std::optional<uint64_t> seed;     // seeds the shared random source (and the level generator)
    bool debugLog = false;            // print the diagnostic log to stderr
    std::string screenshot;           // save the last frame here as PNG
    int width = 1280;                 // window size in pixels
    int height = 720;
    bool softwareRenderer = false;  // --renderer software: SDL's own renderer, no GL stack
    int speed = 1;                  // game steps of 1/60 s per drawn frame

    // The local match the game starts with, until the menus exist.
    static constexpr int DEFAULT_LEVEL = 2;
    std::vector<int> levels;       // level identifiers of the slots (1..3); empty: DEFAULT_LEVEL
    std::string levelFile;         // play the level string in this file instead
    std::string generateSettings;  // play a generated level instead (generator settings text)
    bool printLevel = false;       // print the level string of the first slot and quit
    int humans = 1;                // local human players, each on a viewport of their own
    std::optional<int> aiPilots;   // AI pilots beside a single human; default 3 for one human
    bool aiOnly = false;           // the local pilots are flown by the AI too
    SplitMode split = SplitMode::Vertical;
    std::optional<int> timeLimitM;  // default: the saved match settings
    std::optional<int> scoreTarget;
    std::string resultsJson;         // write the final results here when the match ends
    std::string recordFile;          // write the match's replay here when it ends (or the run stops)
    std::string replayFile;          // watch this recorded match instead of playing one
    std::optional<int> replaysKept;  // save the setting: how many recent replays the data folder keeps

    std::string scene;        // open this scene instead of the first scene
    std::string editFile;     // open this level file in the editor (the scene becomes the editor)
    bool uiDemo = false;      // open the widget demo screen instead of the first scene
    std::string levelInfo;    // print facts about this level file ("-": standard input), then quit
    bool quickStart = false;  // --match, or any option of the local match: straight into a match

    NetworkOptions network;

    // Without options the game opens at its first scene and the menus; any option of the
    // local match (or --match) goes straight into a match, network play too.
    bool startsMatch() const {
        if (!scene.empty() || uiDemo)
            return false;
        return quickStart || !replayFile.empty() || !levels.empty() || !levelFile.empty() ||
               !generateSettings.empty() || humans != 1 || aiPilots || aiOnly || timeLimitM || scoreTarget ||
               !resultsJson.empty() || network.networkPlay();
    }
    // The menus: the first scene, unless a single screen or a match was asked for.
    bool startsAtFirstScene() const { return scene.empty() && !uiDemo && !startsMatch(); }
    // The AI pilot count the match plays with.
    int aiPilotCount() const { return aiPilots.value_or(humans == 1 ? 3 : 0); }
};

struct ParseResult {
    AppOptions options;
    bool exit = false;  // --help or an error: leave with exitCode
    int exitCode = 0;
};

ParseResult parseAppOptions(int argc, char** argv);

}  // namespace app
