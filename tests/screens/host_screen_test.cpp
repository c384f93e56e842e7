// The host screen as a player uses it: three levels chosen with the keyboard alone and START
// into the local match; the sliders' labels and values, the level icons, the hidden start
// button, the port input, the error box.
#include "common/identifiers/level_ids.h"
#include "core/script_match_data.h"
#include "engine/net/network.h"
#include "engine/net/udp_socket.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "menu_game_fixture.h"
#include "net/script_lan_sniffer.h"
#include "net/script_network_manager.h"
#include "screens/play_type_selection_state.h"
#include "screens/scene_names.h"
#include "screens/script_selection_box_ui.h"
#include "screens/script_server_screen_host_a_game_manager.h"
#include "screens/server_selection_boxes.h"
#include "screens/two_button_selector_manager.h"
#include "screens/wait_screen_state.h"

namespace menu_test {
namespace {

using Host = scriptServerScreenHostAGameManager;
using State = PlayTypeSelectionState;
// Frames run after a scene is reached, before keys are sent or labels are read.
constexpr int kSettleFrames = 20;

// Opens the host screen straight in local mode, without the menus before it. The tests act through
// keys, through ButtonPressed or through messages sent to the host's object, and read the outcome
// from labels, visibility, focus and the static match settings. Those statics outlive a scene
// load, and several tests build on that.
class HostScreen : public MenuGame {
protected:
    void openLocal() {
        start({});
        // The mode has to be set before the scene loads, because the screen differs by mode: a
        // local match has no location selector, and its button says START instead of HOST.
        State::sm_mode = State::MODE_LOCAL_MULTIPLAYER;
        e().loadScene(SceneNames::HOST_A_GAME);
        ASSERT_TRUE(reach(SceneNames::HOST_A_GAME, 5));
        frames(kSettleFrames);
    }
    // Looks the component up afresh on each call, so it stays right after a scene reload. The host
    // scene has to be loaded, since the result is dereferenced.
    Host& host() { return *e().findComponent<Host>(); }
    // False means either that no object has this name or that the object, or a parent of it, is
    // inactive.
    bool shown(std::string_view objectName) {
        engine::GameObject* o = e().find(objectName, true);
        return o && o->activeInHierarchy();
    }
};

// Walks the whole path from the splash screen with key presses, so each focus check also pins down
// where the arrow keys lead. The three slots are filled in different ways: slot 1 takes the level
// first offered, slot 2 wraps backwards from level 1 to level 9, and slot 3 takes level 9 turned.
TEST_F(HostScreen, KeyboardAloneChoosesThreeLevelsAndStartsTheLocalMatch) {
    start({});
    ASSERT_TRUE(reach(SceneNames::SPLASH_SCREEN, 10));
    key(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(reach(SceneNames::MAIN_MENU, 3));
    frames(kSettleFrames);
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(reach(SceneNames::PLAY_TYPE_SELECTION, 3));
    frames(kSettleFrames);
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_RIGHT);  // local match
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_RIGHT);  // one AI opponent
    // Presses Down up to four times and stops once the button has the focus, so the rows in
    // between need not be counted. The assert below catches a focus that ended elsewhere.
    for (int i = 0; i < 4 && focus() != "buttonPlay"; ++i)
        key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "buttonPlay");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(reach(SceneNames::HOST_A_GAME, 3)) << scene();
    frames(kSettleFrames);
    EXPECT_EQ(labelOf("title"), "LOCAL MULTIPLAYER");
    EXPECT_EQ(labelOf("buttonHost"), "START");
    EXPECT_FALSE(shown("selectorLocation")) << "a local match has no location to choose";
    EXPECT_FALSE(shown("buttonHost")) << "no level chosen yet";

