/*
 * Builds the credits screen and the closing screen out of the engine's interface parts. For the
 * credits, a table of lines is laid out as one tall list object, and a side panel holds the title
 * and the buttons. The builder does not move or open anything itself: it gives
 * scriptCreditsManager the list, a speed, an end height and the web buttons, and puts a
 * scriptCreditsButtons with its number on each button. The closing screen is one title and its
 * manager object.
 */
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/typing_effect.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "scenes/info_scenes.h"
#include "scenes/menu_look.h"
#include "screens/scene_names.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_application_end_manager.h"
#include "screens/script_credits_manager.h"

namespace scenes {
namespace {

using engine::Vec2;

// An entry with empty text is a spacer whose size sets the gap; heading selects the highlight
// colour and bold type.
struct CreditLine {
    const char* text;
    float size;
    bool heading;
};
constexpr CreditLine kCredits[] = {
    {"CAVEWING", 56, true},
    {"", 20, false},
    {"GAME DESIGN AND PROGRAMMING", 26, true},
    {"The Cavewing developers", 24, false},
    {"", 20, false},
    {"LEVELS", 26, true},
    {"Nine caves and a bonus level, made for this game", 24, false},
    {"", 20, false},
    {"BUILT WITH", 26, true},
    {"SDL2, SDL2_ttf, SDL2_image and SDL2_mixer", 24, false},
    {"Box2D physics", 24, false},
    {"Clipper polygon clipping", 24, false},
    {"ENet networking", 24, false},
    {"SQLite", 24, false},
    {"cpp-httplib and CLI11", 24, false},
    {"DejaVu fonts", 24, false},
    {"", 20, false},
    {"THANK YOU FOR PLAYING", 30, true},
};

}  // namespace

void buildCreditsScene(engine::Engine& e) {
    engine::GameObject& managerObject = e.createObject("creditsManager");
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", &managerObject);
    engine::GameObject& root = *ui.rootObject;
    auto& credits = managerObject.addComponent<scriptCreditsManager>();

    // The list scrolls behind a window; the title and buttons stay on top of it.
    engine::GameObject& list = e.createObject("creditList", &root);
    list.addComponent<engine::Panel>(0);
    float y = 0.0f;
    for (const CreditLine& line : kCredits) {
        engine::Label& l = engine::makeLabel(list, "line", line.text, line.size, {0, y});
        l.setColor(line.heading ? menu::kValue : engine::Color{0.9f, 0.92f, 0.96f, 1.0f});
        l.setBold(line.heading);
        // Lines go downwards by their own size plus 14: the first, of size 56, puts the next at
        // -70, and the spacer of 20 there puts the third at -104.
        y -= line.size + 14.0f;
    }
    const float listHeight = -y;
    list.transform().setLocalPosition({-150, -380, 0});
    credits.m_creditList = engine::Ref<engine::GameObject>(&list);
    credits.m_speedMultiplier = 40.0f;
    // The list starts at -380, and at this height its lower end has reached 380. The 18 lines add
    // up to 712 units, so the end is at 1092. It is derived from the table, so added lines
    // lengthen the scroll by themselves.
    credits.m_endY = 380.0f + listHeight;

    engine::GameObject& side = e.createObject("sidePanel", &root);
    side.addComponent<engine::Panel>(5);
    engine::makeSprite(side, "backdrop", {420, 760}, menu::kBackground, {430, 0}).setDepth(-5);
    menu::title(side, "CREDITS", {430, 300}, 48.0f);
    struct WebButton {
        const char* name;
        const char* text;
        int iD;
    };
    const WebButton web[] = {{"buttonForum", "FORUM", scriptCreditsManager::BUTTON_FORUM},
                             {"buttonHomePage", "HOME PAGE", scriptCreditsManager::BUTTON_HOME_PAGE},
                             {"buttonSocial", "SOCIAL", scriptCreditsManager::BUTTON_SOCIAL},
                             {"buttonMicroblog", "NEWS", scriptCreditsManager::BUTTON_MICROBLOG}};
    // The buttons are placed at 170, 98, 26 and -46. The step of 72 leaves 18 units between
    // buttons 54 high; more entries would move down towards the back button at -280.
    float by = 170.0f;
    for (const WebButton& w : web) {
        engine::Button& b = menu::button(side, w.name, w.text, {280, 54}, {430, by});
        b.gameObject().addComponent<scriptCreditsButtons>(w.iD);
        // The web buttons' IDs count from 1, hence the index less one. A new ID has to fit into
        // m_webButtons.
        credits.m_webButtons[w.iD - 1] = engine::Ref<engine::Control>(&b);
        by -= 72.0f;
    }
    engine::Button& back = menu::button(side, "buttonBack", "BACK", {280, 58}, {430, -280});
    back.gameObject().addComponent<scriptCreditsButtons>(scriptCreditsManager::BUTTON_BACK);
    // Back is the button selected at the start, so the web buttons have to be chosen on purpose.
    back.setStartsSelected(true);
    e.createObject("focusKeeper").addComponent<scriptAddSelectionColorToButtons>();
}

// Unlike the credits, this screen passes no object to makeScreen, and its manager is created after
// the title.
void buildApplicationEndScene(engine::Engine& e) {
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", nullptr);
    menu::title(*ui.rootObject, "SEE YOU IN THE CAVES", {0, 0}, 48.0f).setColor(menu::kValue);
    e.createObject("applicationEndManager").addComponent<scriptApplicationEndManager>();
}

}  // namespace scenes
