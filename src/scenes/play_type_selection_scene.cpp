/*
 * Builds the screen where a match is set up: selectors for match type, players, AI and screen
 * split, one profile selector per local slot, and the buttons that leave the screen. The Screen
 * component is added before the widgets, and each Ref is written into its fields as soon as the
 * widget exists. Selectors report to the manager object, their m_target, whereas the four buttons
 * carry a scriptPlayTypeSelectionButtons component with an id. The arrangement made here is a
 * starting state: several widgets share one position, and the split pictures all begin inactive.
 */
#include "scenes/play_type_selection_scene.h"

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "scenes/menu_look.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_play_type_selection_manager.h"
#include "screens/two_button_selector_manager.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vec2;
using Screen = scriptPlayTypeSelectionManager;

// Used for the width of the selectors and for placing their captions, so the two stay in step.
constexpr float kSelectorWidth = 330.0f;

// A small picture of the screen split: the two halves, the second turned for tablet play.
void buildSplitPictures(engine::GameObject& parent) {
    const Color frame{0.55f, 0.62f, 0.75f, 1.0f};
    const Color one{0.95f, 0.35f, 0.25f, 1.0f};
    const Color two{0.3f, 0.65f, 1.0f, 1.0f};
    // One player's part of the picture, with position and size relative to the picture's centre.
    // The halves stay 4 units inside the 128 by 72 frame and 4 apart: 58 wide at x = 31 covers 2
    // to 60, and 30 high at y = 17 covers 2 to 32.
    struct Half {
        Vec2 at, size;
        Color color;
        const char* text;
    };
    struct Picture {
        const char* name;
        Half a, b;
    };
    // The object names are Screen's own split constants, so a picture can be found by the mode it
    // stands for. Tablet play uses the same halves as the vertical split and differs only in the
    // turned number.
    const Picture pictures[] = {
        {Screen::SPLIT_VERTICAL, {{-31, 0}, {58, 64}, one, "1"}, {{31, 0}, {58, 64}, two, "2"}},
        {Screen::SPLIT_HORIZONTAL, {{0, 17}, {120, 30}, one, "1"}, {{0, -17}, {120, 30}, two, "2"}},
        {Screen::SPLIT_TABLET, {{-31, 0}, {58, 64}, one, "1"}, {{31, 0}, {58, 64}, two, "2"}},
    };
    for (const Picture& p : pictures) {
        engine::GameObject& picture = parent.engine().createObject(p.name, &parent);
        engine::makeSprite(picture, "screen", {128, 72}, frame).setDepth(0);
        // The order matters: b is created last, and the tablet case below relies on the second
        // half being the last child.
        for (const Half& h : {p.a, p.b}) {
            engine::Sprite& half = engine::makeSprite(picture, "half", h.size, h.color, h.at);
            half.setDepth(1);
            engine::Label& l = engine::makeLabel(half.gameObject(), "number", h.text, 24.0f);
            l.setDepth(2);
            l.setBold(true);
        }
        // Wrapping the name in std::string compares the characters; two plain char pointers would
        // be compared by address.
        if (std::string(p.name) == Screen::SPLIT_TABLET)
            // The second player sits across the table: their half is upside down.
            picture.children().back()->getComponentInChildren<engine::Label>()->transform().setLocalRotation(
                180);
        // All three pictures start hidden, so one has to be activated before anything shows in the
        // split area.
        picture.setActive(false);
    }
}

// The caption is a child of the selector and moves or hides with it. Its pivot is on the right
// edge at x = -165 - 16 = -181, so texts of any length end 16 units before the selector begins.
TwoButtonSelectorManager& labelledSelector(engine::Engine& e, engine::GameObject& root, const char* name,
                                           const char* captionText, float y, bool wrap,
                                           engine::GameObject& target) {
    TwoButtonSelectorManager& s = menu::selector(e, root, name, {0, y}, kSelectorWidth, wrap, &target);
    engine::Label& c =
        menu::caption(s.gameObject(), "caption", captionText, {-kSelectorWidth * 0.5f - 16, 0}, 20.0f);
    c.setPivot({1.0f, 0.5f});
    return s;
}

}  // namespace