    // This Return opens nothing yet: it gives the focus to slot 1, and the next one opens the
    // level window.
    key(SDL_SCANCODE_RETURN);  // brings the focus back to slot 1
    ASSERT_EQ(focus(), "buttonLevel1");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(shown("levelSelectionWindow"));
    ASSERT_EQ(focus(), "ButtonLevel-USE");
    shot("host_screen_level_selection");
    EXPECT_EQ(labelOf("labelCategory"), "BUILT-IN");
    EXPECT_EQ(labelOf("labelLevelNumber"), "1 of 9");
    key(SDL_SCANCODE_RETURN);  // slot 1: the first built-in level
    EXPECT_FALSE(shown("levelSelectionWindow"));
    EXPECT_EQ(focus(), "buttonLevel1") << "the focus goes back to the slot";
    EXPECT_EQ(labelOf("buttonLevel1"), "PRACTICE COURSE");
    EXPECT_TRUE(shown("buttonHost"));

    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "buttonLevel2");
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_UP);  // the previous-level arrow
    ASSERT_EQ(focus(), "ButtonLevel-PREV");
    key(SDL_SCANCODE_RETURN);  // wraps to the last built-in level
    EXPECT_EQ(labelOf("labelLevelNumber"), "9 of 9");
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "ButtonLevel-USE");
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(labelOf("buttonLevel2"), "DEEP SPACE 2");

    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "buttonLevel3");
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(focus(), "ButtonLevel-180");
    key(SDL_SCANCODE_RETURN);  // slot 3: the cursor stayed on the last level; turned
    // The flags are indexed by slot from zero: 2 is slot 3, taken with the 180 button, and 0 is
    // slot 1, taken with USE.
    EXPECT_TRUE(scriptMatchData::sm_levelRotate180[2]);
    EXPECT_FALSE(scriptMatchData::sm_levelRotate180[0]);

    shot("host_screen_three_levels");
    for (int i = 0; i < 4 && focus() != "buttonHost"; ++i)
        key(SDL_SCANCODE_DOWN);
    // If Down alone did not reach the button, one Right is tried before the assert decides.
    if (focus() != "buttonHost")
        key(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(focus(), "buttonHost");
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(reach(SceneNames::IN_GAME, 2000)) << scene();
    EXPECT_EQ(scriptMatchData::sm_levels[0], 1);
    // Slots 2 and 3 hold the same level, and the level count is still 3: a level chosen twice
    // counts twice.
    EXPECT_EQ(scriptMatchData::sm_levels[1], 9);
    EXPECT_EQ(scriptMatchData::sm_levels[2], 9);
    EXPECT_EQ(scriptMatchData::GetLevelCount(), 3);
    EXPECT_EQ(scriptMatchData::GetPlayerList().size(), 2u) << "the pilot and one AI opponent";
    frames(30);
    EXPECT_EQ(scene(), SceneNames::IN_GAME);
}

// Moves each slider and checks its label and its setting together. The positions run from 0 to 1:
// the time limit reaches 20 minutes at 1.0, so 0.25 gives 5. At position 0 the time limit and the
// score target are OFF, while the player limit starts at 2.
TEST_F(HostScreen, SlidersShowOffAtTheirStartAndSetTheMatchRules) {
    const struct {
        Host::SliderId slider;
        float position;
        std::string label;
        int value;
    } kCases[] = {
        {Host::SLIDER_TIME_LIMIT, 0.0f, "TIME LIMIT - OFF", 0},
        {Host::SLIDER_TIME_LIMIT, 0.25f, "TIME LIMIT - 5min", 5},
        {Host::SLIDER_TIME_LIMIT, 1.0f, "TIME LIMIT - 20min", 20},
        {Host::SLIDER_SCORE_TARGET, 0.0f, "SCORE TARGET - OFF", 0},
        {Host::SLIDER_SCORE_TARGET, 0.5f, "SCORE TARGET - 10", 10},
        {Host::SLIDER_MAX_PLAYERS, 0.0f, "MAX PLAYERS - 2", 2},
        {Host::SLIDER_MAX_PLAYERS, 1.0f, "MAX PLAYERS - 8", 8},
    };
    openLocal();
    // Both arrays are indexed by the case's SliderId, so their order has to match the enum's: time
    // limit, score target, max players.
    const char* rows[] = {"sliderTimeLimit", "sliderScoreTarget", "sliderMaxPlayers"};
    int* settings[] = {&scriptMatchData::sm_timeLimitM, &scriptMatchData::sm_scoreTarget,
                       &scriptMatchData::sm_maxPlayers};
    for (const auto& c : kCases) {
        engine::GameObject* row = e().find(rows[c.slider]);
        ASSERT_NE(row, nullptr);
        row->getComponentInChildren<engine::Slider>()->setValue(c.position);
        frame();
        EXPECT_EQ(labelOf(rows[c.slider]), c.label);
        EXPECT_EQ(*settings[c.slider], c.value) << c.label;
    }
    // Every value written into a slider reads back as itself.
    for (int s = 0; s < Host::SLIDERS; ++s) {
        const auto& rule = Host::SLIDER_RULES[s];
        // Takes the whole numbers from min to max, both included, to a slider position and back.
        // The position is a fraction that a float may not hold exactly, so a conversion that cut
        // off instead of rounding could come out one too low.
        for (int v = rule.min; v <= rule.max; ++v)
            EXPECT_EQ(Host::SliderValue(Host::SliderPosition(v, rule.min, rule.max), rule.min, rule.max), v);
    }
    // The check boxes set the three flags.
    e().find("checkBoxTeams")->getComponent<engine::CheckBox>()->setValue(true);
    e().find("checkBoxPickUps")->getComponent<engine::CheckBox>()->setValue(false);
    frame();
    EXPECT_TRUE(scriptMatchData::sm_teams);
    EXPECT_FALSE(scriptMatchData::sm_pickUps);
}

