// The command line as a player types it: what each option turns into, and which combinations
// are refused before anything starts.
#include "app/app_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_options.h"

namespace {

TEST(AppOptions, NoOptionsOpenTheMenusAndMatchStartsOneHumanAgainstThreeAiPilots) {
    const app::ParseResult none = parse({});
    ASSERT_FALSE(none.exit);
    EXPECT_FALSE(none.options.startsMatch());
    EXPECT_TRUE(none.options.startsAtFirstScene());
    // The bare flag sets no other value, so the checks below see the defaults of a match.
    const app::ParseResult r = parse({"--match"});
    ASSERT_FALSE(r.exit);
    EXPECT_TRUE(r.options.startsMatch());
    EXPECT_FALSE(r.options.startsAtFirstScene());
    EXPECT_EQ(r.options.humans, 1);
    // Without --ai the count follows from the humans: one human brings three AI pilots, while two
    // humans bring none, as the next test shows.
    EXPECT_EQ(r.options.aiPilotCount(), 3);
    EXPECT_TRUE(r.options.levels.empty());
    EXPECT_FALSE(r.options.timeLimitM);  // the saved setting decides
    EXPECT_EQ(r.options.speed, 1);
    EXPECT_FALSE(r.options.softwareRenderer);
}

TEST(AppOptions, MatchOptionsAreTakenAsGiven) {
    // Two humans are needed here because a split is refused for a single one.
    const app::ParseResult r =
        parse({"--level", "3,100", "--humans", "2", "--split", "horizontal", "--time-limit", "0",
               "--score-target", "7", "--speed", "16", "--results-json", "r.json"});
    ASSERT_FALSE(r.exit);
    // The comma-separated list keeps its order. Level numbers have gaps: 100 is accepted here, yet
    // 10 is refused in the table of refusals.
    EXPECT_EQ(r.options.levels, (std::vector<int>{3, 100}));
    EXPECT_EQ(r.options.humans, 2);
    EXPECT_EQ(r.options.aiPilotCount(), 0);  // no AI beside two humans unless asked (and refused)
    EXPECT_EQ(r.options.split, app::SplitMode::Horizontal);
    // A given 0 is a value of its own and differs from leaving the option out, which the first
    // test sees as an unset timeLimitM.
    EXPECT_EQ(r.options.timeLimitM, 0);
    EXPECT_EQ(r.options.scoreTarget, 7);
    EXPECT_EQ(r.options.speed, 16);
    EXPECT_EQ(r.options.resultsJson, "r.json");
}

TEST(AppOptions, AiCountAndAiOnly) {
    // An explicit 0 must win over the three pilots that a single human gets by default.
    const app::ParseResult none = parse({"--ai", "0"});
    ASSERT_FALSE(none.exit);
    EXPECT_EQ(none.options.aiPilotCount(), 0);
    // The capitals check that split names match regardless of case. --ai-only may stand beside
    // --humans 2, although --ai 1 beside two humans is refused.
    const app::ParseResult demo = parse({"--ai-only", "--split", "TABLET", "--humans", "2"});
    ASSERT_FALSE(demo.exit);
    EXPECT_TRUE(demo.options.aiOnly);
    EXPECT_EQ(demo.options.split, app::SplitMode::Tablet);
}

TEST(AppOptions, AnyMatchOptionGoesStraightIntoAMatch) {
    // No row contains --match, so every option here has to start the match by itself. An option
    // added to this group needs its own row with a valid value, since a refused line ends the
    // test.
    const std::vector<std::vector<const char*>> kQuickStarts = {
        {"--level", "2"},
        {"--humans", "1"},
        {"--ai", "3"},
        {"--ai-only"},
        {"--time-limit", "5"},
        {"--score-target", "5"},
        {"--results-json", "r.json"},
        {"--generate", "1;2;0;0;0;0"},
        {"--host", "0"},
        {"--join", "127.0.0.1:25002"},
    };
    for (const auto& args : kQuickStarts) {
        const app::ParseResult r = parse(args);
        // Stops the whole test at the first refused row, because the options of a refused command
        // line say nothing about starting a match.
        ASSERT_FALSE(r.exit) << args.front();
        EXPECT_TRUE(r.options.startsMatch()) << args.front();
    }
    // These options only change how the program runs, so even together they leave it at the menus.
    EXPECT_FALSE(parse({"--headless", "--frames", "5", "--seed", "3"}).options.startsMatch());
}

TEST(AppOptions, TheRendererIsChosenByName) {
    // The name is accepted with or without a capital; a name that is not known, such as vulkan, is
    // refused below.
    EXPECT_TRUE(parse({"--renderer", "software"}).options.softwareRenderer);
    EXPECT_TRUE(parse({"--renderer", "Software"}).options.softwareRenderer);
    EXPECT_FALSE(parse({"--renderer", "accelerated"}).options.softwareRenderer);
}

TEST(AppOptions, AReplayIsWatchedInsteadOfAMatch) {
    // --headless and --results-json go together with a replay, whereas options that would set up a
    // match, such as --level or --time-limit, are refused beside it.
    const app::ParseResult r = parse({"--replay", "m.cwreplay", "--headless", "--results-json", "out.json"});
    ASSERT_FALSE(r.exit);
    EXPECT_EQ(r.options.replayFile, "m.cwreplay");
    // A replay counts as a match start although no match option is given, so the menus are
    // skipped.
    EXPECT_TRUE(r.options.startsMatch());
    EXPECT_FALSE(r.options.replaysKept);
    // The 0 must arrive as given; the other end of the range is tested below, where 101 is
    // refused.
    EXPECT_EQ(parse({"--replays-kept", "0"}).options.replaysKept, 0);
}

TEST(AppOptions, SingleScreensStartNoMatch) {
    EXPECT_FALSE(parse({"--scene", "sceneProfiles"}).options.startsMatch());
    EXPECT_FALSE(parse({"--ui-demo"}).options.startsMatch());
    // --edit fills two fields: the scene to open and the file to load. Since it claims the scene
    // field, it cannot be combined with --scene.
    const app::ParseResult edit = parse({"--edit", "cave.txt"});
    EXPECT_FALSE(edit.options.startsMatch());
    EXPECT_EQ(edit.options.scene, "sceneEditor");
    EXPECT_EQ(edit.options.editFile, "cave.txt");
}

// Only the exit flag and code are checked, never which rule refused the line. Keep each row valid
// apart from the one thing it tests, or it passes for the wrong reason: "--humans 2 --split
// diagonal" has the two humans a split needs, so only the name is wrong, and "--host 0 --auto-host
// --cycles 0" has its port, so only the cycle count is.
TEST(AppOptions, RefusedCombinationsAndValues) {
    const struct {
        std::vector<const char*> args;
        const char* why;
    } kCases[] = {
        {{"--humans", "2", "--ai", "1"}, "AI pilots only beside a single human"},
        {{"--humans", "5"}, "at most four humans"},
        {{"--ai", "4"}, "at most three AI pilots"},
        {{"--split", "vertical"}, "a split needs two humans"},
        {{"--humans", "2", "--split", "diagonal"}, "unknown split"},
        {{"--level", "10"}, "10 names no level"},
        {{"--level", "0"}, "0 is the empty slot"},
        {{"--level", "1,2,3,4"}, "a match has three slots"},
        {{"--level", "x"}, "not a number"},
        {{"--level", "1", "--level-file", "a.txt"}, "one source of levels"},
        {{"--level-file", "a.txt", "--generate", "1;2;0;0;0;0"}, "one source of levels"},
        {{"--speed", "0"}, "speed starts at 1"},
        {{"--time-limit", "21"}, "the host screen's range"},
        {{"--score-target", "-1"}, "the host screen's range"},
        {{"--frames", "-3"}, "no negative frame count"},
        {{"--scene", "sceneProfiles", "--humans", "2"}, "a single screen plays no match"},
        {{"--scene", "sceneMainMenu", "--match"}, "a single screen plays no match"},
        {{"--edit", "cave.txt", "--level", "3"}, "the editor plays no match"},
        {{"--edit", "cave.txt", "--scene", "sceneMainMenu"}, "one screen to open"},
        {{"--no-such-option"}, "unknown option"},
        {{"--renderer", "vulkan"}, "unknown renderer"},
        {{"--join", "127.0.0.1:25000", "--ai", "2"}, "AI pilots are the host's"},
        {{"--auto-host"}, "auto-hosting needs a port to host on"},
        {{"--join", "127.0.0.1:25000", "--auto-host"}, "a client hosts nothing"},
        {{"--host", "0", "--cycles", "2"}, "cycles belong to auto-hosting"},
        {{"--host", "0", "--auto-host", "--cycles", "0"}, "at least one match"},
        {{"--replay", "m.cwreplay", "--level", "2"}, "a replay brings its own levels"},
        {{"--replay", "m.cwreplay", "--time-limit", "2"}, "a replay brings its own rules"},
        {{"--replay", "m.cwreplay", "--record", "n.cwreplay"}, "watching records nothing"},
        {{"--replay", "m.cwreplay", "--host", "0"}, "a replay is watched here alone"},
        {{"--replays-kept", "101"}, "at most a hundred recent replays"},
        {{"--ai-give-way", "on"}, "giving way is a host's"},
        {{"--host", "0", "--ai-give-way", "yes"}, "on or off"},
    };
    for (const auto& c : kCases) {
        const app::ParseResult r = parse(c.args);
        // Expectations instead of assertions let the loop go on, so one run reports every row that
        // fails, each with its reason.
        EXPECT_TRUE(r.exit) << c.why;
        // The code matters as well as the flag, because --help also sets exit but with code 0. A
        // script that starts the program can thus tell a refusal from a request for help.
        EXPECT_NE(r.exitCode, 0) << c.why;
    }
}

TEST(AppOptions, ADedicatedServerWaitsForClientsOnlyWhenToldTo) {
    // --auto-host comes before --host here and is still accepted, although it is refused without a
    // port. Such combinations can therefore be judged only after the whole line has been read.
    const app::ParseResult server = parse({"--headless", "--auto-host", "--host", "25002", "--cycles", "3"});
    ASSERT_FALSE(server.exit);
    EXPECT_TRUE(server.options.network.autoHost);
    EXPECT_EQ(server.options.network.cycles, 3);
    // waitClientsGiven records whether the option was typed, so a default count can be told apart
    // from the same number given by the player.
    EXPECT_FALSE(server.options.network.waitClientsGiven);
    const app::ParseResult told = parse({"--auto-host", "--host", "0", "--wait-clients", "1", "--say", "hi"});
    ASSERT_FALSE(told.exit);
    EXPECT_TRUE(told.options.network.waitClientsGiven);
    EXPECT_EQ(told.options.network.say, "hi");
}

TEST(AppOptions, OnlyADedicatedServersAiPilotsGiveWayUnlessTold) {
    // The first two rows leave the choice to the default, which follows --auto-host. The last two
    // set it against that default in both directions, so an explicit on or off must win.
    const struct {
        std::vector<const char*> args;
        bool giveWay;
    } kCases[] = {
        {{"--host", "0"}, false},
        {{"--host", "0", "--auto-host"}, true},
        {{"--host", "0", "--ai-give-way", "on"}, true},
        {{"--host", "0", "--auto-host", "--ai-give-way", "off"}, false},
    };
    for (const auto& c : kCases) {
        const app::ParseResult r = parse(c.args);
        ASSERT_FALSE(r.exit) << c.args.back();
        // The last argument differs from row to row, which makes it enough to name the failing
        // one.
        EXPECT_EQ(r.options.network.aiPilotsGiveWay(), c.giveWay) << c.args.back();
    }
}

TEST(AppOptions, HelpNamesTheMatchOptionsAndExitsCleanly) {
    const char* args[] = {"cavewing", "--help"};
    // Capturing has to begin before the parser runs, since it prints the help itself while
    // parsing.
    testing::internal::CaptureStdout();
    // The count of 2 includes the program name and must match the array. The cast only fits the
    // parameter type: the arguments are string literals, so the parser must not write to them.
    const app::ParseResult r = app::parseAppOptions(2, const_cast<char**>(args));
    const std::string help = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(r.exit);
    EXPECT_EQ(r.exitCode, 0);
    // Looks for the option names alone, leaving the wording and layout of the help free to change.
    for (const char* option :
         {"--level", "--humans", "--ai", "--ai-only", "--split", "--level-file", "--generate",
          "--print-level", "--speed", "--results-json", "--headless", "--frames"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
