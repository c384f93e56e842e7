#include "players/hud_layout.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/anchor.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_factory.h"

namespace hud {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

GameObject& anchorObject(GameObject& root, const char* name, engine::AnchorSide side, Vec2 offset) {
    GameObject& o = root.engine().createObject(name, &root);
    o.addComponent<engine::Anchor>(side, offset);
    return o;
}

// A bar drawn by its scale: a unit-long sprite scaled to the full length along its axis,
// growing from its start (left or bottom), over a dark groove of the full length.
void addBar(GameObject& parent, const char* name, Vec2 at, bool vertical, float length, float thickness,
            Color color) {
    const Vec2 grooveSize = vertical ? Vec2{thickness + 4, length + 4} : Vec2{length + 4, thickness + 4};
    const Vec2 groovePos = vertical ? Vec2{at.x, at.y - 2} : Vec2{at.x - 2, at.y};
    engine::Sprite& groove = engine::makeSprite(parent, std::string(name) + "Groove", grooveSize,
                                                {0.05f, 0.06f, 0.1f, 0.7f}, groovePos);
    groove.setPivot(vertical ? Vec2{0.5f, 0.0f} : Vec2{0.0f, 0.5f});
    engine::Sprite& bar =
        engine::makeSprite(parent, name, vertical ? Vec2{thickness, 1} : Vec2{1, thickness}, color, at);
    bar.setPivot(vertical ? Vec2{0.5f, 0.0f} : Vec2{0.0f, 0.5f});
    bar.setDepth(1);
    bar.gameObject().transform().setLocalScale(vertical ? engine::Vec3{1, length, 1}
                                                        : engine::Vec3{length, 1, 1});
}

engine::Label& addLabel(GameObject& parent, const char* name, const char* text, float size, Vec2 at,
                        Vec2 pivot, engine::TextAlign align, Color color = {}) {
    engine::Label& l = engine::makeLabel(parent, name, text, size, at);
    l.setPivot(pivot);
    l.setAlignment(align);
    l.setColor(color);
    l.setDepth(2);
    return l;
}

}  // namespace

void BuildHUDLayout(GameObject& uiRoot) {
    using engine::AnchorSide;
    using engine::TextAlign;

    // Top left: the ship's state, then the two guns with their heat.
    GameObject& status = anchorObject(uiRoot, "Anchor, top-left", AnchorSide::TopLeft, {24, -24});
    addLabel(status, "healthCaption", "HULL", 18, {0, -10}, {0, 0.5f}, TextAlign::Left,
             {0.8f, 0.9f, 0.8f, 1});
    addBar(status, "healthBox", {64, -10}, false, kBarLength, 12, {0.25f, 0.9f, 0.35f, 1});
    addLabel(status, "fuelCaption", "FUEL", 18, {0, -34}, {0, 0.5f}, TextAlign::Left,
             {0.8f, 0.85f, 0.95f, 1});
    addBar(status, "fuelBox", {64, -34}, false, kBarLength, 12, {0.3f, 0.65f, 1.0f, 1});

    // The guns: icon 1 with its heat standing beside it, icon 2 with its heat lying below it.
    engine::Sprite& icon1 = engine::makeSprite(status, "iconWeapon1", {48, 48}, {}, {88, -84});
    icon1.setDepth(1);
    addBar(status, "gunOverheatBox1", {120, -108}, true, kHeatBarLength, 8, {1, 1, 0, 1});
    engine::Sprite& icon2 = engine::makeSprite(status, "iconWeapon2", {48, 48}, {}, {164, -84});
    icon2.setDepth(1);
    addBar(status, "gunOverheatBox2", {140, -120}, false, kHeatBarLength, 8, {1, 1, 0, 1});
    addLabel(status, "labelWeapon1", "1", 16, {60, -100}, {0, 0.5f}, TextAlign::Left, {0.7f, 0.7f, 0.7f, 1});
    addLabel(status, "labelWeapon2", "2", 16, {194, -100}, {0, 0.5f}, TextAlign::Left, {0.7f, 0.7f, 0.7f, 1});

    // Top centre, under the level captions' line: the blinking warnings.
    GameObject& warnings = anchorObject(uiRoot, "Anchor, top", AnchorSide::Top, {0, -40});
    engine::Label& healthLow = addLabel(warnings, "SpriteWarningHealthLow", "HULL CRITICAL", 30, {0, 0},
                                        {0.5f, 0.5f}, TextAlign::Center, {1.0f, 0.25f, 0.2f, 1});
    engine::Label& fuelLow = addLabel(warnings, "SpriteWarningFuelLow", "FUEL LOW", 30, {0, -36},
                                      {0.5f, 0.5f}, TextAlign::Center, {1.0f, 0.7f, 0.15f, 1});
    for (engine::Label* warning : {&healthLow, &fuelLow}) {
        warning->setBold(true);
        warning->gameObject().setActive(false);
    }

    // Top right: the scores. The background grows downward with the number of players.
    GameObject& scores = anchorObject(uiRoot, "Anchor, top-right", AnchorSide::TopRight, {-24, -24});
    GameObject& panel = scores.engine().createObject("scoreBoxPanel", &scores);
    engine::Sprite& box = engine::makeSprite(panel, "scoreBoxBox", {240, 1}, {0.05f, 0.07f, 0.12f, 0.55f});
    box.setPivot({1, 1});
    box.gameObject().transform().setLocalScale({1, 111, 1});
    addLabel(panel, "scoreBoxPlayers", "", 22, {-228, -12}, {0, 1}, TextAlign::Left);
    addLabel(panel, "scoreBoxScores", "", 22, {-12, -12}, {1, 1}, TextAlign::Right);
    panel.setActive(false);

    // Top centre, under the warnings and between the status corner and the score box, clear
    // of the ship in the middle in every split: what the gun or ship in use does, while landed.
    GameObject& infoPanel = warnings.engine().createObject("infoBoxPanel", &warnings);
    infoPanel.transform().setLocalPosition({0, -70, 0});
    engine::Sprite& infoBack =
        engine::makeSprite(infoPanel, "infoBoxBox", {400, 104}, {0.05f, 0.07f, 0.12f, 0.7f}, {0, -52});
    infoBack.setPivot({0.5f, 0.5f});
    addLabel(infoPanel, "infoBoxTitle", "", 24, {0, -8}, {0.5f, 1}, TextAlign::Center, {1, 0.85f, 0.4f, 1})
        .setBold(true);
    addLabel(infoPanel, "infoBoxText", "", 18, {0, -40}, {0.5f, 1}, TextAlign::Center).setMaxWidth(380);
    infoPanel.setActive(false);

    BuildTouchControls(uiRoot);
}

}  // namespace hud
