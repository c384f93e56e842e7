/*
 * Builds the screen for setting up a match: name and port, location, rules, AI pilots, three level
 * slots, and the windows and message boxes that open over them. One manager object carries the
 * screen component and receives the messages, so it is made first, and each widget the component
 * needs later is stored in one of its fields. The level slots, BACK and START carry a component
 * with a button number in place of a message. The level selection window has its own builder,
 * while the generator and filter windows come from shared ones.
 */
#include "scenes/host_screen_scene.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_factory.h"
#include "scenes/filter_window_layout.h"
#include "scenes/generator_settings_window_layout.h"
#include "scenes/menu_look.h"
#include "scenes/selection_box_window.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_generator_settings_window.h"
#include "screens/script_quick_result_box.h"
#include "screens/script_server_screen_host_a_game_manager.h"
#include "screens/two_button_selector_manager.h"

namespace scenes {
namespace {

using engine::Vec2;
using Screen = scriptServerScreenHostAGameManager;

// Base depth for whatever opens over the screen; the generator window and the message boxes add to
// it so that they come out in front of the level selection.
constexpr int kWindowDepth = 20;

// The level selection window: the level under the cursor with its category, the arrows that
// browse, and what to do with it.
void buildLevelSelection(engine::Engine& e, engine::GameObject& root, engine::GameObject& target,
                         Screen& screen) {
    engine::GameObject& panel = menu::modalPanel(e, root, "levelSelectionWindow", kWindowDepth, {640, 540});
    // The last child of the modal panel is the window proper; the contents go there, while the
    // screen keeps the outer panel so that hiding it hides everything.
    engine::GameObject& w = *panel.children().back();
    menu::title(w, "CHOOSE A LEVEL", {0, 230}, 32.0f);
    engine::Label& category = menu::caption(w, "labelCategory", "", {0, 170}, 24.0f);
    engine::Label& name = engine::makeLabel(w, "labelLevelName", "", 28.0f, {0, 112});
    name.setColor(menu::kValue);
    engine::Label& number = menu::caption(w, "labelLevelNumber", "", {0, 72}, 20.0f);
    engine::GameObject& icon = e.createObject("00", &w);
    icon.transform().setLocalPosition({0, -40, 0});
    // The level under the cursor, drawn small, on a frame.
    const Vec2 thumbSize{static_cast<float>(Screen::THUMBNAIL_WIDTH),
                         static_cast<float>(Screen::THUMBNAIL_HEIGHT)};
    // The frame is 8 larger in each direction and so shows as a border of 4 around the picture.
    // The picture has depth 1 and the note depth 2, which puts the note on top of both.
    engine::makeSprite(w, "levelThumbnailFrame", thumbSize + Vec2{8, 8}, menu::kCaption, {0, -45});
    engine::Sprite& thumb = engine::makeSprite(w, "levelThumbnail", thumbSize, {1, 1, 1, 1}, {0, -45});
    thumb.setDepth(1);
    engine::Label& note = menu::caption(w, "labelThumbnailNote", "", {0, -45}, 20.0f);
    note.setDepth(2);
    screen.m_levelSelectionWindow = engine::Ref<engine::GameObject>(&panel);
    screen.m_levelSelectionName = engine::Ref<engine::Label>(&name);
    screen.m_levelSelectionNumber = engine::Ref<engine::Label>(&number);
    screen.m_levelSelectionCategory = engine::Ref<engine::Label>(&category);
    screen.m_levelSelectionIcon = engine::Ref<engine::GameObject>(&icon);
    screen.m_levelSelectionThumbnail = engine::Ref<engine::Sprite>(&thumb);
    screen.m_levelSelectionThumbnailNote = engine::Ref<engine::Label>(&note);

    // The order of this table is relied on below, where the buttons are picked out by index to
    // link them. Moving a row means changing those indices too.
    const struct {
        const char* name;
        const char* text;
        Vec2 size, at;
        const char* message;
    } kButtons[] = {
        {"ButtonCategory-PREV", "<", {56, 48}, {-250, 170}, "ButtonPressedLSPrevCategory"},
        {"ButtonCategory-NEXT", ">", {56, 48}, {250, 170}, "ButtonPressedLSNextCategory"},
        {"ButtonLevel-PREV", "<", {56, 48}, {-250, 112}, "ButtonPressedLSPrevLevel"},
        {"ButtonLevel-NEXT", ">", {56, 48}, {250, 112}, "ButtonPressedLSNextLevel"},
        {"ButtonLevel-USE", "USE", {130, 54}, {-225, -200}, "ButtonPressedLSUse"},
        {"ButtonLevel-180", "USE TURNED", {170, 54}, {-70, -200}, "ButtonPressedLS180"},
        {"ButtonLevel-NONE", "NONE", {120, 54}, {80, -200}, "ButtonPressedLSNone"},
        {"ButtonLevel-CANCEL", "CANCEL", {130, 54}, {225, -200}, "ButtonPressedLSCancel"},
    };
    // Sized from the table, so it grows with it; each entry is filled in the loop before it is
    // dereferenced.
    engine::Button* made[std::size(kButtons)] = {};
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const auto& b = kButtons[i];
        made[i] = &menu::button(w, b.name, b.text, b.size, b.at, &target, b.message);
    }
    // Inside the window the keys stay inside it: up and down between the rows, left and
    // right along them, the arrows of a row reached from the row below.
    engine::Button &catPrev = *made[0], &catNext = *made[1], &lvlPrev = *made[2], &lvlNext = *made[3];
    engine::Button &use = *made[4], &turned = *made[5], &none = *made[6], &cancel = *made[7];
    catPrev.setNavigation(nullptr, &lvlPrev, nullptr, &catNext);
    catNext.setNavigation(nullptr, &lvlNext, &catPrev, nullptr);
    lvlPrev.setNavigation(&catPrev, &use, nullptr, &lvlNext);
    lvlNext.setNavigation(&catNext, &cancel, &lvlPrev, nullptr);
    // The bottom row has four buttons under two arrows: USE and USE TURNED go up to the left
    // arrow, NONE and CANCEL to the right one. On the way down the left arrow leads to USE and the
    // right one to CANCEL.
    use.setNavigation(&lvlPrev, nullptr, nullptr, &turned);
    turned.setNavigation(&lvlPrev, nullptr, &use, &none);
    none.setNavigation(&lvlNext, nullptr, &turned, &cancel);
    cancel.setNavigation(&lvlNext, nullptr, &none, nullptr);
    // The window is hidden only after its parts are stored in the screen, which can fill in the
    // labels and picture through those references.
    panel.setActive(false);
}

// Makes a named row with an empty label and a slider under it. The row is what gets stored, so the
// label and the slider are reached through its children.
engine::GameObject& sliderRow(engine::Engine& e, engine::GameObject& parent, const char* name, float y) {
    engine::GameObject& row = e.createObject(name, &parent);
    row.transform().setLocalPosition({0, y, 0});
    engine::Label& l = menu::caption(row, "Label", "", {-240, 0}, 22.0f);
    // The left pivot keeps the start of the caption at -240 when its text changes length.
    l.setPivot({0.0f, 0.5f});
    engine::makeSlider(row, "Slider", {190, 22}, 0.0f, 0, {130, 0});
    return row;
}

}  // namespace