TEST_F(HostScreen, LevelIconsAndTheCatalogueBrowsing) {
    const std::pair<int, const char*> kIcons[] = {{3, "03"},  {10, "10"},  {100, "100"},   {0, "00"},
                                                  {-5, "00"}, {-99, "00"}, {-100, "-100"}, {-140, "-100"}};
    // The positive ids here are padded to two digits, 3 to 03, while 100 keeps its three. Zero, -5
    // and -99 share the icon 00, and -100 and -140 share the icon -100, so the border lies between
    // -99 and -100.
    for (const auto& [id, name] : kIcons)
        EXPECT_EQ(Host::LevelIconName(id), name) << id;

    openLocal();
    host().ButtonPressed(Host::BUTTON_LEVEL_2);
    frame();
    ASSERT_TRUE(host().IsLevelSelectionOpen());
    EXPECT_TRUE(e().find("01", true)) << "the icon of built-in level 1";
    host().gameObject().sendMessage("ButtonPressedLSPrevCategory", {});  // wraps to the last: bonus
    EXPECT_EQ(labelOf("labelCategory"), "BONUS");
    EXPECT_EQ(host().LevelUnderCursor(), LevelIds::LEVEL_BONUS_FIRST);
    EXPECT_TRUE(e().find("100", true));
    // One category further back from bonus. A change of category also puts the cursor on the first
    // level of the new one.
    host().gameObject().sendMessage("ButtonPressedLSPrevCategory", {});
    EXPECT_EQ(labelOf("labelCategory"), "GENERATOR");
    EXPECT_EQ(host().LevelUnderCursor(), LevelIds::LEVEL_GENERATOR_FIRST);
}

// Follows a generator preset through both ways out of its window. Cancel leads back to the level
// selection, while Generate stores the level id, the parameter text and the turned flag for slot 2
// and gives the focus back to that slot.
TEST_F(HostScreen, AGeneratorPresetPlaysWithTheCaveChosenInTheGeneratorWindow) {
    openLocal();
    key(SDL_SCANCODE_RETURN);  // the focus comes back on slot 1
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "buttonLevel2");
    key(SDL_SCANCODE_RETURN);
    host().gameObject().sendMessage("ButtonPressedLSPrevCategory", {});  // bonus
    host().gameObject().sendMessage("ButtonPressedLSPrevCategory", {});  // generator
    ASSERT_EQ(host().LevelUnderCursor(), LevelIds::LEVEL_GENERATOR_FIRST);
    key(SDL_SCANCODE_RETURN);  // USE
    ASSERT_TRUE(shown("generatorSettingsWindow"));
    EXPECT_FALSE(shown("levelSelectionWindow"));
    EXPECT_EQ(focus(), "buttonCancel");
    EXPECT_EQ(host().GeneratorConfiguration(), Host::DEFAULT_GENERATOR_CONFIGURATION)
        << "the usual cave first";

    // Cancel goes back to the level selection of the same slot.
    key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(shown("generatorSettingsWindow"));
    ASSERT_TRUE(shown("levelSelectionWindow"));
    EXPECT_EQ(focus(), "ButtonLevel-USE");
    // This time the preset is taken turned. The choice has to survive the generator window,
    // because sm_levelRotate180[1], checked at the end, comes from this press and not from a
    // setting in that window.
    key(SDL_SCANCODE_RIGHT);
    key(SDL_SCANCODE_RETURN);  // USE TURNED
    ASSERT_TRUE(shown("generatorSettingsWindow"));

    key(SDL_SCANCODE_UP);  // U.F.O.s: none -> a few
    key(SDL_SCANCODE_RIGHT);
    for (int i = 0; i < 5; ++i)
        key(SDL_SCANCODE_UP);
    key(SDL_SCANCODE_RIGHT);  // size: medium -> large
    // Five presses lead back from the size row to the U.F.O. row, and the sixth goes on to the
    // Generate button.
    for (int i = 0; i < 6; ++i)
        key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "buttonGeneratorGenerate");
    // Right and Left go between Generate and Cancel, the two buttons of the bottom row.
    key(SDL_SCANCODE_RIGHT);
    ASSERT_EQ(focus(), "buttonCancel");
    key(SDL_SCANCODE_LEFT);
    ASSERT_EQ(focus(), "buttonGeneratorGenerate");
    shot("host_screen_generator_window");
    key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(shown("generatorSettingsWindow"));
    EXPECT_EQ(focus(), "buttonLevel2") << "the focus goes back to the slot";
    EXPECT_EQ(scriptMatchData::sm_levels[1], LevelIds::LEVEL_GENERATOR_FIRST);
    EXPECT_EQ(scriptMatchData::sm_levelGeneratorParameters[1], "2;4;0;1;1;1");
    EXPECT_TRUE(scriptMatchData::sm_levelRotate180[1]);
    EXPECT_EQ(labelOf("buttonLevel2"), "ALIEN WORLD / L");

    // The slot's cave is what the window shows when it opens for that slot again.
    host().ButtonPressed(Host::BUTTON_LEVEL_2);
    // Using the preset again for slot 2 opens the window with the parameters stored for that slot,
    // not with DEFAULT_GENERATOR_CONFIGURATION as on the first opening.
    host().gameObject().sendMessage("ButtonPressedLSUse", {});
    EXPECT_EQ(host().GeneratorConfiguration(), "2;4;0;1;1;1");
}

