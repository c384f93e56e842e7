/*
 * Builds the main menu: a title, two columns of buttons, two ships, a status line and two windows
 * that start hidden. The manager object is created first because makeScreen needs it as the
 * receiver of "OnCancel"; the Menu component added to it then collects Refs to the widgets as they
 * are made. The column buttons are told apart by an id held in a scriptMainMenuButtons component,
 * while the feedback fields and buttons send named messages to the manager object.
 */
#include "scenes/main_menu_scene.h"

#include <tuple>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "scenes/menu_look.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_main_menu_manager.h"
#include "screens/script_quick_result_box.h"

namespace scenes {
namespace {

using engine::Vec2;
using Menu = scriptMainMenuManager;

// One row of the button table. iD is handed to scriptMainMenuButtons, and the order of the rows
// becomes the order of m_menuButtons. With buttons of 300 by 58, x at -170 and 170 leaves 40 units
// between the columns, and y steps of 75 leave 17 between rows.
struct MenuButton {
    const char* name;
    const char* text;
    int iD;
    Vec2 at;
};
// Two columns: playing on the left, everything else on the right.
constexpr MenuButton kButtons[] = {
    {"buttonPlay", "PLAY", Menu::BUTTON_PLAY, {-170, 120}},
    {"buttonProfiles", "PILOT PROFILES", Menu::BUTTON_PROFILES, {-170, 45}},
    {"buttonEditor", "LEVEL EDITOR", Menu::BUTTON_EDITOR, {-170, -30}},
    {"buttonInstructions", "HOW TO PLAY", Menu::BUTTON_INSTRUCTIONS, {-170, -105}},
    {"buttonSettings", "SETTINGS", Menu::BUTTON_SETTINGS, {170, 120}},
    {"buttonCredits", "CREDITS", Menu::BUTTON_CREDITS, {170, 45}},
    {"buttonFeedback", "FEEDBACK", Menu::BUTTON_FEEDBACK, {170, -30}},
    {"buttonQuit", "QUIT", Menu::BUTTON_QUIT, {170, -105}},
};

engine::TextField& field(engine::GameObject& window, const char* name, const char* caption, float y,
                         Vec2 size, size_t maxLength, engine::GameObject& target, const char* message) {
    engine::Label& c = menu::caption(window, std::string("caption") + name, caption, {-300, y}, 22.0f);
    // The pivot on the left edge makes captions of different lengths start at x = -300 instead of
    // being centred there.
    c.setPivot({0.0f, 0.5f});
    // The field is placed by its centre, so half its width is added to hold the left edge at -130:
    // a width of 420 gives x = 80 and a right edge at 290, inside the 700-wide window.
    engine::TextField& f =
        engine::makeTextField(window, name, size, "", maxLength, {-130 + size.x * 0.5f, y});
    f.setTarget(&target);
    // One message serves both typing and submitting, so the target hears of an edit even if the
    // player never submits the field.
    f.setChangeMessage(message);
    f.setSubmitMessage(message);
    return f;
}

void buildFeedbackWindow(engine::Engine& e, engine::GameObject& root, Menu& menu,
                         engine::GameObject& target) {
    engine::GameObject& panel = menu::modalPanel(e, root, "feedbackWindow", 20, {700, 400});
    menu::title(panel, "FEEDBACK", {0, 160}, 34.0f);
    menu::caption(panel, "hint", "Tell us what you think of the game.", {0, 118}, 20.0f);
    engine::TextField& name =
        field(panel, "inputName", "NAME", 65, {420, 44}, 40, target, "OnSendFeedbackName");
    engine::TextField& mail =
        field(panel, "inputEMail", "E-MAIL", 10, {420, 44}, 80, target, "OnSendFeedbackEMail");
    engine::TextField& message =
        field(panel, "inputMessage", "MESSAGE", -55, {420, 44}, 1000, target, "OnSendFeedbackMessage");
    // The stored text lives in static members of Menu, which outlast a single manager component,
    // so it reappears when the scene is built again.
    name.setText(Menu::sm_feedbackName);
    mail.setText(Menu::sm_feedbackEMail);
    message.setText(Menu::sm_feedbackMessage);
    engine::Button& send = menu::button(panel, "buttonSend", "SEND", {200, 56}, {-120, -140}, &target,
                                        "OnButtonSendFeedbackSend");
    engine::Button& cancel = menu::button(panel, Menu::FEEDBACK_CANCEL_BUTTON, "CANCEL", {200, 56},
                                          {120, -140}, &target, "OnButtonSendFeedbackCancel");
    send.setNeighbour(engine::NavDirection::Right, &cancel);
    cancel.setNeighbour(engine::NavDirection::Left, &send);
    send.setNeighbour(engine::NavDirection::Up, &message);
    cancel.setNeighbour(engine::NavDirection::Up, &message);
    // Both buttons lead up to the message field, but Down can lead back to just one of them,
    // CANCEL.
    message.setNeighbour(engine::NavDirection::Down, &cancel);
    // The Ref is the manager's handle on the window, which is switched off as a whole: blocker,
    // frame, fields and buttons all hang below panel.
    menu.m_feedbackWindow = engine::Ref<engine::GameObject>(&panel);
    panel.setActive(false);
}

}  // namespace

void buildMainMenuScene(engine::Engine& e) {
    engine::GameObject& managerObject = e.createObject("mainMenuManager");
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", &managerObject);
    engine::GameObject& root = *ui.rootObject;
    auto& manager = managerObject.addComponent<Menu>();

    engine::Label& name = menu::title(root, "CAVEWING", {0, 265}, 84.0f);
    name.setColor(menu::kValue);
    menu::caption(root, "subtitle", "ROCKET SHIPS  -  GRAVITY  -  DESTRUCTIBLE CAVES", {0, 200}, 22.0f);
    // Both tuples must have the same type for the braced list to compile, hence the float suffixes
    // and the spelled-out Color. member points at a field of the manager, so the loop stores the
    // Ref directly in m_shipLeft or m_shipRight.
    for (auto [shipName, x, color, member] :
         {std::tuple{"shipLeft", -520.0f, engine::Color{0.95f, 0.35f, 0.25f, 1.0f}, &manager.m_shipLeft},
          std::tuple{"shipRight", 520.0f, engine::Color{0.3f, 0.65f, 1.0f, 1.0f}, &manager.m_shipRight}}) {
        engine::Sprite& ship = engine::makeSprite(root, shipName, {150, 150}, {}, {x, 10});
        ship.setTexture(menu::shipTexture(color));
        *member = engine::Ref<engine::GameObject>(&ship.gameObject());
    }

    for (const MenuButton& b : kButtons) {
        // Given a null target and an empty message, menu::button sets neither; the id component
        // added next identifies the button instead.
        engine::Button& button =
            menu::button(root, b.name, b.text, {300, 58}, b.at, nullptr, {},
                         b.iD == Menu::BUTTON_QUIT ? menu::kDangerButton : menu::kButton);
        button.gameObject().addComponent<scriptMainMenuButtons>(b.iD);
        manager.m_menuButtons.emplace_back(&button);
        if (b.iD == Menu::BUTTON_PLAY) {
            button.setStartsSelected(true);
            manager.m_playButton = engine::Ref<engine::Control>(&button);
        }
        if (b.iD == Menu::BUTTON_QUIT)
            manager.m_quitButton = engine::Ref<engine::Control>(&button);
    }

    engine::Label& network = engine::makeLabel(root, "labelNetwork", "", 20.0f, {0, -200});
    network.setColor(menu::kCaption);
    manager.m_networkLabel = engine::Ref<engine::Label>(&network);
    menu::caption(root, "keysHint", "ARROWS / STICK: MOVE     RETURN / A: CHOOSE     ESCAPE / B: BACK",
                  {0, -320}, 18.0f);

    buildFeedbackWindow(e, root, manager, managerObject);
    // The result box uses panel depth 50 against 20 for the feedback window, so it shows in front
    // of it.
    manager.m_resultBox = engine::Ref<scriptQuickResultBox>(&menu::resultBox(e, root));
    e.createObject("focusKeeper").addComponent<scriptAddSelectionColorToButtons>();
}

}  // namespace scenes
