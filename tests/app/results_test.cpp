// What a finished match leaves behind: the results table, the results file for scripts, the
// terrain hash that shows whether two devices' terrain agrees, and the profiles' credit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/results_json.h"
#include "common/json_string.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/net/in_process_transport.h"
#include "engine/net/network.h"
#include "engine/render/text_mesh.h"
#include "players/script_player_profiles.h"
#include "scenes/results_screen.h"
#include "screens/play_type_selection_state.h"
#include "screens/results_table.h"
#include "screens/scene_names.h"
#include "screens/script_loading_screen_manager.h"
#include "world/script_land.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_hash.h"
#include "world/terrain_setup.h"

namespace {

// Follows a finished match through what it leaves: result rows become JSON and a text table,
// terrain becomes a hash, and the results screen credits profiles and shows who won. The JSON,
// table and hash tests mostly work on values built by hand. The results screen tests work through
// static match, play-type and profile state, so they reset it before they start and again at the
// end to keep it from reaching the next test. Totals there come in two parts, an accumulated count
// and the count of the level in progress, and several tests depend on how the two are joined.
TEST(ResultsJson, StringsAreEscapedWhateverTheyHold) {
    // The string with a zero byte is given its length of 5, because a plain literal would end at
    // the zero and the case would test only "nul".
    const struct {
        std::string in, out;
    } kCases[] = {
        {"ACE", "\"ACE\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"line\nbreak\ttab\r", "\"line\\nbreak\\ttab\\r\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x1b[31m", "\"\\u001b[31m\""},
        {"\xc3\xa9", "\"\\u00c3\\u00a9\""},  // bytes outside ASCII, valid JSON whatever they were
        {"", "\"\""},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(JsonString(c.in), c.out);
}

TEST(ResultsJson, OneObjectPerPlayerInRosterOrder) {
    app::MatchResults r;
    r.matchEnded = true;
    // The hash travels as text of 16 hex digits, not as a JSON number, which many readers would
    // round beyond 53 bits.
    r.terrainHash = "00000000000000ff";
    r.terrainRepairs = 2;
    ResultsRow ace;
    ace.name = "ACE";
    ace.score = -2;
    ace.kills = 1;
    ace.suicides = 3;
    ace.deaths = 4;
    // Bob's deaths and suicides are left unset and must still be written, as 0. The quote in his
    // name checks that player names pass through the same escaping.
    ResultsRow bob;
    bob.name = "B\"OB";
    bob.score = 5;
    bob.kills = 5;
    r.players = {ace, bob};
    EXPECT_EQ(app::ResultsJson(r),
              "{\"matchEnded\":true,\"terrainHash\":\"00000000000000ff\",\"terrainRepairs\":2,\"players\":["
              "{\"name\":\"ACE\",\"kills\":1,\"deaths\":4,\"suicides\":3,\"score\":-2},"
              "{\"name\":\"B\\\"OB\",\"kills\":5,\"deaths\":0,\"suicides\":0,\"score\":5}]}\n");
    // A match without a hash writes null without quotes, so a script can tell a missing hash from
    // an empty text.
    app::MatchResults none;
    EXPECT_EQ(app::ResultsJson(none),
              "{\"matchEnded\":false,\"terrainHash\":null,\"terrainRepairs\":0,\"players\":[]}\n");
}

TEST(ResultsJson, AFileThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("cavewing-results-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    // The parent directory does not exist, so the write has to fail, and the message must name the
    // file.
    EXPECT_FALSE(app::WriteResultsJson((dir / "no-such-dir" / "r.json").string(), {}, error));
    EXPECT_NE(error.find("r.json"), std::string::npos);

    // A good write replaces an older file whole.
    const auto path = (dir / "r.json").string();
    // The old content is longer than the new, so writing over it without shortening the file would
    // leave a tail that the comparison below catches.
    std::ofstream(path) << "old content that is longer than the new one ......................";
    ASSERT_TRUE(app::WriteResultsJson(path, {}, error)) << error;
    std::stringstream read;
    read << std::ifstream(path).rdbuf();
    EXPECT_EQ(read.str(), app::ResultsJson({}));
    // A leftover file with this ending would mean that the write stopped halfway or did not tidy
    // up.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::filesystem::remove_all(dir);
}

TEST(ResultsTable, NamesLineUpAndLongOnesAreCut) {
    std::vector<ResultsRow> rows(2);
    rows[0].name = "A PILOT WITH A VERY LONG NAME INDEED";
    rows[0].score = 12;
    rows[1].name = "B";
    rows[1].score = -3;
    rows[1].deaths = 7;
    std::istringstream text(ResultsTableText(rows));
    std::string heading, first, second;
    std::getline(text, heading);
    std::getline(text, first);
    std::getline(text, second);
    EXPECT_NE(heading.find("SCORE"), std::string::npos);
    // rfind with position 0 only looks at the start of the line, so this is a test for a prefix.
    EXPECT_EQ(first.rfind(" 1. A PILOT WITH A VERY", 0), 0u) << first;
    EXPECT_EQ(first.find("INDEED"), std::string::npos);
    // Equal lengths show that the columns line up although one name was cut, the other is a single
    // letter, and the scores are 12 and -3.
    EXPECT_EQ(first.size(), second.size());
    EXPECT_EQ(second.rfind(" 2. B ", 0), 0u) << second;
    EXPECT_NE(second.find("-3"), std::string::npos);
    // Deaths are the last column and end the line without trailing spaces.
    EXPECT_EQ(second.substr(second.size() - 2), " 7");
}

TEST(ResultsTable, AMatchCutShortCountsTheLevelInProgress) {
    scriptMatchData::ResetStatics();
    scriptMatchData::AddRemotePlayer("ACE", "", "0", 0, 0, 0, 0, 0.0f, 0xFF0000);
    scriptRemotePlayer& p = scriptMatchData::GetPlayerList().front();
    // Each row adds the finished levels to the one in progress: kills 2 + 1 = 3, score 1 + 1 = 2,
    // suicides 1 + 0 = 1.
    p.m_killsAccum = 2;
    p.m_kills = 1;
    p.m_scoreAccum = 1;
    p.m_score = 1;
    p.m_suicidesAccum = 1;
    const auto rows = ResultsRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kills, 3);
    EXPECT_EQ(rows[0].score, 2);
    EXPECT_EQ(rows[0].suicides, 1);
    scriptMatchData::ResetStatics();
}

// --- terrain hash

const LandPolygon kSquare = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
// Terrain pieces hold a pointer to their outline, so the polygons must live longer than the pieces
// made from them.
const LandPolygon kTriangle = {{0, 0}, {50, 0}, {0, 50}};

TEST(TerrainHash, TheSameTerrainInAnyOrderHashesTheSame) {
    const std::vector<TerrainPiece> a = {{1, {0, 0, 0}, &kSquare}, {2, {500, 20, 0}, &kTriangle}};
    const std::vector<TerrainPiece> b = {{2, {500, 20, 0}, &kTriangle}, {1, {0, 0, 0}, &kSquare}};
    EXPECT_EQ(TerrainHashOf(a), TerrainHashOf(b));
    // Where a piece's frame sits does not matter, only where its points end up.
    const LandPolygon shifted = {{-10, 0}, {90, 0}, {90, 100}, {-10, 100}};
    // The outline is moved 10 to the left and the frame 10 to the right, so the corner at -10 ends
    // up at 0, as in the unshifted square.
    const std::vector<TerrainPiece> c = {{1, {10, 0, 0}, &shifted}, {2, {500, 20, 0}, &kTriangle}};
    EXPECT_EQ(TerrainHashOf(a), TerrainHashOf(c));
    // Float noise below half a unit in a piece's position is the same terrain.
    const std::vector<TerrainPiece> d = {{1, {0.2f, -0.3f, 7}, &kSquare}, {2, {500, 20, 0}, &kTriangle}};
    // The offsets 0.2 and -0.3 are both below half a unit. The depth of 7 differs too, and must
    // not count at all.
    EXPECT_EQ(TerrainHashOf(a), TerrainHashOf(d));
}

TEST(TerrainHash, AnyChangeOfShapeTypeOrCountChangesTheHash) {
    const LandPolygon dented = {{0, 0}, {100, 0}, {100, 100}, {1, 100}};
    const std::vector<TerrainPiece> base = {{1, {0, 0, 0}, &kSquare}};
    // Each entry differs from the base in one respect. The doubled square would slip past a hash
    // that only looked at the distinct pieces, and the null outline has to be hashed without being
    // read.
    const std::vector<std::vector<TerrainPiece>> kDifferent = {
        {{1, {0, 0, 0}, &dented}},                             // one point moved by one unit
        {{3, {0, 0, 0}, &kSquare}},                            // another land type
        {{1, {1, 0, 0}, &kSquare}},                            // moved
        {{1, {0, 0, 0}, &kSquare}, {1, {0, 0, 0}, &kSquare}},  // a second copy still counts
        {},                                                    // no terrain
        {{1, {0, 0, 0}, nullptr}},                             // an empty outline
    };
    for (size_t i = 0; i < kDifferent.size(); ++i)
        EXPECT_NE(TerrainHashOf(base), TerrainHashOf(kDifferent[i])) << i;
    // Three digits are filled up with 13 zeros, so every hash text has the same width and can be
    // compared as a string.
    EXPECT_EQ(TerrainHashText(0xABCull), "0000000000000abc");
}

// --- profiles credited by the results screen

TEST(ResultsScreen, CreditsTheHumansProfileButNotTheAiOrAPilotTheAiFlew) {
    scriptMatchData::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
    scriptPlayerProfiles::ResetStatics();
    scriptPlayerProfiles::EnsureInitialised();
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    PlayTypeSelectionState::sm_localPlayerCount = 2;
    PlayTypeSelectionState::sm_profileID2 = 1;
    // Both local pilots belong to this device and have a profile, so this flag alone must keep the
    // kills of slot 1 out of profile 1.
    PlayTypeSelectionState::sm_profile2AI = true;  // slot 1 flown by the AI for a demo
    scriptMatchData::sm_networkPlayerToString = "0";
    scriptMatchData::AddRemotePlayer("ACE", "", "0", 0, 0, 0, 0, 0.0f, 0xFF0000);
    scriptMatchData::AddRemotePlayer("DEMO", "", "0", 1, 0, 0, 0, 0.0f, 0x00FF00);
    // This pilot has local place 0 like ACE but another device's id. Looking at the place alone
    // would credit profile 0 with 4 kills instead of 2.
    scriptMatchData::AddRemotePlayer("ELSEWHERE", "", "7", 0, 0, 0, 0, 0.0f, 0x0000FF);
    for (scriptRemotePlayer& p : scriptMatchData::GetPlayerList()) {
        p.m_kills = 2;
        // The pilot added second gets the top score, so the order checked below can only come from
        // sorting.
        p.m_score = p.m_localPlayerIndex == 1 ? 9 : 2;
    }
    engine::Engine e;
    scriptResultsScreenManager::ROVOD_CloseMatch(e);
    EXPECT_EQ(scriptPlayerProfiles::sm_kills[0], 2);
    EXPECT_EQ(scriptPlayerProfiles::sm_matchesPlayed[0], 1);
    EXPECT_EQ(scriptPlayerProfiles::sm_kills[1], 0);
    // Sorted by total score, the level folded in.
    const auto& roster = scriptMatchData::GetPlayerList();
    EXPECT_EQ(roster.front().m_name, "DEMO");
    // The 9 points of the level have moved into the accumulated score and the level's own count is
    // back at 0, so adding the two still gives 9 and not 18.
    EXPECT_EQ(roster.front().m_scoreAccum, 9);
    EXPECT_EQ(roster.front().m_score, 0);
    scriptMatchData::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
    scriptPlayerProfiles::ResetStatics();
}

// Rows best first. Two devices tied for the best both keep the decoration; a device whose
// pilots are all behind loses it; an AI opponent of this device counts as this device's.
TEST(ResultsScreen, TheVictoryDecorationStaysForEveryDeviceWithABestScore) {
    const auto row = [](const char* id, int score) {
        ResultsRow r;
        r.iD = id;
        r.score = score;
        return r;
    };
    // Ties are the heart of the table. In the fifth case the first row belongs to B, yet A shares
    // the score of 2 and keeps the decoration. A best score of 0 is enough, while an empty list
    // has no best.
    const struct {
        std::vector<ResultsRow> rows;
        const char* me;
        bool shown;
    } kCases[] = {
        {{row("A", 5), row("B", 5), row("C", 1)}, "A", true},
        {{row("A", 5), row("B", 5), row("C", 1)}, "B", true},
        {{row("A", 5), row("B", 5), row("C", 1)}, "C", false},
        {{row("A", 7), row("B", 6)}, "B", false},
        {{row("B", 2), row("A", 2), row("A", 2)}, "A", true},
        {{row("A", 0)}, "A", true},
        {{}, "A", false},
    };
    for (size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(ShowsVictoryDecoration(kCases[i].rows, kCases[i].me), kCases[i].shown) << i;

    // On the screen: the decoration object follows the same rule.
    for (const auto& [myId, shown] : {std::pair{"0", false}, std::pair{"7", true}}) {
        scriptMatchData::ResetStatics();
        PlayTypeSelectionState::ResetStatics();
        scriptPlayerProfiles::ResetStatics();
        scriptPlayerProfiles::EnsureInitialised();
        scriptMatchData::sm_networkPlayerToString = myId;
        scriptMatchData::AddRemotePlayer("ACE", "", "0", 0, 0, 0, 0, 0.0f, 0xFF0000);
        scriptMatchData::AddRemotePlayer("ELSEWHERE", "", "7", 0, 0, 0, 0, 0.0f, 0x0000FF);
        // Only the level's own score is set, so the screen has to count it although no level has
        // been closed yet.
        scriptMatchData::GetPlayerList().back().m_score = 3;
        engine::Engine e;
        scenes::buildResultsScreenScene(e);
        // The search must also find a hidden object, since in the first pass the decoration exists
        // but is not active.
        const engine::GameObject* victory = e.find("ResultsVictory", true);
        ASSERT_NE(victory, nullptr);
        EXPECT_EQ(victory->activeSelf(), shown) << myId;
    }
    scriptMatchData::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
    scriptPlayerProfiles::ResetStatics();
}

// A client that lost its host shows the results it has, titled as a match stopped, with why.
TEST(ResultsScreen, AMatchStoppedEarlySaysWhy) {
    // A missing object and an object without text both give "(none)", so the caller can check for
    // absence without touching a null pointer.
    const auto text = [](const engine::Engine& e, const char* name) {
        const engine::GameObject* o = e.find(name);
        const engine::TextMesh* t = o ? o->getComponent<engine::TextMesh>() : nullptr;
        return t ? t->text() : std::string("(none)");
    };
    scriptMatchData::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
    scriptPlayerProfiles::ResetStatics();
    scriptPlayerProfiles::EnsureInitialised();
    for (const char* why : {"", "THE CONNECTION TO THE HOST WAS LOST"}) {
        // The reason is set before the scene is built, because the title and the line are read
        // straight after building, without a tick. An empty reason means the match ran to its end,
        // and then there is no reason line at all.
        scriptResultsScreenManager::sm_stoppedBecause = why;
        engine::Engine e;
        scenes::buildResultsScreenScene(e);
        EXPECT_EQ(text(e, "ResultsTitle"), *why ? "MATCH STOPPED" : "MATCH OVER");
        EXPECT_EQ(text(e, "ResultsStoppedBecause"), *why ? why : "(none)");
    }
    // The three resets below belong to other classes, so this static is cleared by hand. Otherwise
    // a later results scene would be titled as stopped.
    scriptResultsScreenManager::sm_stoppedBecause.clear();
    scriptMatchData::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
    scriptPlayerProfiles::ResetStatics();
}

}  // namespace

namespace {

// Return on the results of a local match: the same pilots in their first order, every count
// back at 0, the first level again, and the local server back if the exit button closed it.
TEST(ResultsScreen, PlayingAgainStartsTheSameLocalMatchFromZero) {
    scriptMatchData::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_LOCAL_MULTIPLAYER;
    // The first level number is 4 but its position is 0, so the check for 0 further down is about
    // the position in the list.
    scriptMatchData::sm_levels = {4, 0, 6};
    scriptMatchData::InitMatch(true);
    scriptMatchData::sm_networkPlayerToString = "0";
    scriptMatchData::AddRemotePlayer("ACE", "", "0", 0, 0, 0, 0, 0.0f, 0xFF0000);
    scriptMatchData::AddRemotePlayer("CPU", "", "0", 1, 0, 0, 0, 0.0f, 0x00FF00);
    // CPU was added second and now leads 4 to 0, so the sort puts it first. Only then does finding
    // ACE in front after the restart prove that the first order came back.
    scriptMatchData::GetPlayerList().back().m_scoreAccum = 4;
    scriptMatchData::SortPlayersAccum();  // as the results show them: CPU first
    // Moving on takes the match away from its first level, so the zeros checked below show a real
    // return to the start.
    scriptMatchData::MoveToNextLevel();
    scriptMatchData::MoveToNextLevel();

    engine::InProcessHub hub([] { return 0.0; });
    auto transport = hub.createTransport();
    // No server is started here, so the later isServer check shows that playing again opened one.
    // Locals are destroyed in reverse order: the engine goes first, then the network, then its
    // transport and hub.
    engine::Network network(*transport);
    engine::Engine e;
    e.provideService(network);
    ASSERT_TRUE(scriptResultsScreenManager::ROVOD_PlayAgain(e));
    EXPECT_TRUE(network.isServer());
    EXPECT_EQ(scriptMatchData::sm_level, 0);
    EXPECT_EQ(scriptMatchData::sm_runningLevelNumber, 0);
    EXPECT_EQ(scriptMatchData::sm_networkPlayerToString, "0");
    const auto& roster = scriptMatchData::GetPlayerList();
    ASSERT_EQ(roster.size(), 2u);
    EXPECT_EQ(roster.front().m_name, "ACE");
    // This is CPU again, whose 4 points must be gone.
    EXPECT_EQ(roster.back().m_scoreAccum, 0);
    // Playing again names the scene that the loading screen is to open next; the test does not
    // load it.
    EXPECT_EQ(scriptLoadingScreenManager::sm_loadNextSceneName, SceneNames::IN_GAME);

    // After a network match there is no way back from here yet.
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    // The same call that worked above is refused once the mode is a network one, so the mode
    // decides and not the engine or its services.
    EXPECT_FALSE(scriptResultsScreenManager::ROVOD_PlayAgain(e));
    scriptMatchData::ResetStatics();
    PlayTypeSelectionState::ResetStatics();
    scriptLoadingScreenManager::ResetStatics();
}

}  // namespace

namespace {

// Two devices that built the same terrain in another order, and cut it with the same
// explosions, report the same hash; one cut more on one of them shows.
TEST(TerrainHash, TwoDevicesAgreeUntilTheirTerrainDiffers) {
    // The slab reaches from y -100 to 100 and the pillar stands apart at x 800, so a cut at x 0 on
    // the slab's top edge does not come near the pillar.
    const LandPolygon slab = {{-500, -100}, {500, -100}, {500, 100}, {-500, 100}};
    const LandPolygon pillar = {{-50, 0}, {50, 0}, {50, 400}, {-50, 400}};
    engine::Engine a;
    engine::Engine b;
    scriptPolygonManager& ma = createPolygonManager(a, 0, 0.0f);
    scriptPolygonManager& mb = createPolygonManager(b, 0, 0.0f);
    // The pieces are made in opposite order on the two devices, so equal hashes cannot come from
    // equal creation order.
    engine::GameObject* slabA = ma.ROVOD_CreateLandPiece(slab, 0, 0, 0, LandTypeIds::TYPE_GRASS);
    ma.ROVOD_CreateLandPiece(pillar, 800, 0, 0, LandTypeIds::TYPE_STONE);
    mb.ROVOD_CreateLandPiece(pillar, 800, 0, 0, LandTypeIds::TYPE_STONE);
    engine::GameObject* slabB = mb.ROVOD_CreateLandPiece(slab, 0, 0, 0, LandTypeIds::TYPE_GRASS);
    ASSERT_TRUE(slabA && slabB);
    const uint64_t untouched = TerrainHash(a);
    EXPECT_EQ(untouched, TerrainHash(b));

    // The explosion is centred at y 100, the top edge of the slab, and its cuts are applied at
    // once so that the hash taken next includes them. A failed assertion here leaves only the
    // lambda; the test itself goes on.
    const auto cut = [](engine::GameObject* piece, float x) {
        scriptLand& land = *piece->getComponent<scriptLand>();
        ASSERT_TRUE(land.ROVOD_HandleExplosion(x, 100, 60));
        land.ApplyPendingCuts();
    };
    cut(slabA, 0);
    // Two comparisons on purpose: the cut changes the device's own hash, and it also makes it
    // differ from the device that has not cut yet.
    EXPECT_NE(TerrainHash(a), untouched);
    EXPECT_NE(TerrainHash(a), TerrainHash(b));
    cut(slabB, 0);
    // After the same cut on both, the hashes agree again, so the order of pieces still does not
    // matter for terrain that has been cut.
    EXPECT_EQ(TerrainHash(a), TerrainHash(b));
}

}  // namespace
