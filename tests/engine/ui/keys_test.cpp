// Keyboard and gamepad: key bindings, submit and cancel keys, focus navigation.
#include "engine/ui/key_binding.h"
#include "engine/ui/text_field.h"
#include "ui_fixture.h"

namespace engine::ui_test {
namespace {

constexpr SDL_JoystickID kPad = 7;  // made-up controller: no device needed

TEST_F(UiTest, AKeyBindingPressesOnDownAndReleasesAndClicksOnUp) {
    Button& fire = menuButton("Weapon1", {0, 0});
    KeyBinding& binding = fire.gameObject().addComponent<KeyBinding>(KeyCode::Space);
    key(SDL_SCANCODE_SPACE, true);
    frame();
    EXPECT_EQ(presses("Weapon1"), 1);
    EXPECT_EQ(releases("Weapon1"), 0);
    frame();
    EXPECT_TRUE(fire.isPressed());  // held while the key is held
    key(SDL_SCANCODE_SPACE, false);
    frame();
    EXPECT_EQ(releases("Weapon1"), 1);
    EXPECT_EQ(clicks("Weapon1"), 1);

    // The game rebinds a button to a gamepad button; the old key no longer works.
    ASSERT_EQ(detail::attachController(input, kPad, nullptr), 1);
    binding.setKey(gamepadButton(1, pad::kA));
    tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(presses("Weapon1"), 1);
    processEvent(input, padButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, true));
    frame();
    processEvent(input, padButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, false));
    frame();
    EXPECT_EQ(presses("Weapon1"), 2);
    EXPECT_EQ(clicks("Weapon1"), 2);
}

TEST_F(UiTest, KeyboardBindingsWaitWhileATextFieldIsTypedInButGamepadOnesDoNot) {
    Button& chat = menuButton("Chat", {0, 200});
    chat.gameObject().addComponent<KeyBinding>(KeyCode::T);
    Button& zoom = menuButton("Zoom", {0, 100});
    zoom.gameObject().addComponent<KeyBinding>(gamepadButton(0, pad::kX));
    TextField& field = makeTextField(*ui.rootObject, "field", {300, 40}, "", 0, {0, -100});
    ASSERT_EQ(detail::attachController(input, kPad, nullptr), 1);

    click({0, -100});
    ASSERT_TRUE(field.editing());
    tap(SDL_SCANCODE_T);
    processEvent(input, padButtonEvent(kPad, SDL_CONTROLLER_BUTTON_X, true));
    frame();
    processEvent(input, padButtonEvent(kPad, SDL_CONTROLLER_BUTTON_X, false));
    frame();
    EXPECT_EQ(clicks("Chat"), 0);
    EXPECT_EQ(clicks("Zoom"), 1);
}

TEST_F(UiTest, EverySubmitKeyActivatesTheFocusedControl) {
    Button& ok = menuButton("OK", {0, 0});
    ASSERT_EQ(detail::attachController(input, kPad, nullptr), 1);
    ui.camera->setSelected(&ok);
    struct Press {
        SDL_Event down, up;
    };
    const Press presses_[] = {
        {keyEvent(SDL_SCANCODE_RETURN, true), keyEvent(SDL_SCANCODE_RETURN, false)},
        {keyEvent(SDL_SCANCODE_KP_ENTER, true), keyEvent(SDL_SCANCODE_KP_ENTER, false)},
        {padButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, true),
         padButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, false)},
    };
    int n = 0;
    for (const Press& p : presses_) {
        processEvent(input, p.down);
        frame();
        EXPECT_EQ(presses("OK"), n + 1);
        EXPECT_EQ(clicks("OK"), n);  // the click comes with the key's release
        processEvent(input, p.up);
        frame();
        ++n;
        EXPECT_EQ(clicks("OK"), n);
    }
    EXPECT_EQ(ui.camera->scheme(), InputScheme::Controller);

    // Without focus, submit does nothing; a key that is no submit key does nothing either.
    ui.camera->setSelected(nullptr);
    tap(SDL_SCANCODE_RETURN);
    ui.camera->setSelected(&ok);
    tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(clicks("OK"), n);
}

