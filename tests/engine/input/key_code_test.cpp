/*
 * Checks that key codes and their names map onto each other one to one, and that controller
 * buttons can be computed from a controller and a button number. Each controller has its own run
 * of consecutive codes, and controller 0 stands for any of them. Whatever falls outside gives
 * None, no name or no code instead of a neighbouring key.
 */
#include "engine/input/key_code.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace engine {
namespace {

TEST(KeyCodeNames, EveryCodeHasAUniqueNameThatReadsBack) {
    std::set<std::string, std::less<>> seen;
    for (int i = 0; i < kKeyCodeCount; ++i) {
        const auto code = static_cast<KeyCode>(i);
        const std::string_view name = keyCodeName(code);
        ASSERT_FALSE(name.empty()) << "code " << i;
        // insert reports false in second when the name was already there, which would make reading
        // it back ambiguous.
        EXPECT_TRUE(seen.insert(std::string(name)).second) << "duplicate name " << name;
        EXPECT_EQ(keyCodeFromName(name), code) << name;
    }
}

TEST(KeyCodeNames, ControllerButtonsAreNamedPerController) {
    EXPECT_EQ(keyCodeName(gamepadButton(0, 0)), "JoystickButton0");
    EXPECT_EQ(keyCodeName(gamepadButton(0, 19)), "JoystickButton19");
    EXPECT_EQ(keyCodeName(gamepadButton(1, 0)), "Joystick1Button0");
    EXPECT_EQ(keyCodeName(gamepadButton(4, 19)), "Joystick4Button19");
    EXPECT_EQ(keyCodeName(KeyCode::Joystick2Button0), "Joystick2Button0");
}

TEST(KeyCodeNames, UnknownNamesAreRejected) {
    // Names must match exactly, in case and without extra spaces. JoystickButton20 is one past the
    // last button, 19, and Count marks the end of the codes and is no key.
    for (const char* name : {"", "space", " Space", "Space ", "JoystickButton20", "Joystick5Button0",
                             "Joystick0Button1", "Joystick1Button", "Mouse5", "Count", "F13"})
        EXPECT_EQ(keyCodeFromName(name), std::nullopt) << '"' << name << '"';
    EXPECT_EQ(keyCodeName(KeyCode::Count), "");
    EXPECT_EQ(keyCodeName(static_cast<KeyCode>(-3)), "");
}

TEST(GamepadButtons, ButtonsOfOneControllerAreConsecutiveAndStayOnIt) {
    // A player's buttons 1..7 are reached from its button 0.
    EXPECT_EQ(gamepadButtonAfter(KeyCode::Joystick1Button0, 7), gamepadButton(1, 7));
    EXPECT_EQ(gamepadButtonAfter(KeyCode::Joystick3Button0, 2), gamepadButton(3, 2));
    EXPECT_EQ(gamepadButtonAfter(gamepadButton(1, 19), 1), KeyCode::None);  // not Joystick2Button0
    EXPECT_EQ(gamepadButtonAfter(KeyCode::Joystick2Button0, -1), KeyCode::None);
    EXPECT_EQ(gamepadButtonAfter(KeyCode::Space, 1), KeyCode::None);

    EXPECT_EQ(gamepadButton(5, 0), KeyCode::None);
    EXPECT_EQ(gamepadButton(1, kPadButtons), KeyCode::None);
    EXPECT_EQ(gamepadButtonController(gamepadButton(4, 3)), 4);
    EXPECT_EQ(gamepadButtonIndex(gamepadButton(4, 3)), 3);
    EXPECT_EQ(gamepadButtonController(KeyCode::Mouse4), -1);
    // The last button of controller 4 is also the last code of all, so a code added behind it
    // fails here.
    EXPECT_EQ(gamepadButton(4, kPadButtons - 1), static_cast<KeyCode>(kKeyCodeCount - 1));
}

}  // namespace
}  // namespace engine