void buildHostScreenScene(engine::Engine& e) {
    // Created ahead of its component because the interface below already takes it as its target.
    engine::GameObject& managerObject = e.createObject("serverScreenHostAGameManager");
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", &managerObject);
    engine::GameObject& root = *ui.rootObject;
    auto& screen = managerObject.addComponent<Screen>();

    engine::Label& title = menu::title(root, "LOCAL MULTIPLAYER", {0, 318}, 48.0f);
    screen.m_titleLabel = engine::Ref<engine::Label>(&title);

    menu::caption(root, "captionMatchName", "MATCH NAME", {-420, 250}, 20.0f);
    engine::TextField& name =
        engine::makeTextField(root, "inputMatchName", {360, 44}, "[MATCH NAME]", 32, {-150, 250});
    // Submitting the text and ending the edit send different messages, so leaving the field
    // without submitting is reported separately. The port field works the same way.
    name.setTarget(&managerObject);
    name.setSubmitMessage("OnMessageDoChangeName");
    name.setEndMessage("OnButtonMessageRefreshName");
    screen.m_matchNameInput = engine::Ref<engine::TextField>(&name);
    menu::caption(root, "captionPort", "PORT", {150, 250}, 20.0f);
    engine::TextField& port = engine::makeTextField(root, "inputPort", {140, 44}, "25002", 5, {260, 250});
    port.setTarget(&managerObject);
    port.setSubmitMessage("OnMessageDoChangePort");
    port.setEndMessage("OnButtonMessageRefreshPort");
    screen.m_portInput = engine::Ref<engine::TextField>(&port);

    TwoButtonSelectorManager& location =
        menu::selector(e, root, "selectorLocation", {0, 200}, 420, true, &managerObject);
    // The order gives the selector's index its meaning: 0 is the local network and 1 the
    // match-making server.
    location.m_items = {"LOCAL NETWORK", "MATCH-MAKING SERVER"};
    screen.m_locationSelector = engine::Ref<TwoButtonSelectorManager>(&location);

    // The rules.
    engine::GameObject& config = menu::framedWindow(e, root, "matchConfiguration", 1, {520, 330}, {-250, 0});
    menu::caption(config, "caption", "RULES", {0, 140}, 22.0f);
    // The names, the step counts and m_sliders share one index with SLIDER_RULES: time limit,
    // score target, then player count.
    const char* kSliderNames[Screen::SLIDERS] = {"sliderTimeLimit", "sliderScoreTarget", "sliderMaxPlayers"};
    // One key press moves a slider by one.
    const int kSliderSteps[Screen::SLIDERS] = {
        Screen::SLIDER_RULES[0].max - Screen::SLIDER_RULES[0].min + 1,
        Screen::SLIDER_RULES[1].max - Screen::SLIDER_RULES[1].min + 1,
        Screen::SLIDER_RULES[2].max - Screen::SLIDER_RULES[2].min + 1,
    };
    // The rows are 50 apart, at 90, 40 and -10, above the check boxes that start at -70.
    for (int i = 0; i < Screen::SLIDERS; ++i)
        screen.m_sliders[static_cast<size_t>(i)] = engine::Ref<engine::GameObject>(
            &sliderRow(e, config, kSliderNames[i], 90.0f - 50.0f * static_cast<float>(i)));
    // A rule with both ends included has max - min + 1 values: a range of 2 to 8 would need 7
    // steps, not 6. The slider is used without a check because sliderRow has just made one in each
    // row.
    for (int i = 0; i < Screen::SLIDERS; ++i)
        screen.m_sliders[static_cast<size_t>(i)]->getComponentInChildren<engine::Slider>()->setSteps(
            kSliderSteps[i]);
    engine::CheckBox& pickUps =
        engine::makeCheckBox(config, "checkBoxPickUps", "PICK-UPS", true, {-220, -70});
    engine::CheckBox& teams = engine::makeCheckBox(config, "checkBoxTeams", "TEAMS", false, {-220, -105});
    engine::CheckBox& own =
        engine::makeCheckBox(config, "checkBoxOwnBullets", "OWN BULLETS COLLIDE", false, {-220, -140});
    screen.m_pickUpsCheckBox = engine::Ref<engine::CheckBox>(&pickUps);
    screen.m_teamsCheckBox = engine::Ref<engine::CheckBox>(&teams);
    screen.m_ownBulletsCheckBox = engine::Ref<engine::CheckBox>(&own);
    screen.m_configPanel = engine::Ref<engine::GameObject>(&config);
    // In match-making mode the rules move right for the server boxes on the left.
    screen.m_configPanelAt = {-250, 0};
    // Only x changes. The rules panel is 520 wide, so at -45 it spans -305 to 215 and still stops
    // 15 short of the level slots, which begin at 230.
    screen.m_configPanelMatchMakingX = -45;
    matchMakingServerBoxes(e, root, managerObject, {-475, 80}, {-475, -125});

    // The host's AI pilots (a network match only).
    TwoButtonSelectorManager& ai =
        menu::selector(e, root, "selectorAiPilots", {410, -205}, 360, false, nullptr);
    // The index of an item equals the number of AI pilots, so a new entry has to continue the
    // count.
    ai.m_items = {"NO AI PILOTS", "1 AI PILOT", "2 AI PILOTS", "3 AI PILOTS"};
    screen.m_aiPilotsSelector = engine::Ref<TwoButtonSelectorManager>(&ai);
    engine::CheckBox& makeRoom =
        engine::makeCheckBox(root, "checkBoxAiPilotsMakeRoom", "AI PILOTS MAKE ROOM", true, {246, -245});
    screen.m_aiPilotsMakeRoomCheckBox = engine::Ref<engine::CheckBox>(&makeRoom);

    // The three level slots.
    engine::GameObject& levels = menu::framedWindow(e, root, "levelSlots", 1, {360, 330}, {410, 0});
    menu::caption(levels, "caption", "LEVELS", {0, 140}, 22.0f);
    for (int s = 0; s < Screen::SLOTS; ++s) {
        // Slots count from 0 in the arrays and from 1 in the object names: slot 0 is
        // "buttonLevel1" at height 80, slot 2 is "buttonLevel3" at -80.
        const std::string n = std::to_string(s + 1);
        engine::Button& b = menu::button(levels, "buttonLevel" + n, "---", {300, 58},
                                         {0, 80.0f - 80.0f * static_cast<float>(s)});
        // The button number is found by adding the slot to BUTTON_LEVEL_1, so the numbers of the
        // level buttons must follow one another without a gap.
        b.gameObject().addComponent<scriptServerScreenHostAGameButtons>(Screen::BUTTON_LEVEL_1 + s);
        // The TURNED label hangs on a marker object of its own, so it can be shown or hidden
        // without touching the slot's button or its text.
        engine::GameObject& marker = e.createObject("Sprite-Rotate180-Root", &b.gameObject());
        engine::Label& turned = engine::makeLabel(marker, "label", "TURNED", 14.0f, {110, -20});
        turned.setColor(menu::kValue);
        screen.m_levelButtons[static_cast<size_t>(s)] = engine::Ref<engine::Button>(&b);
        screen.m_rotate180Markers[static_cast<size_t>(s)] = engine::Ref<engine::GameObject>(&marker);
        // Just one slot asks for the starting focus, so keys and gamepad have a definite place to
        // begin.
        if (s == 0)
            b.setStartsSelected(true);
    }

    // The first visit's hint, at the foot of the slots.
    engine::GameObject& hint = menu::framedWindow(e, levels, "chooseOneWindow", 3, {340, 40}, {0, -139});
    engine::makeLabel(hint, "text", "PICK ONE TO THREE LEVELS", 18.0f).setColor(menu::kValue);
    // The hint is a child of the slots frame, so it moves and disappears with it.
    screen.m_chooseOneWindow = engine::Ref<engine::GameObject>(&hint);

    engine::Button& back = menu::button(root, "buttonBack", "BACK", {180, 58}, {-520, -310});
    back.gameObject().addComponent<scriptServerScreenHostAGameButtons>(Screen::BUTTON_BACK);
    // The null target and empty message are there to reach the colour argument; the press is
    // identified by the BUTTON_HOST component added next.
    engine::Button& start = menu::button(root, "buttonHost", "START", {180, 58}, {520, -310}, nullptr, {},
                                         {0.2f, 0.55f, 0.3f, 1.0f});
    start.gameObject().addComponent<scriptServerScreenHostAGameButtons>(Screen::BUTTON_HOST);
    screen.m_startButton = engine::Ref<engine::GameObject>(&start.gameObject());
    // START's label is stored apart from its button object, so its text can change while the
    // object is shown or hidden on its own.
    screen.m_startLabel =
        engine::Ref<engine::Label>(start.gameObject().getComponentInChildren<engine::Label>());
    back.setNeighbour(engine::NavDirection::Right, &start);
    start.setNeighbour(engine::NavDirection::Left, &back);

    // The error box and the busy box.
    engine::GameObject& error =
        menu::framedWindow(e, root, "errorBox", kWindowDepth + 5, {760, 90}, {0, -220});
    // Starts without text, so a message has to be written into the label when the box is shown.
    engine::makeLabel(error, "text", "", 22.0f).setColor(menu::kValue);
    screen.m_errorBox = engine::Ref<engine::GameObject>(&error);
    engine::GameObject& busy = menu::framedWindow(e, root, "busyBox", kWindowDepth + 5, {520, 100}, {0, 0});
    engine::makeLabel(busy, "text", "PREPARING THE LEVELS...", 26.0f).setColor(menu::kValue);
    screen.m_busyBox = engine::Ref<engine::GameObject>(&busy);
    // Below the busy box: a cave being dug takes longer than copying levels.
    scriptQuickResultBox& digging = menu::resultBox(e, root);
    // The busy box is 100 high and centred on 0, so it ends at -50; at -130 this box sits clear
    // beneath it.
    digging.gameObject().transform().setLocalPosition({0, -130, 0});
    digging.m_showTimeS = 2.0f;
    // Title and text are references that may be empty, so each is tested before it is written.
    if (engine::Label* t = digging.m_labelTitle.get())
        t->setText("MAKING A CAVE");
    if (engine::Label* t = digging.m_labelText.get())
        t->setText("THE GENERATOR IS DIGGING...");
    screen.m_quickResultBox = engine::Ref<scriptQuickResultBox>(&digging);

    buildLevelSelection(e, root, managerObject, screen);
    // Depth 22 puts this window over the level selection at 20 but below the error and busy boxes
    // at 25, so a message still shows while the generator window is open.
    scriptGeneratorSettingsWindow& generator =
        buildGeneratorSettingsWindow(e, root, "generatorSettingsWindow", kWindowDepth + 2, managerObject);
    screen.m_generatorWindow = engine::Ref<engine::GameObject>(&generator.gameObject());
    screen.m_generatorSettings = engine::Ref<scriptGeneratorSettingsWindow>(&generator);
    // filterWindow also places the FILTER button on the screen, between BACK and the middle; what
    // it returns is the hidden window.
    screen.m_filterWindow =
        engine::Ref<engine::GameObject>(&filterWindow(e, root, managerObject, {-320, -310}));
    e.createObject("focusKeeper").addComponent<scriptAddSelectionColorToButtons>();
}

}  // namespace scenes