// Relies on drawn() going up when a picture is made, not when one is shown: level 1 makes it 1,
// level 2 makes it 2, and going back to level 1 leaves it at 2.
TEST_F(HostScreen, TheLevelUnderTheCursorIsShownSmallAndEachPictureDrawnOnce) {
    openLocal();
    host().ButtonPressed(Host::BUTTON_LEVEL_1);
    frame();
    // Asks for the texture anew on each call, so results can be compared as the level under the
    // cursor changes.
    auto picture = [&] {
        return e().find("levelThumbnail", true)->getComponent<engine::Sprite>()->texture();
    };
    ASSERT_TRUE(shown("levelThumbnail"));
    const auto first = picture();
    ASSERT_TRUE(first);
    EXPECT_EQ(host().Thumbnails().drawn(), 1);
    host().gameObject().sendMessage("ButtonPressedLSNextLevel", {});
    EXPECT_NE(picture(), first);
    shot("host_screen_level_thumbnail");
    host().gameObject().sendMessage("ButtonPressedLSPrevLevel", {});
    EXPECT_EQ(picture(), first);
    EXPECT_EQ(host().Thumbnails().drawn(), 2) << "the first level's picture came from the cache";

    host().gameObject().sendMessage("ButtonPressedLSPrevCategory", {});  // bonus
    EXPECT_TRUE(shown("levelThumbnail"));
    host().gameObject().sendMessage("ButtonPressedLSPrevCategory", {});  // generator
    EXPECT_FALSE(shown("levelThumbnail")) << "a generated cave is not known before the match";
    EXPECT_EQ(labelOf("labelThumbnailNote"), "A NEW CAVE FOR EVERY MATCH");

    // What each kind of level is drawn from.
    scriptPlayerProfiles::sm_levels[2] = "aA;0;0;1;0;3;0;0;10;0;0;10;";
    // Home-made levels have negative ids: id -3 is slot 3, which lies at index 2. Id -4 belongs to
    // index 3, which holds no level here, so there is nothing to draw from.
    EXPECT_EQ(Host::ThumbnailLevelString(-3), scriptPlayerProfiles::sm_levels[2]) << "home-made slot 3";
    EXPECT_FALSE(Host::ThumbnailLevelString(-4)) << "an empty home-made slot";
    EXPECT_FALSE(Host::ThumbnailLevelString(LevelIds::LEVEL_NONE));
    EXPECT_FALSE(Host::ThumbnailLevelString(LevelIds::LEVEL_GENERATOR_FIRST));
    EXPECT_TRUE(Host::ThumbnailLevelString(LevelIds::LEVEL_BONUS_FIRST));
}

TEST_F(HostScreen, EmptySlotsHideTheStartButtonAndTheChoiceSurvivesLeaving) {
    openLocal();
    EXPECT_FALSE(shown("buttonHost"));
    host().ButtonPressed(Host::BUTTON_LEVEL_1);
    host().gameObject().sendMessage("ButtonPressedLSNextLevel", {});
    host().gameObject().sendMessage("ButtonPressedLSUse", {});
    frame();
    EXPECT_TRUE(shown("buttonHost"));
    EXPECT_EQ(Host::sm_levelName1, "ALIEN WORLD 1");
    host().ButtonPressed(Host::BUTTON_LEVEL_1);
    host().gameObject().sendMessage("ButtonPressedLSNone", {});
    frame();
    EXPECT_FALSE(shown("buttonHost")) << "every slot empty again";
    EXPECT_EQ(labelOf("buttonLevel1"), "---");
    // Calls the handler directly although the button is hidden, to check that the start itself
    // refuses an empty choice too.
    host().ButtonPressed(Host::BUTTON_HOST);
    frames(3);
    EXPECT_EQ(scene(), SceneNames::HOST_A_GAME) << "nothing to play: no start";

    // The cursor still stands on level 2 from the first choice, so USE without a step gives slot 3
    // that level.
    host().ButtonPressed(Host::BUTTON_LEVEL_3);
    host().gameObject().sendMessage("ButtonPressedLSUse", {});
    host().ButtonPressed(Host::BUTTON_BACK);
    ASSERT_TRUE(reach(SceneNames::PLAY_TYPE_SELECTION, 3));
    // Cleared while another screen is up, so the level found below cannot simply be left over:
    // loading the host screen has to bring it back.
    scriptMatchData::sm_levels = {};  // what a client would have been sent
    e().loadScene(SceneNames::HOST_A_GAME);
    ASSERT_TRUE(reach(SceneNames::HOST_A_GAME, 3));
    frame();
    EXPECT_EQ(scriptMatchData::sm_levels[2], 2) << "the host's own choice comes back from its backup";
    EXPECT_EQ(labelOf("buttonLevel3"), "ALIEN WORLD 1");
    // One filled slot is enough, and it need not be the first: slots 1 and 2 are empty here.
    EXPECT_TRUE(shown("buttonHost"));
}

