/*
 * Builds the pilot profile screen: a main panel with five profile buttons and the details of the
 * chosen one, plus modal panels for picking a colour and confirming a reset. Widgets and logic are
 * tied together by names and messages instead of stored Refs. Many objects take their names from
 * constants of Screen, and buttons and the name field send "OnButtonMessage..." or "OnMessage..."
 * calls to the manager object. That object must exist before the panels, which keep it as their
 * target, while its Screen component is added after them.
 */
#include "scenes/profiles_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sliced_sprite.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text_field.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "players/color_picker.h"
#include "players/script_player_profiles_buttons.h"
#include "presentation/script_bgm_changer.h"
#include "scenes/menu_look.h"

namespace scenes {
namespace {

using engine::Color;
using engine::Vec2;
using Screen = scriptPlayerProfilesButtons;

using menu::kBackground;
using menu::kButton;
using menu::kCaption;
using menu::kDangerButton;
using menu::kValue;

// A white ring with a dark outline, visible on every colour of the picker.
std::shared_ptr<engine::Texture> markerTexture() {
    // Distances are measured from pixel centres to the middle of the texture at 12. At y = 12, x =
    // 19 gives r of about 7.5 and is white, x = 17 gives about 5.5 and is outline, and x = 12
    // gives about 0.7 and stays transparent, so the picked colour shows through the hole.
    constexpr int kSize = 24;
    std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f;
            const float dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &rgba[static_cast<size_t>((y * kSize + x) * 4)];
            if (r >= 6.0f && r < 8.5f) {
                p[0] = p[1] = p[2] = 255;
                p[3] = 255;
            } else if ((r >= 4.5f && r < 6.0f) || (r >= 8.5f && r < 10.5f)) {
                // Setting alpha alone is enough for the outline: the buffer starts at zero, so the
                // pixel turns from transparent to opaque black.
                p[3] = 255;
            }
        }
    }
    return engine::Texture::fromPixels(kSize, kSize, std::move(rgba));
}

// Unlike menu::caption, this one pins the left edge to the given position, so the captions of a
// column line up.
engine::Label& caption(engine::GameObject& parent, const std::string& name, const std::string& text, Vec2 at,
                       float size = 24.0f) {
    engine::Label& l = engine::makeLabel(parent, name, text, size, at);
    l.setPivot({0.0f, 0.5f});
    l.setColor(kCaption);
    return l;
}

// The counterpart of caption: the right edge is pinned, so numbers of any length end at the same
// x. The text starts empty, and the name is what identifies the label for filling it in.
engine::Label& value(engine::GameObject& parent, std::string_view name, Vec2 at) {
    engine::Label& l = engine::makeLabel(parent, std::string(name), "", 26.0f, at);
    l.setPivot({1.0f, 0.5f});
    l.setColor(kValue);
    l.setBold(true);
    return l;
}

// Takes the target by reference and requires a message, so a button of this screen cannot be made
// without a receiver, which menu::button would allow.
engine::Button& button(engine::GameObject& parent, const std::string& name, const std::string& text,
                       Vec2 size, Vec2 at, engine::GameObject& target, const std::string& message,
                       Color color = kButton) {
    return menu::button(parent, name, text, size, at, &target, message, color);
}

