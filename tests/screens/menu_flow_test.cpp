// The way into a match as a player takes it, on the real screens: from the first scene by
// the splash and the main menu to the play type selection and into a local match, with the
// keyboard alone and with a gamepad alone; the first scene's stops and waits; the splash.
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/render/text_mesh.h"
#include "menu_game_fixture.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_application_start_manager.h"
#include "screens/script_play_type_selection_manager.h"
#include "screens/server_list_status.h"

namespace menu_test {
namespace {

using State = PlayTypeSelectionState;

// Waits out the focus keeper's first moments on a new screen.
constexpr int kSettleFrames = 20;

TEST_F(MenuGame, KeyboardAloneGoesFromTheFirstSceneIntoALocalMatchAgainstThreeAiPilots) {
    start();
    frame();
    EXPECT_EQ(scene(), SceneNames::FIRST);
    ASSERT_TRUE(reach(SceneNames::SPLASH_SCREEN, 10));
    frames(5);
    key(SDL_SCANCODE_SPACE);  // any key skips the splash
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 3));
    frames(kSettleFrames);

    EXPECT_EQ(focus(), "<none>") << "the focus shows only once keys are used";
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(focus(), "buttonPlay") << "the first press only brings the focus back";
    EXPECT_EQ(scene(), SceneNames::MAIN_MENU);
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(reach(SceneNames::PLAY_TYPE_SELECTION, 3));
    frames(kSettleFrames);

    key(SDL_SCANCODE_DOWN);  // the focus comes back on the match selector
    ASSERT_TRUE(focusIsIn("selectorMode")) << focus();
    key(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(State::sm_mode, State::MODE_LOCAL_MULTIPLAYER);
    key(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(focusIsIn("selectorPlayerCount")) << focus();
    key(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(focusIsIn("selectorAICount")) << focus();
    for (int i = 0; i < 4; ++i)
        key(SDL_SCANCODE_RIGHT);  // stops at the last item
    EXPECT_EQ(State::sm_aiBotsCount, 3);
    for (int i = 0; i < 3 && focus() != "buttonPlay"; ++i)
        key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "buttonPlay");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(startFromHostScreen()) << scene() << " " << focus();

    EXPECT_EQ(State::sm_localPlayerCount, 1);
    ASSERT_EQ(scriptMatchData::GetPlayerList().size(), 4u);
    EXPECT_EQ(scriptMatchData::GetPlayerList().front().m_localPlayerIndex, 0);
    EXPECT_TRUE(State::IsLocalPlayerAIControlled(3));
    frames(200);
    shot("match_from_menus");
    EXPECT_FALSE(State::IsLocalPlayerAIControlled(0));
    frames(60);
    EXPECT_EQ(scene(), SceneNames::IN_GAME);
}

TEST_F(MenuGame, GamepadAloneGoesIntoATwoPlayerMatchAndBIsBack) {
    start();
    attachPad();
    ASSERT_TRUE(reach(SceneNames::SPLASH_SCREEN, 10));
    pad(SDL_CONTROLLER_BUTTON_Y);  // any button skips the splash
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 3));
    frames(kSettleFrames);
    pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(focus(), "buttonPlay");
    pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(reach(SceneNames::PLAY_TYPE_SELECTION, 3));
    frames(kSettleFrames);

    // B leaves for the main menu, and A there leads back in.
    pad(SDL_CONTROLLER_BUTTON_B);
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 3));
    frames(kSettleFrames);
    pad(SDL_CONTROLLER_BUTTON_A);
    pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(reach(SceneNames::PLAY_TYPE_SELECTION, 3));
    frames(kSettleFrames);

    pad(SDL_CONTROLLER_BUTTON_A);  // focus back on the match selector
    ASSERT_TRUE(focusIsIn("selectorMode")) << focus();
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);  // wraps from NETWORK MATCH to LOCAL MATCH
    EXPECT_EQ(State::sm_mode, State::MODE_LOCAL_MULTIPLAYER);
    // The left stick moves the focus as the d-pad does.
    push(input_test::padAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTY, 30000));
    frame();
    push(input_test::padAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTY, 0));
    frames(2);
    ASSERT_TRUE(focusIsIn("selectorPlayerCount")) << focus();
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(State::sm_localPlayerCount, 2);
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(focusIsIn("selectorTwoPlayerMode")) << focus();
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_FALSE(State::sm_verticalSplit) << "HORIZONTAL SPLIT";
    for (int i = 0; i < 4 && focus() != "buttonPlay"; ++i)
        pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(focus(), "buttonPlay");
    pad(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(startFromHostScreen(true)) << scene() << " " << focus();
    EXPECT_EQ(scriptMatchData::GetPlayerList().size(), 2u);
    EXPECT_EQ(State::sm_aiBotsCount, 0);
}