TEST_F(HostScreen, PortInputTakesOnlyPortsAndNamesAreKept) {
    openLocal();
    const int before = scriptNetworkManager::ROVOD_sm_serverPort;
    // The refused texts are an empty one, letters, zero, the number one above the highest port
    // 65535, a negative number, digits followed by a letter, and a number too large for 32 bits.
    // The old port has to stand after each of them.
    for (const char* bad : {"", "abc", "0", "65536", "-5", "25003x", "99999999999"}) {
        host().gameObject().sendMessage("OnMessageDoChangePort", std::string(bad));
        EXPECT_EQ(scriptNetworkManager::ROVOD_sm_serverPort, before) << bad;
    }
    host().gameObject().sendMessage("OnMessageDoChangePort", std::string("26001"));
    EXPECT_EQ(scriptNetworkManager::ROVOD_sm_serverPort, 26001);
    // The handler itself takes an empty name. It is the input that does not send one, as the next
    // test shows.
    host().gameObject().sendMessage("OnMessageDoChangeName", std::string(""));
    EXPECT_EQ(Host::sm_matchName, "");
    host().gameObject().sendMessage("OnMessageDoChangeName", std::string("Cave Night"));
    EXPECT_EQ(Host::sm_matchName, "Cave Night");
    // The port is static and would otherwise carry over into later tests in the same process.
    scriptNetworkManager::ROVOD_sm_serverPort = before;
}

// Tells text being typed from a value that was sent. An input shows the draft while it is edited;
// when editing ends without sending, it goes back to the stored name or port.
TEST_F(HostScreen, TypingThatIsNotSentLeavesTheInputsShowingTheRealNameAndPort) {
    openLocal();
    host().gameObject().sendMessage("OnMessageDoChangeName", std::string("Cave Night"));
    const std::string port = std::to_string(scriptNetworkManager::ROVOD_sm_serverPort);
    auto field = [this](std::string_view name) {
        return e().find(name, true)->getComponent<engine::TextField>();
    };
    // Escape stops typing; so does the focus moving to the other input.
    click("inputMatchName");
    typeText("xyz");
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(field("inputMatchName")->text(), "Cave Night");
    EXPECT_EQ(scene(), SceneNames::HOST_A_GAME) << "the Escape that stops typing does not leave";
    click("inputPort");
    typeText("9");
    // Clicking the other input takes the focus from the port, so the typed 9 is dropped.
    click("inputMatchName");
    EXPECT_EQ(field("inputPort")->text(), port);
    // An empty name is not sent, so the old one comes back.
    for (int i = 0; i < 12; ++i)
        key(SDL_SCANCODE_BACKSPACE);
    // Twelve presses of Backspace are more than the ten characters of Cave Night, so the input is
    // empty when Return comes.
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(field("inputMatchName")->text(), "Cave Night");
    EXPECT_EQ(Host::sm_matchName, "Cave Night");
}

TEST_F(HostScreen, TheChooseOneHintShowsOnTheFirstVisitUntilASlotOpensOrItsTimeRunsOut) {
    openLocal();
    EXPECT_TRUE(shown("chooseOneWindow"));
    shot("host_screen_choose_one");
    key(SDL_SCANCODE_RETURN);  // the focus comes back on slot 1
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(shown("levelSelectionWindow"));
    EXPECT_FALSE(shown("chooseOneWindow"));
    // Closing the level window must not bring the hint back.
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(shown("chooseOneWindow"));

    // Gives the hint one second again after the opened slot ended it. The timer is static, so it
    // keeps this value through the scene load, and once run out it also stays run out in the load
    // after that.
    Host::sm_chooseOneTimer = 1.0f;
    e().loadScene(SceneNames::HOST_A_GAME);
    frames(2);
    EXPECT_TRUE(shown("chooseOneWindow"));
    frames(90);
    EXPECT_FALSE(shown("chooseOneWindow"));
    e().loadScene(SceneNames::HOST_A_GAME);
    frames(2);
    EXPECT_FALSE(shown("chooseOneWindow")) << "once per run";
}

