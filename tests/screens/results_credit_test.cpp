// The results screen closes a local match run from the menus: this device's human pilot is
// credited once (a second opening of the results, a restart of the game, never add it again),
// the totals reach the profile screen after a restart, and continue goes back to the host screen.
#include <filesystem>
#include <numeric>

#include "core/script_match_data.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/label.h"
#include "menu_game_fixture.h"
#include "scenes/results_screen.h"
#include "players/script_player_profiles_buttons.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_play_type_selection_manager.h"

namespace menu_test {
namespace {

using State = PlayTypeSelectionState;
using Profiles = scriptPlayerProfiles;

constexpr int kSettleFrames = 20;

int matchesPlayed() {
    return std::accumulate(Profiles::sm_matchesPlayed.begin(), Profiles::sm_matchesPlayed.end(), 0);
}

TEST_F(MenuGame, ALocalMatchIsCreditedOnceHoweverOftenItsResultsOpenAndSurvivesARestart) {
    app::AppOptions o;
    o.scene = std::string(SceneNames::PLAY_TYPE_SELECTION);
    start(o);
    frames(kSettleFrames);
    const int before = matchesPlayed();
    State::sm_mode = State::MODE_LOCAL_MULTIPLAYER;
    e().findComponent<scriptPlayTypeSelectionManager>()->ButtonPressed(
        scriptPlayTypeSelectionManager::BUTTON_PLAY);
    ASSERT_TRUE(startFromHostScreen()) << scene() << " " << focus();
    frames(30);
    key(SDL_SCANCODE_ESCAPE);  // leave the match
    ASSERT_TRUE(reach(SceneNames::RESULTS_SCREEN, 600));
    EXPECT_EQ(matchesPlayed(), before + 1);
    shot("results");
    // SAVE REPLAY keeps this match's replay where the recent ones are never pruned.
    ASSERT_NE(e().find("ButtonSaveReplay"), nullptr);
    e().findComponent<scriptResultsScreenManager>()->ButtonPressed(scriptResultsScreenManager::BUTTON_SAVE_REPLAY);
    const std::string saved = e().find("ResultsReplay")->getComponent<engine::TextMesh>()->text();
    ASSERT_EQ(saved.rfind("REPLAY SAVED: ", 0), 0u) << saved;
    EXPECT_TRUE(std::filesystem::exists(saved.substr(std::string("REPLAY SAVED: ").size()))) << saved;
    const int profile = State::GetProfileIndexForLocalPlayer(0);
    const int kills = Profiles::sm_kills[static_cast<size_t>(profile)];

    // The same match's results once more: nothing is added.
    e().loadScene(std::string(SceneNames::RESULTS_SCREEN));
    frames(3);
    ASSERT_EQ(scene(), SceneNames::RESULTS_SCREEN);
    EXPECT_EQ(matchesPlayed(), before + 1);
    EXPECT_EQ(Profiles::sm_kills[static_cast<size_t>(profile)], kills);

    key(SDL_SCANCODE_ESCAPE);  // continue: back to the host screen the match was started from
    ASSERT_TRUE(reach(SceneNames::HOST_A_GAME, 5)) << scene();

    // A new process on the same data: the credit was saved once and is not added again.
    game.reset();
    resetStatics();
    o.scene = std::string(SceneNames::PROFILES);
    start(o);
    frames(kSettleFrames);
    EXPECT_EQ(matchesPlayed(), before + 1);
    EXPECT_EQ(Profiles::sm_matchesPlayed[static_cast<size_t>(profile)], 1);
    // The profile screen opens on the first profile, which the human flew.
    ASSERT_EQ(profile, 0);
    engine::GameObject* value = e().find(scriptPlayerProfilesButtons::VALUE_MATCHES_PLAYED);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getComponent<engine::Label>()->text(), "1");
}

TEST(ResultsCredit, ANewMatchClearsTheCreditMark) {
    scriptMatchData::ResetStatics();
    scriptMatchData::sm_resultsCredited = true;
    scriptMatchData::InitMatch(true);
    EXPECT_FALSE(scriptMatchData::sm_resultsCredited);
    scriptMatchData::ResetStatics();
}

}  // namespace
}  // namespace menu_test
