// The on-screen flying buttons and the landed controls of one pilot's display. Both
// handedness variants are built; the controls component keeps one of each pair. Buttons
// carry no picture of their own: their "Background" and "Image" children are the picture and
// the button is hit by its size, so hiding the pictures leaves the buttons working.
#include <array>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/anchor.h"
#include "engine/ui/button.h"
#include "engine/ui/check_box.h"
#include "engine/ui/key_binding.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_factory.h"
#include "players/hud_button_art.h"
#include "players/hud_layout.h"

namespace hud {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// One texture per glyph for the whole display.
class Art {
public:
    const std::shared_ptr<engine::Texture>& get(Glyph g) {
        auto& t = m_textures[static_cast<size_t>(g)];
        if (!t)
            t = MakeGlyphTexture(g);
        return t;
    }

private:
    std::array<std::shared_ptr<engine::Texture>, kGlyphCount> m_textures;
};

GameObject& child(GameObject& parent, const std::string& name, Vec2 at = {}) {
    GameObject& o = parent.engine().createObject(name, &parent);
    o.transform().setLocalPosition({at.x, at.y, 0});
    return o;
}

GameObject& anchorNamed(GameObject& root, const char* name, engine::AnchorSide side) {
    for (GameObject* c : root.children())
        if (c && c->name() == name)
            return *c;
    GameObject& o = child(root, name);
    o.addComponent<engine::Anchor>(side);
    return o;
}

engine::Sprite& picture(GameObject& parent, const char* name, Art& art, Glyph glyph, float size, Color color,
                        int depth) {
    engine::Sprite& s = engine::makeSprite(parent, name, {size, size}, color);
    s.setTexture(art.get(glyph));
    s.setDepth(depth);
    return s;
}

// Gamepad glyph: the pad button that works this control, shown beside it.
void padGlyph(GameObject& parent, const char* text, Vec2 at) {
    GameObject& root = child(parent, "ouyaRoot", at);
    engine::Label& l = engine::makeLabel(root, "Label", text, 15);
    l.setAlignment(engine::TextAlign::Center);
    l.setColor({0.95f, 0.85f, 0.3f, 1});
    l.setBold(true);
    l.setDepth(4);
}

struct ButtonLook {
    const char* name;
    const char* press;
    const char* release;
    Glyph glyph;
    Vec2 at;
    float size;
    Color color;
};

engine::Button& touchButton(GameObject& parent, const ButtonLook& b, Art& art,
                            const char* imageName = "Image", float imageFraction = 0.5f) {
    GameObject& o = child(parent, b.name, b.at);
    auto& button = o.addComponent<engine::Button>();
    button.setHitSize({b.size, b.size});
    button.setSelectable(false);  // the focus would wander over them as the pilot steers
    button.setPressMessage(b.press);
    if (b.release)
        button.setReleaseMessage(b.release);
    o.addComponent<engine::KeyBinding>();
    engine::Sprite& back = picture(o, "Background", art, Glyph::Disc, b.size, b.color, 2);
    button.setTintTarget(&back);
    picture(o, imageName, art, b.glyph, b.size * imageFraction, {1, 1, 1, 0.9f}, 3);
    return button;
}

constexpr Color kSteer{0.55f, 0.7f, 0.95f, 0.45f};
constexpr Color kThrust{1.0f, 0.6f, 0.25f, 0.5f};
constexpr Color kFire{0.95f, 0.35f, 0.3f, 0.5f};
constexpr Color kStep{0.9f, 0.85f, 0.5f, 0.6f};
constexpr Color kDanger{0.6f, 0.1f, 0.1f, 0.55f};

// Turn buttons in the corner, the right one beside the left; self-destruct above them, small.
// `mirror` is -1 for the panel in the bottom-right corner.
void turningPanel(GameObject& anchor, const char* name, float mirror, Art& art) {
    GameObject& panel = child(anchor, name);
    const float nearX = 95.0f * mirror;
    const float farX = 220.0f * mirror;
    // The left-handed panel has the right turn in the corner and the left one inside.
    GameObject& pivotLeft = child(panel, "Pivot - Turn Left", {mirror > 0 ? nearX : farX, 95});
    GameObject& pivotRight = child(panel, "Pivot - Turn Right", {mirror > 0 ? farX : nearX, 95});
    touchButton(pivotLeft,
                {"buttonTurnLeft",
                 "OnButtonMessageLeft",
                 "OnButtonMessageLeftRelease",
                 Glyph::ArrowLeft,
                 {},
                 104,
                 kSteer},
                art);
    touchButton(pivotRight,
                {"buttonTurnRight",
                 "OnButtonMessageRight",
                 "OnButtonMessageRightRelease",
                 Glyph::ArrowRight,
                 {},
                 104,
                 kSteer},
                art);
    touchButton(
        panel,
        {"buttonSuicide", "OnButtonMessageSuicide", nullptr, Glyph::Cross, {55 * mirror, 290}, 50, kDanger},
        art);
}

// Thrust in the corner, gun 1 above it and gun 2 beside it, each gun with its two stepping
// buttons stacked on its inner side (next gun above, previous below).
void weaponsPanel(GameObject& anchor, const char* name, float mirror, Art& art) {
    GameObject& panel = child(anchor, name);
    GameObject& thrust = child(panel, "Pivot - Thrust", {105 * mirror, 105});
    touchButton(thrust,
                {"buttonThrust",
                 "OnButtonMessageThrust",
                 "OnButtonMessageThrustRelease",
                 Glyph::Flame,
                 {},
                 110,
                 kThrust},
                art);
    struct Gun {
        const char* pivot;
        Vec2 at;
        const char* fire;
        const char* press;
        const char* release;
        const char* down;
        const char* downHandler;
        const char* up;
        const char* upHandler;
        const char* label;
        const char* icon;
    };
    const Gun guns[] = {
        {"Pivot - Weapon 1",
         {105 * mirror, 235},
         "buttonWeapon1",
         "OnButtonMessageWeapon1",
         "OnButtonMessageWeapon1Release",
         "buttonWeapon1_down",
         "OnButtonMessageWeapon1Down",
         "buttonWeapon1_up",
         "OnButtonMessageWeapon1Up",
         "1",
         "iconFire1"},
        {"Pivot - Weapon 2",
         {235 * mirror, 105},
         "buttonWeapon2",
         "OnButtonMessageWeapon2",
         "OnButtonMessageWeapon2Release",
         "buttonWeapon2_down",
         "OnButtonMessageWeapon2Down",
         "buttonWeapon2_up",
         "OnButtonMessageWeapon2Up",
         "2",
         "iconFire2"},
    };
    for (const Gun& g : guns) {
        GameObject& pivot = child(panel, g.pivot, g.at);
        // The gun's own icon on the button, kept current by the display.
        engine::Button& fire =
            touchButton(pivot, {g.fire, g.press, g.release, Glyph::Disc, {}, 84, kFire}, art, g.icon, 0.55f);
        engine::Label& number = engine::makeLabel(fire.gameObject(), "Number", g.label, 16, {0, -30});
        number.setAlignment(engine::TextAlign::Center);
        number.setDepth(4);
        const float inner = 68.0f * mirror;
        touchButton(pivot, {g.up, g.upHandler, nullptr, Glyph::ArrowUp, {inner, 24}, 38, kStep}, art);
        touchButton(pivot, {g.down, g.downHandler, nullptr, Glyph::ArrowDown, {inner, -24}, 38, kStep}, art);
    }
}

// Bottom centre, shown while landed: zoom out, the controls check box, zoom in.
void landedPanel(GameObject& anchor, Art& art) {
    GameObject& panel = child(anchor, "Panel");
    engine::Button& zoomOut = touchButton(panel,
                                          {"buttonZoomOut",
                                           "OnButtonZoomOutPress",
                                           "OnButtonZoomOutRelease",
                                           Glyph::Minus,
                                           {-115, 55},
                                           64,
                                           kSteer},
                                          art);
    padGlyph(zoomOut.gameObject(), "LB", {-30, 34});
    engine::Button& zoomIn = touchButton(
        panel,
        {"buttonZoomIn", "OnButtonZoomInPress", "OnButtonZoomInRelease", Glyph::Plus, {115, 55}, 64, kSteer},
        art);
    padGlyph(zoomIn.gameObject(), "RB", {30, 34});

    GameObject& box = child(panel, "CheckBoxInFlightGUI", {0, 50});
    auto& check = box.addComponent<engine::CheckBox>(true);
    check.setHitSize({60, 60});
    check.setSelectable(false);
    check.setChangeMessage("OnCheckboxControlsVisible");
    box.addComponent<engine::KeyBinding>();
    engine::Sprite& frame = picture(box, "Background", art, Glyph::Box, 40, {0.9f, 0.9f, 0.95f, 0.85f}, 2);
    check.setTintTarget(&frame);
    engine::Sprite& mark = picture(box, "Checkmark", art, Glyph::Tick, 40, {0.35f, 0.9f, 0.45f, 1}, 3);
    check.setCheckMark(&mark);
    engine::Label& caption = engine::makeLabel(box, "Label", "BUTTONS", 16, {0, 36});
    caption.setAlignment(engine::TextAlign::Center);
    caption.setDepth(3);
    padGlyph(box, "Y", {30, -8});
}

// The ship type buttons, placed beside the landed ship each frame.
void shipButtons(GameObject& anchor, Art& art) {
    GameObject& group = child(anchor, "shipButtons");
    // The left one steps back through the types, the right one forward.
    touchButton(group, {"buttonShip_down", "OnButtonMessageShipUp", nullptr, Glyph::ArrowLeft, {}, 56, kStep},
                art);
    touchButton(group,
                {"buttonShip_up", "OnButtonMessageShipDown", nullptr, Glyph::ArrowRight, {}, 56, kStep}, art);
}

}  // namespace

void BuildTouchControls(GameObject& uiRoot) {
    using engine::AnchorSide;
    Art art;
    GameObject& bottomLeft = anchorNamed(uiRoot, "Anchor, bottom-left", AnchorSide::BottomLeft);
    GameObject& bottomRight = anchorNamed(uiRoot, "Anchor, bottom-right", AnchorSide::BottomRight);
    turningPanel(bottomLeft, "Panel, Turning - Left", 1, art);
    weaponsPanel(bottomLeft, "Panel, Weapons - Left", 1, art);
    turningPanel(bottomRight, "Panel, Turning - Right", -1, art);
    weaponsPanel(bottomRight, "Panel, Weapons - Right", -1, art);
    landedPanel(anchorNamed(uiRoot, "Anchor, bottom", AnchorSide::Bottom), art);
    shipButtons(anchorNamed(uiRoot, "Anchor, center", AnchorSide::Center), art);
}

}  // namespace hud