TEST_F(HostScreen, TheQuickResultBoxSaysACaveIsBeingDugForTheMatch) {
    openLocal();
    // Chooses the level by a direct call instead of through the two windows. The last argument is
    // the generator's parameter text.
    host().SelectLevel(LevelIds::LEVEL_GENERATOR_FIRST, "ALIEN WORLD / L", false, "2;8;0;3;3;3");
    EXPECT_FALSE(shown("resultBoxRoot"));
    host().ButtonPressed(Host::BUTTON_HOST);
    bool announced = false;
    // Looks at the box frame by frame, because it may be up just while the cave is made. The loop
    // ends when the scene changes, when the preparation is over or after 2000 frames.
    for (int i = 0; i < 2000 && scene() == SceneNames::HOST_A_GAME && host().IsPreparing(); ++i) {
        frame();
        if (shown("resultBoxRoot")) {
            announced = true;
            EXPECT_EQ(labelOf("resultBoxRoot"), "MAKING A CAVE");
            shot("host_screen_making_a_cave");
        }
    }
    // The label check in the loop runs only if the box is shown, so without this flag a box that
    // never came up would go unnoticed.
    EXPECT_TRUE(announced);
    EXPECT_TRUE(reach(SceneNames::IN_GAME, 2000)) << scene();
}

TEST_F(HostScreen, TheHostsAiPilotsFitThePlayerLimitAndOnlyANetworkMatchHasThem) {
    const struct {
        int setting, maxPlayers, flown;
    } kCases[] = {{0, 8, 0}, {3, 8, 3}, {5, 8, 3}, {3, 2, 1}, {2, 3, 2}, {-1, 8, 0}};
    // The number flown stays between none and three and leaves one place for the host's own pilot:
    // 5 of 8 gives 3, 3 of 2 gives 1, and a setting of -1 gives 0.
    for (const auto& c : kCases)
        EXPECT_EQ(Host::HostAiPilots(c.setting, c.maxPlayers), c.flown)
            << c.setting << " of " << c.maxPlayers;
    openLocal();
    EXPECT_FALSE(shown("selectorAiPilots")) << "a local match has its opponents from the play type";
}

TEST_F(HostScreen, TheFilterWindowSetsWhoMayConnectAndKeepsIt) {
    openLocal();
    key(SDL_SCANCODE_RETURN);  // a key user: the focus comes back
    // Selects the filter button directly instead of walking to it with the arrows. The keys do the
    // rest.
    camera()->setSelected(e().find("buttonFilter")->getComponent<engine::Control>());
    key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(shown("filterWindow"));
    EXPECT_EQ(focus(), "ButtonClose");
    EXPECT_EQ(labelOf("checkBoxMyCountry"),
              "ONLY PLAYERS FROM MY COUNTRY (" + scriptNetworkManager::ROVOD_sm_countryCode + ")");
    key(SDL_SCANCODE_UP);
    ASSERT_EQ(focus(), "checkBoxMyOS");
    // Return flips the box, which starts unchecked, so the OS flag is true below. The country box
    // is not touched, and its flag stays false.
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(focus(), "ButtonClose");
    shot("host_screen_filter_window");
    key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(shown("filterWindow"));
    EXPECT_TRUE(scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyOS);
    EXPECT_FALSE(scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyCountry);
    EXPECT_EQ(focus(), "buttonFilter") << "the focus goes back";

    // Opened again it shows the settings; Escape closes it and leaves the screen be.
    scriptSaveGameManager::sm_acceptConnectionsOnlyFromMyCountry = true;
    // The country setting was changed while the window was closed, so a checked box shows that
    // opening reads the settings afresh.
    host().gameObject().sendMessage("ButtonPressedFilterOpen");
    EXPECT_TRUE(e().find("checkBoxMyCountry")->getComponent<engine::CheckBox>()->value());
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(shown("filterWindow"));
    EXPECT_EQ(scene(), SceneNames::HOST_A_GAME);
}

// The message is made of the action that failed, a colon and the reason in quotes.
TEST_F(HostScreen, ConnectionErrorsShowTheirMessageForFiveSeconds) {
    EXPECT_EQ(Host::ConnectionErrorText(engine::ConnectionError::ConnectionBanned,
                                        "Error connecting to the server"),
              "Error connecting to the server: \"Connection banned\"");
    EXPECT_EQ(
        Host::ConnectionErrorText(engine::ConnectionError::NatPunchthroughFailed, "Error starting server"),
        "Error starting server: \"NAT punchthrough failed - too restrictive NAT?\"");
    openLocal();
    host().ShowConnectionError(engine::ConnectionError::CreateSocketOrThreadFailure, "Error starting server");
    EXPECT_TRUE(shown("errorBox"));
    EXPECT_EQ(labelOf("errorBox"), "Error starting server: \"Create socket or thread failure\"");
    // Two bounds stand for the time: the box is still shown after 60 frames and gone within 400
    // more.
    frames(60);
    EXPECT_TRUE(shown("errorBox"));
    for (int i = 0; i < 400 && shown("errorBox"); ++i)
        frame();
    EXPECT_FALSE(shown("errorBox"));
}

}  // namespace
}  // namespace menu_test

