/*
 * Lays out a page that explains the game in three framed windows, for controls, weapons and bases,
 * with a title and a back button above. Small helpers make labels, typed hints and key caps, and
 * the window builders place them by coordinates relative to their own window. The weapon list is
 * read from the game's weapon tables, while the controls and rules are plain text, to be edited by
 * hand when the game changes.
 */
#include <string>

#include "core/weapon_tables.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/typing_effect.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "players/weapon_icons.h"
#include "scenes/info_scenes.h"
#include "scenes/menu_look.h"
#include "screens/script_add_selection_color_to_buttons.h"
#include "screens/script_credits_manager.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kText{0.9f, 0.92f, 0.96f, 1.0f};
constexpr Color kKey{0.16f, 0.22f, 0.34f, 1.0f};

// pivotX chooses what at.x means: 0 makes it the left edge of the text, 0.5 its middle. The
// vertical pivot is fixed at the middle, so texts of different sizes line up along one row.
engine::Label& text(engine::GameObject& parent, const std::string& t, Vec2 at, float size,
                    Color color = kText, float pivotX = 0.0f) {
    engine::Label& l = engine::makeLabel(parent, "text", t, size, at);
    l.setPivot({pivotX, 0.5f});
    l.setColor(color);
    return l;
}

// The hints under each window are typed out, which draws the eye to them after the tables.
void hint(engine::GameObject& parent, const std::string& t, Vec2 at) {
    text(parent, t, at, 15.0f, menu::kCaption).gameObject().addComponent<engine::TypingEffect>();
}

// A key cap: the key's name on a dark plate.
void keyCap(engine::GameObject& parent, const std::string& name, Vec2 at, float width) {
    // The plate has depth 1 and its label depth 2, so that the name is drawn over the plate and
    // not hidden behind it.
    engine::Sprite& plate = engine::makeSprite(parent, "key", {width, 26}, kKey, at);
    plate.setDepth(1);
    engine::Label& l = engine::makeLabel(plate.gameObject(), "text", name, 15.0f);
    l.setDepth(2);
}

// One action and what triggers it on each device; a dash fills the cap where there is nothing to
// name.
struct ControlRow {
    const char* action;
    const char* keyboard;
    const char* gamepad;
    const char* touch;
};
constexpr ControlRow kControls[] = {
    {"TURN", "LEFT  RIGHT", "LEFT STICK", "TURN BUTTONS"},
    {"THRUST", "UP", "RIGHT TRIGGER", "THRUST BUTTON"},
    {"FIRE GUN 1", "SPACE", "A", "GUN 1 BUTTON"},
    {"FIRE GUN 2", "DOWN", "X", "GUN 2 BUTTON"},
    {"SELF-DESTRUCT", "-", "B", "SKULL BUTTON"},
    {"ZOOM OUT / IN", "-", "SHOULDERS", "ZOOM BUTTONS"},
    {"LEAVE THE MATCH", "ESCAPE", "START", "EXIT BUTTON"},
    {"MENUS", "ARROWS  RETURN", "D-PAD  A  B", "TAP"},
};

void buildControls(engine::Engine& e, engine::GameObject& root) {
    engine::GameObject& w = menu::framedWindow(e, root, "controlsWindow", 1, {640, 430}, {-300, 55});
    menu::title(w, "CONTROLS", {0, 185}, 28.0f);
    // The first value is the left edge of the action names, the other three are centres of caps
    // 140 wide. The caps therefore span -125 to 15, 25 to 165 and 170 to 310, and the window ends
    // at 320.
    const float columns[] = {-300, -55, 95, 240};
    const char* headings[] = {"", "KEYBOARD", "GAMEPAD", "TOUCH"};
    // Starts at 1 because the column of action names has no heading.
    for (int c = 1; c < 4; ++c)
        text(w, headings[c], {columns[c], 145}, 18.0f, menu::kCaption, 0.5f);
    float y = 108.0f;
    for (const ControlRow& row : kControls) {
        text(w, row.action, {columns[0], y}, 17.0f, menu::kValue);
        keyCap(w, row.keyboard, {columns[1], y}, 140);
        keyCap(w, row.gamepad, {columns[2], y}, 140);
        keyCap(w, row.touch, {columns[3], y}, 140);
        // Caps are 26 high, so a step of 33 leaves 7 units between rows.
        y -= 33.0f;
    }
    // After eight rows y is 108 - 8 * 33 = -156, which puts the hints at -160 and -182. They move
    // down with each row added: a ninth would push the second hint to -215, the window's lower
    // edge.
    hint(w, "Two players share the keyboard: the second steers with W A S D.", {-300, y - 4});
    hint(w, "Touch buttons appear on the first touch of the screen.", {-300, y - 26});
}