void buildMainPanel(engine::Engine& e, engine::GameObject& root, engine::GameObject& target) {
    engine::GameObject& main = e.createObject(std::string(Screen::MAIN_PANEL), &root);
    main.addComponent<engine::Panel>(1);

    engine::Label& title = engine::makeLabel(main, "title", "PILOT PROFILES", 44.0f, {0, 300});
    title.setBold(true);

    // The five profiles.
    menu::framedWindow(e, main, "listWindow", 1, {360, 430}, {-420, 20});
    caption(main, "captionProfiles", "PROFILES", {-580, 205}, 22.0f);
    std::vector<engine::Button*> players;
    // Rows step down by 70 from y = 140 to -140, leaving 14 between buttons 56 high. The object
    // name counts from 0 but the message from 1: the first button's name ends in 0 and it sends
    // "OnButtonMessagePlayer1", so a change to either numbering must respect the offset.
    for (int i = 0; i < 5; ++i) {
        engine::Button& b =
            button(main, std::string(Screen::PLAYER_BUTTON_PREFIX) + std::to_string(i), "", {300, 56},
                   {-420, 140.0f - 70.0f * static_cast<float>(i)}, target,
                   "OnButtonMessagePlayer" + std::to_string(i + 1), {0.14f, 0.2f, 0.32f, 1.0f});
        players.push_back(&b);
    }
    players.front()->setStartsSelected(true);

    // The selected profile.
    menu::framedWindow(e, main, "profileWindow", 1, {700, 430}, {170, 20});
    // The window is 700 wide around x = 170 and so runs from -180 to 520; these two edges leave a
    // margin of 30 on both sides.
    const float left = -150.0f;
    const float right = 490.0f;
    caption(main, "captionName", "NAME", {left, 185});
    engine::TextField& name = engine::makeTextField(main, std::string(Screen::NAME_FIELD), {420, 48},
                                                    "[EMPTY]", Screen::NAME_MAX_LENGTH, {280, 185});
    name.setTarget(&target);
    // Just submitting is reported, not each change while typing, so a name that is still being
    // edited does not reach the target.
    name.setSubmitMessage("OnMessageDoChangeName");

    // Pairs the visible text with the name of the value label. Both labels of a row use the same
    // y, which falls by 38 from 125 to -27 over the five rows, ending above the steering row at
    // -80.
    const std::pair<const char*, std::string_view> stats[] = {
        {"AVERAGE LIFE TIME", Screen::VALUE_AVERAGE_LIFE_TIME},
        {"MATCHES PLAYED", Screen::VALUE_MATCHES_PLAYED},
        {"KILLS", Screen::VALUE_KILLS},
        {"DEATHS", Screen::VALUE_DEATHS},
        {"SUICIDES", Screen::VALUE_SUICIDES},
    };
    float y = 125.0f;
    for (const auto& [text, valueName] : stats) {
        caption(main, std::string("caption") + std::string(valueName), text, {left, y});
        value(main, valueName, {right, y});
        y -= 38.0f;
    }

    caption(main, "captionHandedness", "STEERING HAND", {left, -80});
    value(main, Screen::VALUE_HANDEDNESS, {150, -80});
    engine::Button& leftHand = button(main, "buttonHandednessLeft", "LEFT", {150, 48}, {265, -80}, target,
                                      "OnButtonMessageHandednessLeft");
    engine::Button& rightHand = button(main, "buttonHandednessRight", "RIGHT", {150, 48}, {425, -80}, target,
                                       "OnButtonMessageHandednessRight");

    caption(main, "captionColor", "COLOUR", {left, -145});
    // The swatch covers x from 40 to 150, so it ends where the handedness value above it ends.
    // CHANGE, 310 wide, likewise spans the two hand buttons, from 190 to 500.
    engine::makeSprite(main, std::string(Screen::CURRENT_SWATCH), {110, 40}, {}, {95, -145});
    engine::Button& changeColor = button(main, "buttonSelectColor", "CHANGE", {310, 48}, {345, -145}, target,
                                         "OnButtonMessageSelectColor");

    engine::Button& back =
        button(main, "buttonBack", "BACK", {220, 56}, {-420, -280}, target, "OnButtonMessageBack");
    engine::Button& clear = button(main, "buttonClear", "CLEAR PROFILE", {300, 56}, {380, -280}, target,
                                   "OnButtonMessageClear", kDangerButton);

    // Links the nearest-control rule would get wrong across the two windows.
    for (engine::Button* b : players) {
        b->setNeighbour(engine::NavDirection::Right, &name);
    }
    // The links make one route round both windows. From a profile, Right goes to the name; Down
    // three times passes LEFT and CHANGE to CLEAR PROFILE; Left goes to BACK, and Up returns to
    // the last profile. Going Left from the name leads to the first profile, whichever one the
    // player came from.
    players.back()->setNeighbour(engine::NavDirection::Down, &back);
    name.setNeighbour(engine::NavDirection::Left, players.front());
    name.setNeighbour(engine::NavDirection::Down, &leftHand);
    leftHand.setNeighbour(engine::NavDirection::Up, &name);
    rightHand.setNeighbour(engine::NavDirection::Up, &name);
    leftHand.setNeighbour(engine::NavDirection::Down, &changeColor);
    rightHand.setNeighbour(engine::NavDirection::Down, &changeColor);
    changeColor.setNeighbour(engine::NavDirection::Up, &leftHand);
    changeColor.setNeighbour(engine::NavDirection::Down, &clear);
    clear.setNeighbour(engine::NavDirection::Up, &changeColor);
    back.setNeighbour(engine::NavDirection::Up, players.back());
    back.setNeighbour(engine::NavDirection::Right, &clear);
    clear.setNeighbour(engine::NavDirection::Left, &back);
}