namespace menu_test {
namespace {

// Opens a UDP socket on loopback and returns the port it was given. The probe goes out of scope on
// return, so the number is not reserved for the caller.
uint16_t freeLoopbackPort() {
    engine::UdpSocket probe;
    std::string error;
    engine::UdpSocketSettings s;
    s.bindAddress = "127.0.0.1";
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(probe.open(s, error)) << error;
    return probe.localPort();
}

// For tests that open the screen in network mode and may start a server. The network settings are
// statics, so SetUp points them at loopback and TearDown puts them back, or later tests would use
// this one's addresses and ports.
class HostAMatch : public MenuGame {
protected:
    void SetUp() override {
        MenuGame::SetUp();
        // The LAN announcement goes to loopback only, on ports of the test's own.
        scriptLANSniffer::sm_broadcastAddress = "127.0.0.1";
        scriptLANSniffer::sm_snifferClientPort = freeLoopbackPort();
        scriptLANSniffer::sm_snifferServerPort = 0;
        // Tests change this port through the port input, so the old value is kept here. The
        // sniffer's settings need no copy, as they go back to their named defaults.
        m_savedPort = scriptNetworkManager::ROVOD_sm_serverPort;
    }
    void TearDown() override {
        MenuGame::TearDown();
        scriptNetworkManager::ROVOD_sm_serverPort = m_savedPort;
        scriptLANSniffer::sm_broadcastAddress = std::string(scriptLANSniffer::DEFAULT_BROADCAST_ADDRESS);
        scriptLANSniffer::sm_snifferClientPort = scriptLANSniffer::SNIFFER_CLIENT_PORT;
        scriptLANSniffer::sm_snifferServerPort = scriptLANSniffer::SNIFFER_SERVER_PORT;
    }
    // Leaves the screen ready to host on the local network, with slot 1 filled. The returned
    // reference belongs to the loaded scene and must not be used once another scene has replaced
    // it.
    Host& openNetworkHost() {
        start({});
        PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
        e().loadScene(SceneNames::HOST_A_GAME);
        EXPECT_TRUE(reach(SceneNames::HOST_A_GAME, 5));
        frames(20);
        Host& host = *e().findComponent<Host>();
        // Switches from the internet to the local network, which needs no match-making server.
        // Slot 1 is filled next, because the start refuses an empty choice.
        e().find("selectorLocation")
            ->getComponent<TwoButtonSelectorManager>()
            ->SetSelection(Host::MODE_LOCAL);
        host.ButtonPressed(Host::BUTTON_LEVEL_1);
        host.gameObject().sendMessage("ButtonPressedLSUse", {});
        frames(2);
        return host;
    }
    int m_savedPort = 0;
};

TEST_F(HostAMatch, HostOnTheLocalNetworkStartsTheServerAndGoesOnToTheLobby) {
    Host& host = openNetworkHost();
    EXPECT_EQ(e().find("title")->getComponent<engine::Label>()->text(), "HOST A MATCH");
    EXPECT_EQ(e().find("buttonHost")->getComponentInChildren<engine::Label>()->text(), "HOST");
    EXPECT_TRUE(e().find("selectorLocation"));
    // The match gets a free port of its own, so it does not depend on the usual one being unused.
    const int port = freeLoopbackPort();
    host.gameObject().sendMessage("OnMessageDoChangePort", std::to_string(port));
    host.gameObject().sendMessage("OnMessageDoChangeName", std::string("Cave Night"));
    // Two AI pilots fly beside the host's pilot, as --ai 2 would have them.
    auto* ai = e().find("selectorAiPilots")->getComponent<TwoButtonSelectorManager>();
    EXPECT_EQ(ai->GetSelection(), 0) << "none unless asked for";
    ai->ButtonPressedNext();
    ai->ButtonPressedNext();
    // They make room for people unless the host says otherwise.
    auto* makeRoom = e().find("checkBoxAiPilotsMakeRoom")->getComponent<engine::CheckBox>();
    EXPECT_TRUE(makeRoom->value());
    EXPECT_TRUE(makeRoom->gameObject().activeSelf()) << "shown with the AI pilots";
    // The box starts checked, so this turns it off. The stored 0 and the false sm_aiPilotsGiveWay
    // below come from here.
    makeRoom->toggle();
    frame();
    shot("host_a_match");
    host.ButtonPressed(Host::BUTTON_HOST);
    ASSERT_TRUE(reach(SceneNames::WAIT_SCREEN, 2000)) << scene();
    engine::Network* network = e().service<engine::Network>();
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->isServer());
    EXPECT_EQ(scriptMatchData::sm_matchName, "Cave Night");
    EXPECT_EQ(PlayTypeSelectionState::sm_aiBotsCount, 2);
    // The fallback -1 differs from the expected 2, and from the 0 expected for the other key, so a
    // setting that was not saved fails the check.
    EXPECT_EQ(e().service<engine::PreferenceStore>()->getInt("matchHostAiPilots", -1), 2)
        << "saved with the host's settings";
    EXPECT_EQ(e().service<engine::PreferenceStore>()->getInt("matchHostAiPilotsMakeRoom", -1), 0);
    EXPECT_FALSE(WaitScreenState::sm_aiPilotsGiveWay) << "the lobby keeps them on top of the people";
    network->disconnect();
}

}  // namespace
}  // namespace menu_test

