// The game's executable: parses the command line and runs the game.
#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/app_options.h"
#include "app/connectivity_check.h"
#include "app/game_app.h"
#include "app/lan_discovery.h"
#include "app/level_info.h"
#include "app/list_matches.h"
#include "app/match_levels.h"
#include "common/script_misc.h"

namespace {
// The handler only sets this flag, as little else is allowed inside a signal handler. The game
// gets it by reference, so it sees the change while running.
volatile std::sig_atomic_t g_stopSignal = 0;
void onStopSignal(int) {
    g_stopSignal = 1;
}

// --print-level: the first level's string on standard output.
int printLevel(const app::AppOptions& options) {
    const app::MatchLevels levels = app::ResolveMatchLevels(options);
    if (!levels.ok) {
        std::fprintf(stderr, "cavewing: %s\n", levels.error.c_str());
        return 2;
    }
    // Only the first slot is printed. A successful result has at least one, so front() is valid
    // here.
    std::cout << app::LevelStringOf(levels.slots.front()) << '\n';
    return std::cout.good() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::parseAppOptions(argc, argv);
    if (parsed.exit)
        return parsed.exitCode;

    scriptMisc::sm_printDebugLog = parsed.options.debugLog;
    // The one-shot modes are tested in this order and the first one given wins. Each returns
    // before the signal handlers are installed, so an interrupt ends them in the system's default
    // way.
    if (!parsed.options.levelInfo.empty())
        return runLevelInfo(parsed.options.levelInfo, std::cout);
    if (parsed.options.network.connectivityTest)
        return app::RunConnectivityTest(parsed.options, std::cout, std::cerr);
    if (parsed.options.network.listMatches)
        return app::RunListMatches(parsed.options, std::cout, std::cerr);
    if (parsed.options.printLevel)
        return printLevel(parsed.options);
    // Installed before the game is built, so a signal during its construction is remembered until
    // run can look at the flag.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);

    app::GameApp game(parsed.options);
    return game.run(g_stopSignal);
}
