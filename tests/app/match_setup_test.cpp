// The match the game starts with: which levels it plays (built-in, a level file, a generated
// level), and the play setup and roster it builds from the options and the profiles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/match_levels.h"
#include "app/quick_start.h"
#include "app/quick_start_cave.h"
#include "core/script_game_controller.h"
#include "core/script_level_data.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "players/script_player_profiles.h"
#include "scenes/register_scenes.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"

namespace {

// Resolves command-line options into level slots, builds the local match from them, and checks the
// static match, play-type and profile state that results. Most tests follow the same path: fill
// AppOptions, pass it to ResolveMatchLevels, and hand both to SetUpLocalMatch. Because that state
// is static and outlives a test, the fixture resets it before and after each one. Level files are
// written to a temporary directory named after the process id, so test processes running side by
// side do not share it. The last test goes further and loads the match scene to see what the
// players received.
class MatchSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        m_dir =
            std::filesystem::temp_directory_path() / ("cavewing-match-setup-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        reset();
        std::error_code ec;
        // The overload with an error code does not throw, so a failed clean-up cannot fail a test
        // that has passed.
        std::filesystem::remove_all(m_dir, ec);
    }
    static void reset() {
        scriptMatchData::ResetStatics();
        PlayTypeSelectionState::ResetStatics();
        scriptPlayerProfiles::ResetStatics();
    }
    std::string file(const std::string& name, const std::string& content) {
        const std::filesystem::path p = m_dir / name;
        // The stream is a temporary that is closed at the end of this statement, so the content is
        // on disk before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    std::filesystem::path m_dir;
};

TEST_F(MatchSetupTest, BuiltInLevelsKeepTheirNamesAndPlayTheCaveUntilTheirContentExists) {
    app::AppOptions o;
    o.levels = {1, 100};
    const app::MatchLevels levels = app::ResolveMatchLevels(o);
    ASSERT_TRUE(levels.ok) << levels.error;
    ASSERT_EQ(levels.slots.size(), 2u);
    EXPECT_EQ(levels.slots[0].id, 1);
    EXPECT_EQ(levels.slots[0].name, "PRACTICE COURSE;  /  1-2P");
    EXPECT_EQ(levels.slots[1].name, "METEOR'S DEN;  /  2-8P");
    for (const app::MatchLevel& level : levels.slots) {
        const std::string played = app::LevelStringOf(level);
        // The expected level depends on the data present: a level with its own string must play
        // exactly that, and one without falls back to the quick start cave. The test holds in both
        // situations, and the names above do not depend on it.
        if (const auto shipped = scriptLevelData::GetLevelString(level.id))
            EXPECT_EQ(played, *shipped);
        else
            EXPECT_EQ(played, app::kQuickStartCave);
    }
}

TEST_F(MatchSetupTest, NoLevelGivenPlaysTheDefaultLevel) {
    // Default options name no level, file or generator settings, so the single slot can only come
    // from the default.
    const app::MatchLevels levels = app::ResolveMatchLevels(app::AppOptions{});
    ASSERT_TRUE(levels.ok);
    ASSERT_EQ(levels.slots.size(), 1u);
    EXPECT_EQ(levels.slots[0].id, app::AppOptions::DEFAULT_LEVEL);
}

TEST_F(MatchSetupTest, TheQuickStartCaveIsAPlayableLevel) {
    // An empty string is the answer for a playable level; anything else would be the description
    // of a problem.
    EXPECT_EQ(app::CheckLevelString(std::string(app::kQuickStartCave)), "");
}

TEST_F(MatchSetupTest, ALevelFileIsPlayedAsWrittenAndNamedAfterTheFile) {
    const std::string level = "cam;0;0;900;a0;0;0;1;3;0;0;100;0;0;100;a1;50;200;";
    app::AppOptions o;
    o.levelFile = file("my;cave.txt", level);
    const app::MatchLevels levels = app::ResolveMatchLevels(o);
    ASSERT_TRUE(levels.ok) << levels.error;
    ASSERT_EQ(levels.slots.size(), 1u);
    // The text is compared unchanged, so resolving may check a level file but not rewrite it.
    EXPECT_EQ(levels.slots[0].data, level);
    EXPECT_EQ(levels.slots[0].name, "MY CAVE;");  // a ";" in the file name would split the name
    EXPECT_NE(levels.slots[0].id, 0);             // a slot with level 0 would be an empty slot
}

TEST_F(MatchSetupTest, BadLevelFilesAreClearErrorsNamingTheFile) {
    // The files are written while this table is being built. The first path is deliberately never
    // created, and the second is the directory itself.
    const struct {
        std::string path;
        const char* mentions;
    } kCases[] = {
        {(m_dir / "missing.txt").string(), "does not exist"},
        {m_dir.string(), "not a file"},
        {file("broken.txt", "cam;0;0;zero;"), "cam"},
        {file("empty.txt", ""), "not a level"},
        {file("words.txt", "this is a shopping list, not a cave"), "not a level"},
    };
    for (const auto& c : kCases) {
        app::AppOptions o;
        o.levelFile = c.path;
        const app::MatchLevels levels = app::ResolveMatchLevels(o);
        EXPECT_FALSE(levels.ok) << c.path;
        // Both parts are required: the path tells the user which file was meant, the second text
        // what is wrong with it.
        EXPECT_NE(levels.error.find(c.path), std::string::npos) << levels.error;
        EXPECT_NE(levels.error.find(c.mentions), std::string::npos) << levels.error;
    }
}

TEST_F(MatchSetupTest, BadGeneratorSettingsAreAClearError) {
    app::AppOptions o;
    // Three words separated by semicolons, so both the count and the content are wrong for six
    // numbers.
    o.generateSettings = "not;six;numbers";
    const app::MatchLevels levels = app::ResolveMatchLevels(o);
    EXPECT_FALSE(levels.ok);
    EXPECT_NE(levels.error.find("--generate"), std::string::npos) << levels.error;
}

TEST_F(MatchSetupTest, OneHumanWithProfileZeroAgainstTheAiPilotsProfiles) {
    scriptPlayerProfiles::EnsureInitialised();
    scriptPlayerProfiles::sm_names[0] = "ACE";
    scriptPlayerProfiles::sm_colors[0] = {0.0f, 1.0f, 0.0f, 1.0f};
    scriptPlayerProfiles::sm_kills[0] = 40;  // lifetime records do not count in this match
    app::AppOptions o;
    // The time limit is set in the static state and not in the options, while the score target is
    // given as an option. After the setup the first must still be 9 and the second must have
    // become 3.
    scriptMatchData::sm_timeLimitM = 9;  // as loaded from the saved settings
    o.scoreTarget = 3;
    app::SetUpLocalMatch(o, app::ResolveMatchLevels(o));

    EXPECT_TRUE(PlayTypeSelectionState::IsLocalMatch());
    EXPECT_EQ(PlayTypeSelectionState::sm_localPlayerCount, 1);
    EXPECT_EQ(PlayTypeSelectionState::sm_aiBotsCount, 3);
    EXPECT_EQ(PlayTypeSelectionState::GetProfileIndexForLocalPlayer(0), 0);
    EXPECT_FALSE(PlayTypeSelectionState::IsLocalPlayerAIControlled(0));
    EXPECT_EQ(scriptMatchData::sm_timeLimitM, 9);
    EXPECT_EQ(scriptMatchData::sm_scoreTarget, 3);
    // This is a position in the list of slots, not a level number, so a new match begins at 0.
    EXPECT_EQ(scriptMatchData::sm_level, 0);

    const auto& list = scriptMatchData::GetPlayerList();
    const std::vector<scriptRemotePlayer> roster(list.begin(), list.end());
    ASSERT_EQ(roster.size(), 4u);
    EXPECT_EQ(roster[0].m_name, "ACE");
    // The float colour 0, 1, 0 becomes 0x00FF00: full green is 255 in the middle byte, and alpha
    // has no place in the number.
    EXPECT_EQ(roster[0].m_color, 0x00FF00);
    EXPECT_EQ(roster[0].m_score, 0);
    EXPECT_EQ(roster[0].m_kills, 0);
    // AI pilots take the local places after the human and their names from profiles 11 to 13. They
    // share the human's id because they run on the same device.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(roster[static_cast<size_t>(k)].m_localPlayerIndex, k);
        EXPECT_EQ(roster[static_cast<size_t>(k)].m_name, scriptPlayerProfiles::GetPlayerName(k + 10));
        EXPECT_EQ(roster[static_cast<size_t>(k)].m_iD, roster[0].m_iD);
    }
}

