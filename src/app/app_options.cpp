#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace app {

ParseResult parseAppOptions(int argc, char** argv) {
    ParseResult result;
    AppOptions& o = result.options;
    CLI::App cli{"Cavewing: rocket ships, gravity and destructible caves."};
    cli.add_flag("--headless", o.headless, "Run without a window, display or sound device");
    long long frames = 0;
    auto* framesOption =
        cli.add_option("--frames", frames, "Run this many frames, then quit")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", o.dataDir, "Folder for saved settings (default: $XDG_DATA_HOME/cavewing)");
    uint64_t seed = 0;
    auto* seedOption = cli.add_option("--seed", seed, "Seed the random source, so a run repeats exactly");
    cli.add_flag("--debug-log", o.debugLog, "Print the diagnostic log to standard error");
    cli.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG file when the game ends");
    cli.add_option("--local-match", o.localMatchLevels,
                   "Start a local match at once on these levels (up to 3 identifiers, e.g. 1,2,3)")
        ->delimiter(',')
        ->expected(1, 3);
    cli.add_option("--local-players", o.localPlayers, "Human players in the local match")
        ->check(CLI::Range(1, 4));
    cli.add_option("--ai-pilots", o.aiPilots, "AI pilots beside a single human player")
        ->check(CLI::Range(0, 3));
    cli.add_option("--time-limit", o.timeLimitM, "Minutes per level in the local match (0: none)")
        ->check(CLI::Range(0, 20));
    cli.add_option("--score-target", o.scoreTarget, "Score that ends a level in the local match (0: none)")
        ->check(CLI::Range(0, 20));
    cli.add_option("--scene", o.scene,
                   "Open this scene (for example sceneProfiles) instead of the first one");
    cli.add_flag("--ui-demo", o.uiDemo, "Open a screen showing every kind of interface widget");
    cli.add_option("--level-info", o.levelInfo,
                   "Load a level file (- for standard input) as a match would and print it as JSON");
    cli.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(160, 16384));
    cli.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(120, 16384));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        result.exit = true;
        result.exitCode = cli.exit(e);
        return result;
    }
    if (o.aiPilots > 0 && o.localPlayers > 1) {
        std::fprintf(stderr, "cavewing: AI pilots play beside a single human player (--local-players 1)\n");
        result.exit = true;
        result.exitCode = 2;
        return result;
    }
    if (*framesOption)
        o.frames = frames;
    if (*seedOption)
        o.seed = seed;
    return result;
}

}  // namespace app