TEST_F(MenuGame, AChineseDeviceNeverLeavesTheFirstScene) {
    setLocale("zh_CN.UTF-8");
    start();
    frames(400);
    EXPECT_EQ(scene(), SceneNames::FIRST);
    const auto* manager = e().findComponent<scriptApplicationStartManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->stopped());
    shot("first_scene_china");
    EXPECT_TRUE(e().find("labelError") != nullptr) << "the error label shows";
}

TEST_F(MenuGame, TheFirstSceneWaitsForTheServerListAtMostThreeSecondsAndStopsForChina) {
    struct Case {
        bool settled;
        const char* countryCode;
        int framesStillWaiting;  // frames after which it must still be in the first scene
        bool leaves;
    };
    const Case kCases[] = {
        {false, "", 170, true},    // no answer: 3 s, then on
        {true, "DE", 0, true},     // on at once
        {true, "CN", 400, false},  // the list server says China: it stays
    };
    for (const Case& c : kCases) {
        resetStatics();
        start();
        ServerListStatus status;
        status.settled = c.settled;
        status.answered = c.settled;
        status.countryCode = c.countryCode;
        e().provideService(status);
        frames(c.framesStillWaiting + 1);
        EXPECT_EQ(scene(), SceneNames::FIRST) << c.countryCode;
        EXPECT_EQ(reach(SceneNames::SPLASH_SCREEN, 30), c.leaves) << c.countryCode;
        e().withdrawService(status);
        game.reset();
    }
}

TEST_F(MenuGame, TheSplashShowsEachPictureForFiveSecondsOrUntilAClick) {
    start();
    ASSERT_TRUE(reach(SceneNames::SPLASH_SCREEN, 10));
    // Two pictures: 1 s in, 3 s held, 1 s out each.
    frames(9 * 60);
    EXPECT_EQ(scene(), SceneNames::SPLASH_SCREEN);
    EXPECT_TRUE(reach(SceneNames::MAIN_MENU, 90));

    const std::string firstName = scriptPlayerProfiles::sm_names[0];
    EXPECT_FALSE(firstName.empty()) << "a first start names profile 0";

    // The next start finds that name again.
    resetStatics();
    game.reset();
    start();
    ASSERT_TRUE(reach(SceneNames::SPLASH_SCREEN, 10));
    clickAt({640, 360});
    EXPECT_TRUE(reach(SceneNames::MAIN_MENU, 2));
    EXPECT_EQ(scriptPlayerProfiles::sm_names[0], firstName);
}

TEST_F(MenuGame, ALocalMatchFromTheMenusReturnsToTheHostScreenFromItsResults) {
    app::AppOptions o;
    o.scene = std::string(SceneNames::PLAY_TYPE_SELECTION);
    start(o);
    frames(kSettleFrames);
    State::sm_mode = State::MODE_LOCAL_MULTIPLAYER;
    e().findComponent<scriptPlayTypeSelectionManager>()->ButtonPressed(
        scriptPlayTypeSelectionManager::BUTTON_PLAY);
    ASSERT_TRUE(startFromHostScreen());
    frames(30);
    key(SDL_SCANCODE_ESCAPE);  // leave the match
    ASSERT_TRUE(reach(SceneNames::RESULTS_SCREEN, 600));
    frames(5);
    key(SDL_SCANCODE_ESCAPE);  // continue: the host screen the match was started from
    EXPECT_TRUE(reach(SceneNames::HOST_A_GAME, 5)) << scene();
    EXPECT_FALSE(e().quitRequested());
}

}  // namespace
}  // namespace menu_test