TEST_F(MatchSetupTest, SeveralHumansGetTheirOwnProfilesAndNoAi) {
    scriptPlayerProfiles::EnsureInitialised();
    scriptPlayerProfiles::sm_names[2] = "THIRD";
    app::AppOptions o;
    o.humans = 4;
    o.timeLimitM = 2;
    app::SetUpLocalMatch(o, app::ResolveMatchLevels(o));
    EXPECT_EQ(PlayTypeSelectionState::sm_aiBotsCount, 0);
    EXPECT_EQ(scriptMatchData::sm_timeLimitM, 2);
    const auto& list = scriptMatchData::GetPlayerList();
    const std::vector<scriptRemotePlayer> roster(list.begin(), list.end());
    ASSERT_EQ(roster.size(), 4u);
    EXPECT_EQ(roster[1].m_name, "PLAYER 2");  // a profile never set up
    EXPECT_EQ(roster[2].m_name, "THIRD");
    // Each human uses the profile with the same number as the local place, so place 2 above is the
    // one named THIRD.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(PlayTypeSelectionState::GetProfileIndexForLocalPlayer(k), k);
    // Unnamed profiles are white: each gets a colour of its own instead.
    EXPECT_NE(roster[1].m_color, roster[3].m_color);
}

TEST_F(MatchSetupTest, SplitModesAndAiOnly) {
    const struct {
        app::SplitMode mode;
        bool vertical, tablet;
    } kCases[] = {{app::SplitMode::Vertical, true, false},
                  {app::SplitMode::Horizontal, false, false},
                  {app::SplitMode::Tablet, false, true}};
    // There is no reset between the cases, so each setup must write both flags. The horizontal
    // case would fail if the vertical split of the case before it were left standing.
    for (const auto& c : kCases) {
        app::AppOptions o;
        o.humans = 2;
        o.split = c.mode;
        o.aiOnly = true;
        app::SetUpLocalMatch(o, app::ResolveMatchLevels(o));
        EXPECT_EQ(PlayTypeSelectionState::sm_verticalSplit, c.vertical);
        EXPECT_EQ(PlayTypeSelectionState::sm_rotateOtherScreen180, c.tablet);
        EXPECT_TRUE(PlayTypeSelectionState::IsLocalPlayerAIControlled(0));
        EXPECT_TRUE(PlayTypeSelectionState::IsLocalPlayerAIControlled(1));
        // Place 2 lies beyond the two humans, so aiOnly must not mark it.
        EXPECT_FALSE(PlayTypeSelectionState::IsLocalPlayerAIControlled(2));
    }
}