namespace menu_test {
namespace {

using Save = scriptSaveGameManager;

// Two boxes offer servers, and one server at a time is in use across both. The test makes a choice
// in each box in turn and checks that the other lets go, with -1 standing for no selection.
TEST_F(HostAMatch, MatchMakingModeOffersTheKnownServersAndTheUsersOwn) {
    start({});
    PlayTypeSelectionState::sm_mode = PlayTypeSelectionState::MODE_INTERNET;
    // Set before the scene loads, so that the box has it to show when the screen opens.
    Save::sm_myMatchMakingServerList[0] = "old.server";
    e().loadScene(SceneNames::HOST_A_GAME);
    ASSERT_TRUE(reach(SceneNames::HOST_A_GAME, 5));
    frames(20);
    auto* system = ServerSelectionBoxes::Find(e(), ServerSelectionBoxes::SYSTEM);
    auto* personal = ServerSelectionBoxes::Find(e(), ServerSelectionBoxes::PERSONAL);
    ASSERT_TRUE(system && personal);
    EXPECT_TRUE(system->IsOpen()) << "a network match starts in match-making mode";
    EXPECT_TRUE(personal->IsOpen());
    EXPECT_EQ(system->GetInputValue(0), Save::sm_systemMatchMakingServerList[0]);
    EXPECT_EQ(personal->GetInputValue(0), "old.server");
    EXPECT_EQ(system->CurrentSelection(), 0) << "the first known server is the one in use";
    EXPECT_FALSE(system->SlotInput(0)->interactable()) << "known servers' names are not edited";

    // The user types an address into their second slot and ends it with Return.
    const engine::Vec3 at = personal->SlotInput(1)->worldCenter();
    // A real click at the slot's place on the screen is what starts the editing, so the world
    // position is turned into screen coordinates first.
    clickAt(camera()->worldToScreen(at.xy()));
    ASSERT_TRUE(personal->SlotInput(1)->editing());
    typeText("my.cave-server.net");
    key(SDL_SCANCODE_RETURN);
    // One Return does several things: it saves the address at index 1, the second slot, selects
    // it, makes the personal list the source of the next server and clears the choice in the
    // system box.
    EXPECT_EQ(Save::sm_myMatchMakingServerList[1], "my.cave-server.net");
    EXPECT_EQ(Host::sm_selectedMatchMakingUser, 1);
    EXPECT_EQ(Host::sm_selectedMatchMakingSystem, -1);
    EXPECT_EQ(scriptNetworkManager::sm_nextServerMode, scriptNetworkManager::ServerMode::Personal);
    EXPECT_EQ(scriptNetworkManager::sm_nextMatchMakingServerIndex, 1);
    EXPECT_EQ(personal->CurrentSelection(), 1);
    EXPECT_EQ(system->CurrentSelection(), -1) << "one server is in use: the other box lets go";
    shot("host_a_match_match_making");

    // What is no address is not taken.
    personal->gameObject().sendMessage("OnSubmitSelectionName_02", std::string("no such;server"));
    // A refused address changes nothing: index 2 stays empty, and the server chosen before stays
    // selected.
    EXPECT_EQ(Save::sm_myMatchMakingServerList[2], "");
    EXPECT_EQ(Host::sm_selectedMatchMakingUser, 1);

    // The same exchange the other way round: choosing a known server clears the user's own.
    system->DoSelection(0);
    EXPECT_EQ(Host::sm_selectedMatchMakingSystem, 0);
    EXPECT_EQ(Host::sm_selectedMatchMakingUser, -1);

    e().find("selectorLocation")->getComponent<TwoButtonSelectorManager>()->SetSelection(Host::MODE_LOCAL);
    frames(2);
    EXPECT_FALSE(system->IsOpen()) << "the local network needs no server";
    EXPECT_FALSE(personal->IsOpen());
}

}  // namespace
}  // namespace menu_test