TEST_F(UiTest, ASubmitPressThatJustRestoredTheFocusIsIgnored) {
    Button& ok = menuButton("OK", {0, 0});
    key(SDL_SCANCODE_RETURN, true);
    // What the focus keeper does: give the focus back on this press, and swallow it.
    ui.camera->setSelected(&ok);
    ui.camera->ignoreSubmitThisFrame();
    frame();
    key(SDL_SCANCODE_RETURN, false);
    frame();
    EXPECT_EQ(presses("OK"), 0);
    EXPECT_EQ(clicks("OK"), 0);
    tap(SDL_SCANCODE_RETURN);  // the second press activates
    EXPECT_EQ(clicks("OK"), 1);
}

TEST_F(UiTest, CancelSendsTheCancelHandlerUnlessItEndsTyping) {
    receiver->listen("OnMessageBack");
    ui.camera->setCancelHandler(&receiver->gameObject(), "OnMessageBack");
    TextField& field = makeTextField(*ui.rootObject, "field", {300, 40}, "", 0);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(receiver->count("OnMessageBack"), 1);

    click({0, 0});
    ASSERT_TRUE(field.editing());
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(field.editing());
    EXPECT_EQ(receiver->count("OnMessageBack"), 1);
    EXPECT_EQ(ui.camera->selected(), &field);  // still focused, just not typing
}

// A 3 x 3 grid of buttons, 300 apart across and 150 apart up.
class NavigationTest : public UiTest {
protected:
    NavigationTest() {
        EXPECT_EQ(detail::attachController(input, kPad, nullptr), 1);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                grid[row][col] = &makeButton(*ui.rootObject, "b" + std::to_string(row) + std::to_string(col),
                                             "", {200, 60}, {(col - 1) * 300.0f, (1 - row) * 150.0f});
        ui.camera->setSelected(grid[1][1]);
    }
    void pad(SDL_GameControllerButton b) {
        processEvent(input, padButtonEvent(kPad, b, true));
        frame();
        processEvent(input, padButtonEvent(kPad, b, false));
        frame();
    }
    Control* selected() const { return ui.camera->selected(); }
    Button* grid[3][3] = {};
};

TEST_F(NavigationTest, ArrowsAndTheDpadMoveToTheNearestControlThatWay) {
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(selected(), grid[1][2]);
    tap(SDL_SCANCODE_RIGHT);  // nothing further right: the focus stays
    EXPECT_EQ(selected(), grid[1][2]);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(selected(), grid[0][2]);
    pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(selected(), grid[0][1]);
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(selected(), grid[1][1]);
    // A hidden control is skipped for the next one that way.
    tap(SDL_SCANCODE_UP);
    grid[1][1]->gameObject().setActive(false);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(selected(), grid[2][1]);
}

TEST_F(NavigationTest, NeighboursSetByTheScreenWinOverTheNearest) {
    grid[1][1]->setNeighbour(NavDirection::Right, grid[2][0]);  // not even to the right
    grid[2][0]->setNeighbour(NavDirection::Up, grid[0][2]);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(selected(), grid[2][0]);
    pad(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(selected(), grid[0][2]);
    // A neighbour that cannot take the focus falls back to the nearest.
    grid[0][2]->setNeighbour(NavDirection::Left, grid[0][0]);
    grid[0][0]->setInteractable(false);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(selected(), grid[0][1]);
}

TEST_F(NavigationTest, AHeldDirectionRepeatsAfterAPause) {
    ui.camera->setSelected(grid[1][0]);
    key(SDL_SCANCODE_RIGHT, true);
    frame();
    EXPECT_EQ(selected(), grid[1][1]);
    for (int i = 0; i < 10; ++i)  // 1/6 s: within the pause
        frame();
    EXPECT_EQ(selected(), grid[1][1]);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(selected(), grid[1][2]);
    key(SDL_SCANCODE_RIGHT, false);
    frame();
}

TEST_F(NavigationTest, TheStartingControlTakesTheFocusAtStartAndWhenNothingHasIt) {
    ui.camera->setSelected(nullptr);
    grid[2][2]->setStartsSelected(true);
    frame();
    EXPECT_EQ(selected(), grid[2][2]);
    ui.camera->setSelected(nullptr);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(selected(), grid[2][2]);  // the first press only shows where the focus is
}

}  // namespace
}  // namespace engine::ui_test