TEST_F(MatchSetupTest, AThreeLevelMatchFillsTheSlotsInOrder) {
    app::AppOptions o;
    o.levels = {4, 5, 6};
    app::SetUpLocalMatch(o, app::ResolveMatchLevels(o));
    EXPECT_EQ(scriptMatchData::GetLevelCount(), 3);
    EXPECT_EQ(scriptMatchData::sm_levels[2], 6);
    // From position 0 the two moves reach 1 and 2. The third finds no further slot and returns
    // false, which is how the end of the match is told.
    EXPECT_TRUE(scriptMatchData::MoveToNextLevel());
    EXPECT_TRUE(scriptMatchData::MoveToNextLevel());
    EXPECT_FALSE(scriptMatchData::MoveToNextLevel());
}

}  // namespace

namespace {

// The match scene as the quick start opens it: the human's slot flies the ship and guns saved
// in profile 0, the AI pilots' slots are flown by the AI.
TEST_F(MatchSetupTest, TheHumanFliesTheShipAndGunsOfProfileZero) {
    scriptPlayerProfiles::EnsureInitialised();
    // Three different values, so that a mix-up between the two guns and the ship type would show.
    scriptPlayerProfiles::sm_currentGun1[0] = 5;
    scriptPlayerProfiles::sm_currentGun2[0] = 9;
    scriptPlayerProfiles::sm_currentRocketShipType[0] = 2;
    app::AppOptions o;
    // One human and two AI pilots fill places 0 to 2; place 3 is nobody's, and the last check
    // expects it not to be flown by the AI.
    o.aiPilots = 2;
    app::SetUpLocalMatch(o, app::ResolveMatchLevels(o));
    engine::Engine e(3);
    scenes::registerScenes(e);
    ASSERT_TRUE(e.loadScene(SceneNames::IN_GAME));
    // The players are looked at after one frame of a sixtieth of a second, once the loaded scene
    // has been stepped.
    e.tick(1.0f / 60.0f);
    const scriptGameController* controller = scriptGameController::sm_this;
    ASSERT_NE(controller, nullptr);
    ASSERT_GE(controller->m_players.size(), 3u);
    const scriptPlayer& human = *controller->m_players[0];
    EXPECT_EQ(human.m_gun1, 5);
    EXPECT_EQ(human.m_gun2, 9);
    EXPECT_EQ(human.m_rocketShipType, 2);
    EXPECT_FALSE(human.m_ai);
    EXPECT_TRUE(controller->m_players[1]->m_ai);
    EXPECT_TRUE(controller->m_players[2]->m_ai);
    EXPECT_FALSE(controller->m_players[3]->m_ai);
}

}  // namespace
