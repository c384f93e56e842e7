/*
 * Builds two cards under the root, the game's title over a cave of plain rectangles and then the
 * credits, and gives them to scriptSplashManager in that order. Both cards use the middle of the
 * screen, with their titles at {0, 60}, so they would overlap if shown together. Neither is hidden
 * here; that is left to the manager.
 */
#include "scenes/splash_scene.h"

#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "scenes/menu_look.h"
#include "screens/script_splash_manager.h"

namespace scenes {

void buildSplashScene(engine::Engine& e) {
    engine::Interface ui = menu::makeScreen(e, "UI Root (2D)", nullptr);
    engine::GameObject& root = *ui.rootObject;
    auto& splash = e.createObject("splashManager").addComponent<scriptSplashManager>();

    // The game's name over a cave, a ship rising through it.
    engine::GameObject& card = e.createObject("splashTitle", &root);
    const engine::Color rock{0.32f, 0.27f, 0.22f, 1};
    // Each entry is x, y and height; the width is the height plus 160, so the first rock is 280 by
    // 120 at (-560, 300).
    const float ceiling[][3] = {{-560, 300, 120}, {-330, 320, 180}, {-80, 290, 110},
                                {170, 330, 200},  {450, 300, 140},  {640, 315, 170}};
    for (const auto& r : ceiling)
        engine::makeSprite(card, "rock", {r[2] + 160, r[2]}, rock, {r[0], r[1]});
    const float floor[][3] = {
        {-500, -320, 150}, {-200, -340, 110}, {120, -310, 170}, {420, -335, 130}, {640, -320, 150}};
    for (const auto& r : floor)
        engine::makeSprite(card, "rock", {r[2] + 200, r[2]}, rock, {r[0], r[1]});
    // The ship's colour goes into the texture, so the sprite's own colour is left at its default.
    engine::Sprite& ship = engine::makeSprite(card, "ship", {110, 110}, {}, {0, -150});
    ship.setTexture(menu::shipTexture({0.9f, 0.75f, 0.2f, 1}));
    engine::Label& name = menu::title(card, "CAVEWING", {0, 60}, 110.0f);
    name.setColor(menu::kValue);
    menu::caption(card, "subtitle", "ROCKET SHIPS  -  GRAVITY  -  DESTRUCTIBLE CAVES", {0, -20}, 26.0f);

    engine::GameObject& makers = e.createObject("splashMakers", &root);
    menu::title(makers, "A GAME OF THE CAVEWING DEVELOPERS", {0, 60}, 40.0f);
    menu::caption(makers, "libraries", "BUILT WITH SDL2, BOX2D, CLIPPER, ENET, SQLITE AND CPP-HTTPLIB",
                  {0, -10}, 24.0f);
    menu::caption(makers, "skip", "ANY KEY, CLICK OR BUTTON SKIPS", {0, -300}, 20.0f);

    splash.m_objects = {engine::Ref<engine::GameObject>(&card), engine::Ref<engine::GameObject>(&makers)};
}

}  // namespace scenes
