/*
 * Turns the command line into an AppOptions, or into a request to exit with a code. Options are
 * declared first and write either straight into the result or into a local that needs further
 * handling. CLI11 then parses them, checking ranges and excluded pairs; after that, derived
 * settings are filled in, rules that span several values are checked, and the remaining locals are
 * copied over. The caller has to look at result.exit before using the options, because a refused
 * or help run returns with them only partly filled.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "common/identifiers/level_ids.h"
#include "screens/scene_names.h"

namespace app {

namespace {

// Follows CLI11's convention for validators: an empty string accepts the value, any other text is
// the error message shown to the user.
std::string checkLevelId(const std::string& text) {
    int id = 0;
    try {
        size_t used = 0;
        id = std::stoi(text, &used);
        // std::stoi stops at the first character it cannot use, so "2x" yields 2 with used = 1;
        // comparing with the length of 2 refuses it. Words and numbers too large for an int throw
        // instead and end in the catch.
        if (used != text.size())
            return "level " + text + " is not a number";
    } catch (const std::exception&) {
        return "level " + text + " is not a number";
    }
    if (!LevelIds::isBuiltIn(id) && !LevelIds::isBonus(id))
        return "level " + text + " is not a built-in level (1..9) or the bonus level (100)";
    return {};
}

// Marks the result as finished with exit code 2. It takes the result by value, so callers move
// theirs in and return what comes back.
ParseResult refuse(ParseResult result, const char* message) {
    std::fprintf(stderr, "cavewing: %s\n", message);
    result.exit = true;
    result.exitCode = 2;
    return result;
}

}  // namespace

ParseResult parseAppOptions(int argc, char** argv) {
    ParseResult result;
    // CLI11 keeps references to these fields and fills them during cli.parse, so result must stay
    // in place until then.
    AppOptions& o = result.options;
    CLI::App cli{
        "Cavewing: rocket ships, gravity and destructible caves.\n"
        "With no options the game opens at its menus. --match, or any local match option, starts a match at "
        "once\n(you against three AI pilots unless the options say otherwise)."};
    cli.get_formatter()->column_width(34);

    cli.add_flag("--headless", o.headless, "Run without a window, display or sound device")->group("Running");
    cli.add_flag("--sound", o.sound,
                 "With --headless: still play sound, in real time, on the sound card or SDL_AUDIODRIVER "
                 "(disk: to a file)")
        ->group("Running");
    cli.add_option("--music-volume", o.musicVolume, "Music volume 0..1 for this run (not saved)")
        ->check(CLI::Range(0.0f, 1.0f))
        ->group("Running");
    cli.add_option("--sfx-volume", o.sfxVolume, "Sound effect volume 0..1 for this run (not saved)")
        ->check(CLI::Range(0.0f, 1.0f))
        ->group("Running");
    // Parsed into a local so that o.frames is touched only when the option was given; "--frames 0"
    // thus stays distinct from no option at all.
    long long frames = 0;
    auto* framesOption = cli.add_option("--frames", frames,
                                        "Quit after this many frames (without it a headless match runs to "
                                        "its end; headless menus need it)")
                             ->check(CLI::NonNegativeNumber)
                             ->group("Running");
    cli.add_option("--speed", o.speed, "Game steps of 1/60 s per drawn frame: 8 plays eight times as fast")
        ->check(CLI::Range(1, 100))
        ->group("Running");
    cli.add_option("--data-dir", o.dataDir, "Folder for saved settings (default: $XDG_DATA_HOME/cavewing)")
        ->group("Running");
    uint64_t seed = 0;
    auto* seedOption =
        cli.add_option(
               "--seed", seed,
               "Seed the random source and the level generator (the same seed, the same generated level)")
            ->group("Running");
    cli.add_flag(
           "--debug-log", o.debugLog,
           "Print the diagnostic log to standard error (with a line \"scene: NAME\" for every scene loaded)")
        ->group("Running");
    cli.add_option("--screenshot", o.screenshot, "Save the last frame as a PNG file when the game ends")
        ->group("Running");
    cli.add_option("--width", o.width, "Window width in pixels")
        ->check(CLI::Range(160, 16384))
        ->group("Running");
    cli.add_option("--height", o.height, "Window height in pixels")
        ->check(CLI::Range(120, 16384))
        ->group("Running");
    // The initial value stands when the option is absent, and the comparison after parsing then
    // selects the accelerated renderer.
    std::string renderer = "accelerated";
    cli.add_option(
           "--renderer", renderer,
           "How a window is drawn: accelerated (the system's GL, the default) or software (SDL's own "
           "renderer: no GL stack loaded, far less memory where GL has no GPU, but slower large windows)")
        ->check(CLI::IsMember({"accelerated", "software"}, CLI::ignore_case))
        ->group("Running");

    const char* match = "Local match";
    auto* matchOption =
        cli.add_flag("--match", o.quickStart, "Start a local match at once instead of opening the menus")
            ->group(match);
    // The comma delimiter lets "--level 1,4,100" arrive as three values; expected(1, 3) limits how
    // many there may be, and checkLevelId tests each one by itself.
    auto* levelOption =
        cli.add_option("--level", o.levels,
                       "Levels to play in turn, up to three: 1..9 built-in, 100 bonus (default 2)")
            ->delimiter(',')
            ->expected(1, 3)
            ->check(CLI::Validator(checkLevelId, "LEVEL"))
            ->group(match);
    auto* levelFileOption =
        cli.add_option("--level-file", o.levelFile, "Play the level string in this file")->group(match);
    // The settings are stored as one text and not examined here. A shell would end the command at
    // the first semicolon, so the value has to be quoted.
    auto* generateOption =
        cli.add_option("--generate", o.generateSettings,
                       "Play a generated level: \"size;players;theme;gun turrets;rocket turrets;UFOs\", "
                       "e.g. \"2;4;2;1;0;2\" (with --seed it repeats)")
            ->group(match);
    cli.add_flag("--print-level", o.printLevel,
                 "Print the level string of the first level (--level, --level-file or --generate) and quit")
        ->group(match);
    // In CLI11 an exclusion works in both directions, so naming each pair once is enough to allow
    // a single source for the level.
    levelOption->excludes(levelFileOption)->excludes(generateOption);
    levelFileOption->excludes(generateOption);
    auto* humansOption =
        cli.add_option("--humans", o.humans, "Human players, each on a viewport of their own")
            ->check(CLI::Range(1, 4))
            ->group(match);
    // A local, because 0 is a real choice here and the default differs: 3 beside a single human, 0
    // with --host.
    int ai = 0;
    auto* aiOption = cli.add_option("--ai", ai,
                                    "AI pilots beside a single human (default 3); with --host, AI pilots "
                                    "the host flies in the network match beside the clients (default 0)")
                         ->check(CLI::Range(0, 3))
                         ->group(match);
    cli.add_flag("--ai-only", o.aiOnly, "The AI flies the local pilots too (a demo, or a test run)")
        ->group(match);
    std::string split;
    auto* splitOption =
        cli.add_option("--split", split,
                       "How two humans share the screen: vertical (side by side, the default), horizontal "
                       "(one above the other) or tablet (side by side, each turned towards its player)")
            ->check(CLI::IsMember({"vertical", "horizontal", "tablet"}, CLI::ignore_case))
            ->group(match);
    int timeLimit = 0;
    auto* timeOption =
        cli.add_option("--time-limit", timeLimit, "Minutes per level (0: none; default: saved setting)")
            ->check(CLI::Range(0, 20))
            ->group(match);
    int scoreTarget = 0;
    auto* scoreOption = cli.add_option("--score-target", scoreTarget,
                                       "Score that ends a level (0: none; default: saved setting)")
                            ->check(CLI::Range(0, 20))
                            ->group(match);
    cli.add_option(
           "--results-json", o.resultsJson,
           "When the match ends, write each player's name, kills, deaths, suicides and score, and the "
           "terrain's hash, to this JSON file")
        ->group(match);
    auto* recordOption =
        cli.add_option("--record", o.recordFile,
                       "Write the match's replay to this file when it ends or the run stops (the last few "
                       "matches are kept in the data folder's replays/ anyway)")
            ->group(match);
    int replaysKept = 0;
    auto* replaysKeptOption =
        cli.add_option(
               "--replays-kept", replaysKept,
               "How many of the newest matches the data folder's replays/ keeps (0: none; 5 at first); "
               "saved as a setting")
            ->check(CLI::Range(0, 100))
            ->group(match);
    // Its conflict with network play is tested after parsing, since addNetworkOptions declares
    // those options itself and hands none of them back here.
    auto* replayOption =
        cli.add_option("--replay", o.replayFile,
                       "Watch a recorded match: Space pause, - and + speed (1/4 to 8 times), Left and Right "
                       "10 s back and on, PageUp and PageDown a minute, Home the start, Tab a pilot's view "
                       "or the free camera (W A S D, Z and X zoom), Escape the results. With --headless "
                       "it plays through as fast as it can, for --results-json")
            ->group(match);

    const char* screens = "Single screens (instead of the match)";
    // The name is taken as typed; nothing here compares it with the scenes that exist.
    auto* sceneOption =
        cli.add_option("--scene", o.scene,
                       "Open this scene instead of the first scene, for example sceneMainMenu, "
                       "scenePlayTypeSelection, sceneInstructions, sceneCredits or sceneProfiles")
            ->group(screens);
    auto* uiDemoOption =
        cli.add_flag("--ui-demo", o.uiDemo, "Open a screen showing every kind of interface widget")
            ->group(screens);
    cli.add_option("--level-info", o.levelInfo,
                   "Load a level file (- for standard input) as a match would, print it as JSON and quit")
        ->group(screens);
    // There is no check that the file exists, because a missing one is allowed and is made by the
    // first save.
    auto* editOption =
        cli.add_option("--edit", o.editFile,
                       "Open this level file in the level editor; saving (Ctrl+S or SAVE) writes it back. "
                       "A file that does not exist yet is made by the first save")
            ->group(screens);
    sceneOption->excludes(uiDemoOption);
    editOption->excludes(sceneOption)->excludes(uiDemoOption);
    // Keeps the single screens and the replay apart from the options that shape a match.
    // --results-json is not in the list, because a replay can write results as well.
    for (CLI::Option* matchOnly :
         {matchOption, levelOption, levelFileOption, generateOption, humansOption, aiOption, splitOption}) {
        sceneOption->excludes(matchOnly);
        uiDemoOption->excludes(matchOnly);
        editOption->excludes(matchOnly);
        replayOption->excludes(matchOnly);
    }
    replayOption->excludes(timeOption);
    replayOption->excludes(recordOption);
    replayOption->excludes(scoreOption);
    replayOption->excludes(sceneOption);
    replayOption->excludes(uiDemoOption);

    // Must come before the parse, because CLI11 reports options it has not been told about as
    // errors. The rules further down read the o.network filled through this call.
    addNetworkOptions(cli, o.network);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        result.exit = true;
        // --help arrives here too, since CLI11 throws it as a ParseError. cli.exit prints the help
        // or the error and returns the matching code, which is 0 for help.
        result.exitCode = cli.exit(e);
        return result;
    }
    // An Option tests true once it has appeared on the command line, so "--ai 0" is stored as
    // well, and o.aiPilots is left alone only when --ai is absent.
    if (*aiOption)
        o.aiPilots = ai;
    // Any option of the local match asks for the match, even one given its default value.
    for (const CLI::Option* matchOnly : {levelOption, levelFileOption, generateOption, humansOption, aiOption,
                                         splitOption, timeOption, scoreOption})
        if (matchOnly->count() > 0)
            o.quickStart = true;
    // Asking for a results file implies a match, so the option starts one without --match.
    if (!o.resultsJson.empty())
        o.quickStart = true;
    // The editor is opened by way of the scene option. No name given with --scene can be lost
    // here, as the two options exclude each other.
    if (!o.editFile.empty())
        o.scene = std::string(SceneNames::EDITOR);
    // The IsMember checks ignore case but leave the text as typed, so "Software" has to be lowered
    // before it is compared. Taking the character as unsigned matters because std::tolower is
    // undefined for negative values other than EOF.
    std::transform(renderer.begin(), renderer.end(), renderer.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    o.softwareRenderer = renderer == "software";
    // The keys must agree with the names --split accepts. A name added only to that check would
    // pass it, find no entry here and leave o.split unchanged.
    static const std::map<std::string, SplitMode> kSplits = {{"vertical", SplitMode::Vertical},
                                                             {"horizontal", SplitMode::Horizontal},
                                                             {"tablet", SplitMode::Tablet}};
    std::transform(split.begin(), split.end(), split.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (const auto it = kSplits.find(split); it != kSplits.end())
        o.split = it->second;
    // This rule stands here because excludes only knows whether options were given, not their
    // values. It has to follow the copy into o.aiPilots above, as it asks the options for their
    // pilot count.
    if (o.aiPilotCount() > 0 && o.humans > 1)
        return refuse(std::move(result), "AI pilots play beside a single human (--humans 1)");
    // A client flies its one pilot; AI pilots of a network match are the host's.
    if (*aiOption && o.network.joining())
        return refuse(std::move(result), "--ai is for a local match or a host (--host), not with --join");
    // A recorded match is watched on this device alone.
    if (!o.replayFile.empty() && o.network.networkPlay())
        return refuse(std::move(result), "--replay watches a recorded match; it cannot be hosted or joined");
    // The test is whether --split was given, not what it says: even "--split vertical", the
    // default, is refused with one human or with three.
    if (*splitOption && o.humans != 2)
        return refuse(std::move(result), "--split is for two humans (--humans 2)");
    if (*framesOption)
        o.frames = frames;
    if (*replaysKeptOption)
        o.replaysKept = replaysKept;
    if (*seedOption)
        o.seed = seed;
    // Stored only when given, because "--time-limit 0" means no limit while leaving the option out
    // means the saved setting. The score target below follows the same rule.
    if (*timeOption)
        o.timeLimitM = timeLimit;
    if (*scoreOption)
        o.scoreTarget = scoreTarget;
    return result;
}

}  // namespace app
