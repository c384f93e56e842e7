#include "app/app_options.h"

#include <CLI/CLI.hpp>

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
    if (*framesOption)
        o.frames = frames;
    if (*seedOption)
        o.seed = seed;
    return result;
}

}  // namespace app