// Panel depth 10 places this dialog over the main panel at 1 and under the confirmation at 20. It
// is still active when the function returns.
void buildColorPanel(engine::Engine& e, engine::GameObject& root, engine::GameObject& target) {
    engine::GameObject& panel = menu::modalPanel(e, root, std::string(Screen::COLOR_PANEL), 10, {640, 520});
    engine::makeLabel(panel, "title", "CHOOSE A COLOUR", 32.0f, {0, 215}).setBold(true);
    // Centred on the interface's origin: the picker reads its colour from where it is hit.
    engine::Sprite& picker = engine::makeSprite(panel, std::string(Screen::COLOR_PICKER), {520, 260});
    picker.setTexture(MakeColorPickerTexture());
    // The marker is as large as its 24-pixel texture and starts at the picker's centre. Depth 10
    // keeps it in front of the picker, which would otherwise be able to cover it.
    engine::Sprite& marker =
        engine::makeSprite(panel, std::string(Screen::COLOR_PICKER_MARKER), {24, 24}, {}, {0, 0});
    marker.setTexture(markerTexture());
    marker.setDepth(10);

    caption(panel, "captionCandidate", "NEW", {-290, -198}, 20.0f);
    engine::makeSprite(panel, std::string(Screen::CANDIDATE_SWATCH), {120, 56}, {}, {-160, -198});
    // OK carries the name in COLOR_PANEL_FOCUS, so a lookup by that constant finds this button.
    engine::Button& ok = button(panel, std::string(Screen::COLOR_PANEL_FOCUS), "OK", {150, 56}, {70, -198},
                                target, "OnButtonMessageColorSelect");
    engine::Button& cancel =
        button(panel, "buttonCancel", "CANCEL", {150, 56}, {235, -198}, target, "OnButtonMessageColorCancel");
    ok.setNeighbour(engine::NavDirection::Right, &cancel);
    cancel.setNeighbour(engine::NavDirection::Left, &ok);
}

void buildConfirmationPanel(engine::Engine& e, engine::GameObject& root, engine::GameObject& target) {
    engine::GameObject& panel =
        menu::modalPanel(e, root, std::string(Screen::CONFIRMATION_PANEL), 20, {620, 260});
    engine::makeLabel(panel, "title", "CLEAR THIS PROFILE?", 32.0f, {0, 70}).setBold(true);
    engine::makeLabel(panel, "text", "Its name, colour and statistics are reset.", 22.0f, {0, 20})
        .setColor(kCaption);
    engine::Button& ok = button(panel, "buttonOk", "CLEAR", {200, 56}, {-120, -60}, target,
                                "OnButtonMessageClearOk", kDangerButton);
    // Here CANCEL, not the red CLEAR, gets the focus constant as its name. Swapping the names
    // would make a lookup by that constant land on the button that wipes the profile.
    engine::Button& cancel = button(panel, std::string(Screen::CONFIRMATION_PANEL_FOCUS), "CANCEL", {200, 56},
                                    {120, -60}, target, "OnButtonMessageClearCancel");
    ok.setNeighbour(engine::NavDirection::Right, &cancel);
    cancel.setNeighbour(engine::NavDirection::Left, &ok);
}

}  // namespace

void buildProfilesScene(engine::Engine& e) {
    // Uses makeInterface directly instead of menu::makeScreen, so there is no backdrop behind the
    // interface and the camera has to fill the background with a colour itself.
    engine::Interface ui = engine::makeInterface(e, std::string(Screen::UI_ROOT));
    engine::Camera& cam = *ui.camera->camera();
    cam.setClearMode(engine::ClearMode::SolidColor);  // the only camera of this scene
    cam.setBackgroundColor(kBackground);

    e.createObject("BGMChanger").addComponent<scriptBGMChanger>().m_bgm = MusicIds::BGM_MENU;
    // Created bare at this point so that the three panels can register it as the target of their
    // messages.
    engine::GameObject& managerObject = e.createObject("profilesManager");
    buildMainPanel(e, *ui.rootObject, managerObject);
    buildColorPanel(e, *ui.rootObject, managerObject);
    buildConfirmationPanel(e, *ui.rootObject, managerObject);
    // Made last, so it finds every widget when it starts.
    managerObject.addComponent<Screen>();
}

}  // namespace scenes