// The order is manager object, screen, then component: makeScreen needs the object as its cancel
// target, and the widget code needs the component to store its Refs in.
void buildPlayTypeSelectionScene(engine::Engine& e) {
    engine::GameObject& managerObject = e.createObject("playTypeSelectionManager");
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", &managerObject);
    engine::GameObject& root = *ui.rootObject;
    auto& screen = managerObject.addComponent<Screen>();
    screen.m_layoutOrigin = {0, 0};
    screen.m_layoutScale = 0.75f;

    menu::title(root, "PLAY", {0, 318}, 48.0f);
    engine::Label& modeLabel = menu::caption(root, "labelMode", "", {0, 272}, 22.0f);
    screen.m_modeLabel = engine::Ref<engine::Label>(&modeLabel);

    TwoButtonSelectorManager& mode =
        labelledSelector(e, root, "selectorMode", "MATCH", 220, true, managerObject);
    // Items are addressed by position, so their order is part of their meaning. In the lists
    // further down, position i reads i + 1 players but i AI pilots, since the AI list starts with
    // NONE.
    mode.m_items = {"NETWORK MATCH", "LOCAL MATCH"};
    // The focus component is on the selector's "selection" child, not on the selector object
    // itself, hence the search through the children.
    mode.gameObject().getComponentInChildren<TwoButtonSelectorFocus>()->setStartsSelected(true);
    screen.m_modeSelector = engine::Ref<TwoButtonSelectorManager>(&mode);

    TwoButtonSelectorManager& count =
        labelledSelector(e, root, "selectorPlayerCount", "PLAYERS HERE", 160, false, managerObject);
    count.m_items = {"1 PLAYER", "2 PLAYERS", "3 PLAYERS", "4 PLAYERS"};
    screen.m_playerCountSelector = engine::Ref<TwoButtonSelectorManager>(&count);

    TwoButtonSelectorManager& ai =
        labelledSelector(e, root, "selectorAICount", "AI OPPONENTS", 100, false, managerObject);
    ai.m_items = {"NONE", "1 AI PILOT", "2 AI PILOTS", "3 AI PILOTS"};
    screen.m_aiCountSelector = engine::Ref<TwoButtonSelectorManager>(&ai);

    // This selector has the same height as the AI one, y = 100, so the two would cover each other
    // if shown together. Its items are not filled here.
    TwoButtonSelectorManager& split =
        labelledSelector(e, root, "selectorTwoPlayerMode", "SCREEN", 100, true, managerObject);
    screen.m_twoPlayerModeSelector = engine::Ref<TwoButtonSelectorManager>(&split);

    engine::GameObject& pictures = e.createObject("splitPicture", &root);
    pictures.transform().setLocalPosition({0, 25, 0});
    buildSplitPictures(pictures);
    screen.m_splitPicture = engine::Ref<engine::GameObject>(&pictures);

    // Slots count from 0 in the arrays but from 1 in names and texts: slot 0 is
    // "selectorProfile1", "PILOT 1" and "checkBoxAI1". All are built at {0, -200}, and this loop
    // does not spread them out. Caption and check box are children of the selector, so moving it
    // moves the whole group.
    for (int slot = 0; slot < Screen::LOCAL_SLOTS; ++slot) {
        const std::string n = std::to_string(slot + 1);
        TwoButtonSelectorManager& p = menu::selector(e, root, "selectorProfile" + n, {0, -200},
                                                     kSelectorWidth - 30, true, &managerObject);
        menu::caption(p.gameObject(), "caption", "PILOT " + n, {0, 36}, 18.0f);
        screen.m_profileSelectors[static_cast<size_t>(slot)] = engine::Ref<TwoButtonSelectorManager>(&p);
        engine::CheckBox& box =
            engine::makeCheckBox(p.gameObject(), "checkBoxAI" + n, "AI FLIES", false, {-60, -44});
        screen.m_aiCheckBoxes[static_cast<size_t>(slot)] = engine::Ref<engine::CheckBox>(&box);
    }
    engine::Label& vs = menu::title(root, "VS", {0, 0}, 34.0f);
    vs.setColor(menu::kValue);
    // title names its object "title", as it did for the PLAY heading, so this one gets a name of
    // its own.
    vs.gameObject().setName("labelVS");
    // Unlike m_modeLabel, this Ref holds the object rather than the label, which suits switching
    // the whole thing on and off.
    screen.m_vsLabel = engine::Ref<engine::GameObject>(&vs.gameObject());

    engine::Button& back = menu::button(root, "buttonBack", "BACK", {180, 58}, {-520, -310});
    back.gameObject().addComponent<scriptPlayTypeSelectionButtons>(Screen::BUTTON_BACK);
    // The null target and empty message are passed just to reach the colour parameter; the id
    // component identifies the click.
    engine::Button& play = menu::button(root, "buttonPlay", "PLAY", {180, 58}, {520, -310}, nullptr, {},
                                        {0.2f, 0.55f, 0.3f, 1.0f});
    play.gameObject().addComponent<scriptPlayTypeSelectionButtons>(Screen::BUTTON_PLAY);
    screen.m_playButton = engine::Ref<engine::GameObject>(&play.gameObject());
    engine::Button& host = menu::button(root, "buttonHostAGame", "HOST A GAME", {260, 58}, {-150, -270});
    host.gameObject().addComponent<scriptPlayTypeSelectionButtons>(Screen::BUTTON_HOST_A_GAME);
    screen.m_hostButton = engine::Ref<engine::GameObject>(&host.gameObject());
    engine::Button& look = menu::button(root, "buttonLookForAGame", "FIND A GAME", {260, 58}, {150, -270});
    look.gameObject().addComponent<scriptPlayTypeSelectionButtons>(Screen::BUTTON_LOOK_FOR_A_GAME);
    screen.m_lookButton = engine::Ref<engine::GameObject>(&look.gameObject());

    // From the lowest widgets of any layout the way down leads to PLAY.
    for (const auto& box : screen.m_aiCheckBoxes)
        box->setNeighbour(engine::NavDirection::Down, &play);
    // BACK and PLAY sit at opposite ends of the bottom row with 860 units between them, so they
    // are linked explicitly in both directions.
    back.setNeighbour(engine::NavDirection::Right, &play);
    play.setNeighbour(engine::NavDirection::Left, &back);

    e.createObject("focusKeeper").addComponent<scriptAddSelectionColorToButtons>();
}

}  // namespace scenes