void buildWeapons(engine::Engine& e, engine::GameObject& root) {
    // Spans x 50 to 610, beside the controls window, which ends at 20.
    engine::GameObject& w = menu::framedWindow(e, root, "weaponsWindow", 1, {560, 430}, {330, 55});
    menu::title(w, "WEAPONS", {0, 185}, 28.0f);
    text(w, "Two guns each, chosen on a base. The last four are special:", {-255, 150}, 15.0f,
         menu::kCaption);
    for (int gun = 0; gun < WeaponTables::GUNS_MAX; ++gun) {
        // Fills columns of seven from the top. Gun 9 gets column 1 and row 2, so it lands at x 35,
        // y 26. More than 14 guns would open a third column at x 305, beyond the window's edge at
        // 280.
        const int column = gun / 7;
        const int row = gun % 7;
        const Vec2 at{-235.0f + 270.0f * static_cast<float>(column),
                      110.0f - 42.0f * static_cast<float>(row)};
        engine::Sprite& icon = engine::makeSprite(w, "icon", {36, 36}, {}, at);
        icon.setTexture(hud::MakeWeaponIcon(gun));
        // Guns from GUN_WARP upwards are tinted. The sentence above the list says "the last four"
        // as fixed text, so it holds only while GUN_WARP is fourth from the end.
        text(w, std::string(WeaponTables::GUN_NAME[static_cast<size_t>(gun)]), {at.x + 28, at.y}, 17.0f,
             gun >= WeaponTables::GUN_WARP ? Color{0.6f, 0.9f, 1.0f, 1.0f} : kText);
    }
    hint(w, "Firing heats a gun: let it cool. Explosions cut the cave.", {-255, -180});
}

void buildBases(engine::Engine& e, engine::GameObject& root) {
    engine::GameObject& w = menu::framedWindow(e, root, "basesWindow", 1, {1220, 170}, {0, -250});
    menu::title(w, "BASES", {-520, 55}, 28.0f);
    // A ship settling on a pad, and a repair shop with its roof.
    const Color pad{0.55f, 0.6f, 0.66f, 1.0f};
    const Color shop{0.75f, 0.45f, 0.2f, 1.0f};
    engine::makeSprite(w, "pad", {110, 14}, pad, {-470, -30});
    // The leg's top at -36 reaches one unit into the pad, whose underside is at -37, so no gap
    // shows.
    engine::makeSprite(w, "padLeg", {10, 28}, pad, {-510, -50});
    engine::makeSprite(w, "padLeg", {10, 28}, pad, {-430, -50});
    // The ship's lower edge is at -20 and the pad's top at -23, which leaves it hovering just
    // above.
    engine::makeSprite(w, "ship", {50, 50}, {}, {-470, 5})
        .setTexture(menu::shipTexture({0.9f, 0.75f, 0.2f, 1}));
    engine::makeSprite(w, "shop", {110, 14}, shop, {30, -30});
    engine::makeSprite(w, "shopHouse", {56, 36}, shop, {30, 2});
    engine::makeSprite(w, "shopRoof", {76, 10}, Color{0.9f, 0.3f, 0.25f, 1.0f}, {30, 24});
    text(w, "BASE: land gently to refuel and", {-400, 25}, 18.0f);
    text(w, "repair; guns are quiet there. Landed,", {-400, 0}, 18.0f);
    text(w, "pick another ship and other guns.", {-400, -25}, 18.0f);
    text(w, "REPAIR SHOP: repairs too, and guns keep", {100, 45}, 18.0f);
    text(w, "firing. Hard landings hurt; lava kills.", {100, 20}, 18.0f);
    // The scores and the delay below are written out, not read from the rules, so a change to
    // either must be repeated here.
    text(w, "A kill scores +1, a crash or self-destruct -1.", {100, -10}, 18.0f, menu::kValue);
    text(w, "After a death a new ship comes 2 seconds later.", {100, -40}, 18.0f, menu::kCaption);
}

}  // namespace

void buildInstructionsScene(engine::Engine& e) {
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", nullptr);
    engine::GameObject& root = *ui.rootObject;
    menu::title(root, "HOW TO PLAY", {0, 318}, 44.0f);
    buildControls(e, root);
    buildWeapons(e, root);
    buildBases(e, root);
    engine::Button& back = menu::button(root, "buttonBack", "BACK", {180, 50}, {-530, 318});
    // Shares the credits screen's button component; the constant tells it which action to take.
    back.gameObject().addComponent<scriptCreditsButtons>(scriptCreditsManager::BUTTON_BACK);
    back.setStartsSelected(true);
    // Cancel is sent to the same button object by method name, so renaming the method would not be
    // caught by the compiler.
    ui.camera->setCancelHandler(&back.gameObject(), "OnCancel");
    e.createObject("focusKeeper").addComponent<scriptAddSelectionColorToButtons>();
}

}  // namespace scenes
