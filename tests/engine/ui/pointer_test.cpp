// Mouse and touch: presses, releases and clicks by handler name, topmost hits, disabled
// controls and several fingers at once.
#include "engine/ui/key_binding.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "ui_fixture.h"

namespace engine::ui_test {
namespace {

TEST_F(UiTest, AClickDeliversPressReleaseAndClickOnceEach) {
    Button& play = menuButton("Play", {0, 0});
    Recorder& own = play.gameObject().addComponent<Recorder>();
    own.listen(kOnClickMessage);
    own.listen(kOnPressMessage);

    mouseButton(true, {10, 5});
    frame();
    EXPECT_EQ(presses("Play"), 1);
    EXPECT_EQ(releases("Play"), 0);
    EXPECT_EQ(clicks("Play"), 0);  // a click needs the release
    EXPECT_TRUE(play.isPressed());
    frame();  // held: nothing new
    EXPECT_EQ(presses("Play"), 1);

    mouseButton(false, {10, 5});
    frame();
    EXPECT_EQ(presses("Play"), 1);
    EXPECT_EQ(releases("Play"), 1);
    EXPECT_EQ(clicks("Play"), 1);
    // The handler gets the button's object, so one manager can serve many buttons.
    ASSERT_TRUE(std::holds_alternative<GameObject*>(receiver->last));
    EXPECT_EQ(std::get<GameObject*>(receiver->last), &play.gameObject());
    // Its own object hears it too (a screen's button class with its identifier).
    EXPECT_EQ(own.count(kOnClickMessage), 1);
    EXPECT_EQ(own.count(kOnPressMessage), 2);

    frame();
    EXPECT_EQ(clicks("Play"), 1);
}

TEST_F(UiTest, APressThatMovesOffBeforeReleaseReleasesWithoutClicking) {
    menuButton("Play", {0, 0});
    mouseButton(true, {0, 0});
    frame();
    mouseMove({400, 0});
    frame();
    mouseButton(false, {400, 0});
    frame();
    EXPECT_EQ(presses("Play"), 1);
    EXPECT_EQ(releases("Play"), 1);  // held flags must not stick
    EXPECT_EQ(clicks("Play"), 0);

    // Off and back on again before letting go still clicks.
    mouseButton(true, {0, 0});
    frame();
    mouseMove({400, 0});
    frame();
    mouseMove({20, 0});
    frame();
    mouseButton(false, {20, 0});
    frame();
    EXPECT_EQ(clicks("Play"), 1);
}

TEST_F(UiTest, AMissingReceiverIsNoError) {
    Button& b = makeButton(*ui.rootObject, "b", "b", {100, 50});
    b.setClickMessage("OnButtonMessageNobodyHas");
    GameObject& gone = engine.createObject("gone");
    b.setTarget(&gone);
    click({0, 0});
    engine.destroyImmediate(&gone);
    click({0, 0});  // destroyed target: nothing, no crash
    SUCCEED();
}

TEST_F(UiTest, ADisabledButtonIgnoresPointerKeysAndSubmitAndShieldsWhatIsBelow) {
    Button& below = menuButton("Below", {0, 0}, {300, 100});
    Button& off = menuButton("Off", {0, 0});
    off.setInteractable(false);
    off.gameObject().addComponent<KeyBinding>(KeyCode::P);
    ui.camera->setSelected(&off);

    click({0, 0});
    tap(SDL_SCANCODE_P);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(presses("Off") + releases("Off") + clicks("Off"), 0);
    EXPECT_EQ(presses("Below"), 0);  // the disabled button is on top and takes the press

    // Enabled again it works; disabled while held it lets go, so no held flag sticks.
    off.setInteractable(true);
    mouseButton(true, {0, 0});
    frame();
    EXPECT_EQ(presses("Off"), 1);
    off.setInteractable(false);
    EXPECT_EQ(releases("Off"), 1);
    mouseButton(false, {0, 0});
    frame();
    EXPECT_EQ(releases("Off"), 1);
    EXPECT_EQ(clicks("Off"), 0);
    EXPECT_EQ(clicks("Below"), 0);
    (void)below;
}

TEST_F(UiTest, TheTopmostControlTakesThePressByPanelDepthThenCreationOrder) {
    GameObject& high = engine.createObject("high", ui.rootObject);
    high.addComponent<Panel>(1);
    GameObject& low = engine.createObject("low", ui.rootObject);
    low.addComponent<Panel>(0);

    Button& inHigh = makeButton(high, "inHigh", "", {200, 60});
    Button& inLowOld = makeButton(low, "inLowOld", "", {200, 60});
    Button& inLowNew = makeButton(low, "inLowNew", "", {200, 60});
    // The panel's depth wins although the other panel's buttons were made later.
    EXPECT_EQ(ui.camera->controlAt(pixel({0, 0})), &inHigh);
    EXPECT_GT(inHigh.hitWidget()->drawOrder(), inLowNew.hitWidget()->drawOrder());
    high.setActive(false);
    // Within one panel and depth, the one made later is on top.
    EXPECT_EQ(ui.camera->controlAt(pixel({0, 0})), &inLowNew);
    inLowNew.hitWidget()->setDepth(-1);
    EXPECT_EQ(ui.camera->controlAt(pixel({0, 0})), &inLowOld);
    // Outside every button and outside the viewport: nothing.
    EXPECT_EQ(ui.camera->controlAt(pixel({300, 0})), nullptr);
    EXPECT_EQ(ui.camera->controlAt({-5, 10}), nullptr);
}

TEST_F(UiTest, TwoFingersHoldTwoButtonsAtOnce) {
    Button& left = menuButton("Left", {-400, -200}, {150, 150});
    Button& thrust = menuButton("Thrust", {400, -200}, {150, 150});
    finger(SDL_FINGERDOWN, 1, {-400, -200});
    frame();
    finger(SDL_FINGERDOWN, 2, {400, -200});
    frame();
    EXPECT_TRUE(left.isPressed());
    EXPECT_TRUE(thrust.isPressed());
    EXPECT_EQ(presses("Left"), 1);
    EXPECT_EQ(presses("Thrust"), 1);

    finger(SDL_FINGERUP, 1, {-400, -200});
    frame();
    EXPECT_FALSE(left.isPressed());
    EXPECT_TRUE(thrust.isPressed());  // the other finger still holds it
    EXPECT_EQ(releases("Left"), 1);
    EXPECT_EQ(releases("Thrust"), 0);

    // A finger that slides off and lifts elsewhere releases without a click.
    finger(SDL_FINGERMOTION, 2, {0, 0});
    frame();
    finger(SDL_FINGERUP, 2, {0, 0});
    frame();
    EXPECT_EQ(releases("Thrust"), 1);
    EXPECT_EQ(clicks("Thrust"), 0);
    EXPECT_EQ(clicks("Left"), 1);
}

TEST_F(UiTest, TwoFingersOnOneButtonHoldItUntilBothLift) {
    Button& fire = menuButton("Fire", {0, 0}, {200, 200});
    finger(SDL_FINGERDOWN, 1, {-50, 0});
    finger(SDL_FINGERDOWN, 2, {50, 0});
    frame();
    finger(SDL_FINGERUP, 1, {-50, 0});
    frame();
    EXPECT_TRUE(fire.isPressed());
    EXPECT_EQ(releases("Fire"), 0);
    finger(SDL_FINGERUP, 2, {50, 0});
    frame();
    EXPECT_EQ(presses("Fire"), 1);
    EXPECT_EQ(releases("Fire"), 1);
}

TEST_F(UiTest, ATapThatAlsoArrivesAsTheMouseIsOnePress) {
    menuButton("Play", {0, 0});
    const Vec2 p = pixel({0, 0});
    // Touch screens report the first finger both as a finger and as the mouse.
    finger(SDL_FINGERDOWN, 1, {0, 0});
    processEvent(input, mouseButtonEvent(SDL_BUTTON_LEFT, true, static_cast<int>(p.x), static_cast<int>(p.y),
                                         SDL_TOUCH_MOUSEID));
    frame();
    finger(SDL_FINGERUP, 1, {0, 0});
    processEvent(input, mouseButtonEvent(SDL_BUTTON_LEFT, false, static_cast<int>(p.x), static_cast<int>(p.y),
                                         SDL_TOUCH_MOUSEID));
    frame();
    frame();
    EXPECT_EQ(presses("Play"), 1);
    EXPECT_EQ(clicks("Play"), 1);
}

TEST_F(UiTest, AHandlerThatDestroysItsButtonIsSafe) {
    Button& b = menuButton("Quit", {0, 0});
    receiver->addMessageHandler("OnButtonMessageQuitRelease",
                                [&](const MessageArg&) { engine.destroyImmediate(&b.gameObject()); });
    click({0, 0});
    EXPECT_EQ(receiver->count("OnButtonMessageQuit"), 0);  // gone before its click
    click({0, 0});
    SUCCEED();
}

}  // namespace
}  // namespace engine::ui_test
