/*
 * Feeds made-up SDL key, stick and button events into an Input and reads the result back through
 * named axes. An event shows in the axes at once, without a new frame in between. An axis name can
 * cover several rows of bindings, keys and controller parts alike, and the names starting with
 * "Joy" and a number follow the controller in that slot. The last tests look at the table of names
 * itself, including its replacement.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdl_event_makers.h"

namespace engine {
namespace {

using namespace input_test;
using detail::processEvent;

constexpr SDL_JoystickID kPad = 40;  // made-up instance id: no real controller needed

class AxesTest : public ::testing::Test {
protected:
    // The pad must land in slot 1, as the tests read it through the "Joy1" names. A failed ASSERT
    // here keeps the test body from running. No opened SDL controller stands behind the id, hence
    // the nullptr.
    void SetUp() override {
        ASSERT_EQ(detail::attachController(input, kPad, nullptr), 1);
        input.beginFrame();
    }
    void key(SDL_Scancode s, bool down) { processEvent(input, keyEvent(s, down)); }
    // Also moves the triggers, which SDL reports as axes.
    void stick(SDL_GameControllerAxis a, Sint16 v) { processEvent(input, padAxisEvent(kPad, a, v)); }
    void button(SDL_GameControllerButton b, bool down) { processEvent(input, padButtonEvent(kPad, b, down)); }
    Input input;
};

TEST_F(AxesTest, TwoKeysGiveMinusOneZeroOrOne) {
    EXPECT_EQ(input.getAxis("Keyboard - Horizontal"), 0.0f);
    key(SDL_SCANCODE_RIGHT, true);
    EXPECT_EQ(input.getAxis("Keyboard - Horizontal"), 1.0f);
    key(SDL_SCANCODE_LEFT, true);
    EXPECT_EQ(input.getAxis("Keyboard - Horizontal"), 0.0f);  // both held cancel out
    key(SDL_SCANCODE_RIGHT, false);
    // Left is still held, so letting go of right swings the axis to -1 rather than back to 0.
    EXPECT_EQ(input.getAxis("Keyboard - Horizontal"), -1.0f);
    EXPECT_EQ(input.getAxisRaw("Keyboard - Horizontal"), -1.0f);

    // The alternative key of a side counts as that side, and holding both keys of one side
    // is still just that side.
    key(SDL_SCANCODE_A, true);
    EXPECT_EQ(input.getAxis("Keyboard - Horizontal"), -1.0f);
    // Left and A are both down against D alone. Each side counts once, so 1 - 1 gives 0; counting
    // keys would give 1 - 2 = -1.
    key(SDL_SCANCODE_D, true);
    EXPECT_EQ(input.getAxis("Keyboard - Horizontal"), 0.0f);
}

TEST_F(AxesTest, KeyboardVerticalThrustsUpAndFiresDown) {
    key(SDL_SCANCODE_W, true);
    EXPECT_EQ(input.getAxis("Keyboard - Vertical"), 1.0f);
    // W goes up first so that the down side alone decides the next reading.
    key(SDL_SCANCODE_W, false);
    key(SDL_SCANCODE_DOWN, true);
    EXPECT_EQ(input.getAxis("Keyboard - Vertical"), -1.0f);
    key(SDL_SCANCODE_SPACE, true);
    EXPECT_EQ(input.getAxis("Fire"), 1.0f);
    // Keyboard-only axes ignore controllers.
    stick(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(input.getAxis("Keyboard - Horizontal"), 0.0f);
}

TEST_F(AxesTest, ControllerAxisDeadZoneAndStretch) {
    // The raw value has the dead zone cut out but is not rescaled; the stretched one maps what
    // lies beyond the dead zone onto 0 to 1 and keeps the sign. For 19660 the raw value is 19660 /
    // 32767, about 0.6, and the stretched one (0.6 - 0.2) / (1 - 0.2) = 0.5.
    struct Case {
        Sint16 value;
        float raw;
        float stretched;
    };
    // "Joy1 - AxisX" has a dead zone of 0.2.
    for (const Case& c : {Case{0, 0.0f, 0.0f}, Case{6553, 0.0f, 0.0f} /* 0.19998 */, Case{-6553, 0.0f, 0.0f},
                          Case{19660, 0.6f, 0.5f}, Case{-19660, -0.6f, -0.5f}, Case{32767, 1.0f, 1.0f},
                          Case{-32768, -1.0f, -1.0f}}) {
        stick(SDL_CONTROLLER_AXIS_LEFTX, c.value);
        EXPECT_NEAR(input.getAxisRaw("Joy1 - AxisX"), c.raw, 1e-4f) << c.value;
        EXPECT_NEAR(input.getAxis("Joy1 - AxisX"), c.stretched, 1e-4f) << c.value;
    }
}

TEST_F(AxesTest, TriggersReadZeroToOneAndAxis3IsTheirDifference) {
    stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // Axis10 follows the right trigger and Axis9 the left. Axis3 is right minus left, so the steps
    // below give 1 - 0 = 1, 1 - 1 = 0 and 0 - 1 = -1.
    EXPECT_EQ(input.getAxis("Joy1 - Axis10"), 1.0f);
    EXPECT_EQ(input.getAxis("Joy1 - Axis3"), 1.0f);
    stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    EXPECT_EQ(input.getAxis("Joy1 - Axis3"), 0.0f);
    stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_EQ(input.getAxis("Joy1 - Axis3"), -1.0f);
    EXPECT_EQ(input.getAxis("Joy1 - Axis9"), 1.0f);
    // A trigger never reads below 0, whatever the driver sends.
    stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    EXPECT_EQ(input.getAxis("Joy1 - Axis9"), 0.0f);
}

TEST_F(AxesTest, MenuAxesReadUpAsPositiveFromStickDpadAndKeys) {
    // SDL reports a stick pushed up as negative, so the menu axes turn the sign round.
    stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick pushed up
    EXPECT_EQ(input.getAxis("Vertical"), 1.0f);
    EXPECT_EQ(input.getAxis("Joy1 - Vertical"), 1.0f);
    EXPECT_EQ(input.getAxis("Joy1 - AxisY"), -1.0f);  // the raw stick axis keeps its sign
    // The stick is centred again so that the d-pad alone can account for the next readings.
    stick(SDL_CONTROLLER_AXIS_LEFTY, 0);

    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_EQ(input.getAxis("Vertical"), 1.0f);
    EXPECT_EQ(input.getAxis("Joy1 - Axis7"), 1.0f);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    EXPECT_EQ(input.getAxis("Horizontal"), -1.0f);
    EXPECT_EQ(input.getAxis("Joy1 - Axis6"), -1.0f);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);

    key(SDL_SCANCODE_DOWN, true);
    EXPECT_EQ(input.getAxis("Vertical"), -1.0f);
}

// The value furthest from zero wins and the rows are not added up: -0.375 from the stick and 1
// from the key give 1, not 0.625.
TEST_F(AxesTest, RowsSharingANameTakeTheStrongest) {
    stick(SDL_CONTROLLER_AXIS_LEFTX, -16384);  // about -0.5, stretched to about -0.375
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.375f, 1e-3f);
    key(SDL_SCANCODE_RIGHT, true);
    EXPECT_EQ(input.getAxis("Horizontal"), 1.0f);
}

TEST_F(AxesTest, ASecondControllerDoesNotMoveTheFirstPlayersAxes) {
    ASSERT_EQ(detail::attachController(input, kPad + 1, nullptr), 2);
    processEvent(input, padAxisEvent(kPad + 1, SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    EXPECT_EQ(input.getAxis("Joy1 - Axis4"), 0.0f);
    EXPECT_EQ(input.getAxis("Joy2 - Axis4"), 1.0f);
    stick(SDL_CONTROLLER_AXIS_RIGHTX, -16384);
    // Slot 0 stands for any controller. The first pad is at about -0.5 and the second at 1, so the
    // second decides, whatever the slot order.
    EXPECT_EQ(input.gamepadAxis(0, GamepadAxis::RightX), 1.0f);  // "any" follows the furthest push
}

// A name missing from the table is no error for the reader: both getters give 0, and hasAxis is
// the way to tell it from an axis at rest.
TEST(AxisTable, UnknownNamesReadZero) {
    Input input;
    EXPECT_FALSE(input.hasAxis("Joy5 - AxisX"));
    EXPECT_EQ(input.getAxis("Joy5 - AxisX"), 0.0f);
    EXPECT_EQ(input.getAxisRaw(""), 0.0f);
}

TEST(AxisTable, EveryAxisTheGameReadsExistsForEverySlot) {
    Input input;
    for (const char* name :
         {"Horizontal", "Vertical", "Keyboard - Horizontal", "Keyboard - Vertical", "Fire"})
        EXPECT_TRUE(input.hasAxis(name)) << name;
    for (int k = 1; k <= kMaxControllers; ++k)
        for (const char* suffix :
             {"AxisX", "AxisY", "Axis3", "Axis4", "Axis5", "Axis6", "Axis7", "Horizontal", "Vertical"}) {
            // Gives names such as "Joy1 - AxisX"; the spaces round the dash are part of the name.
            const std::string name = "Joy" + std::to_string(k) + " - " + suffix;
            EXPECT_TRUE(input.hasAxis(name)) << name;
        }
}

TEST(AxisTable, ReplacedBindingsTakeEffect) {
    Input input;
    AxisBinding row;
    row.name = "Zoom";
    row.positive = KeyCode::Equals;
    row.negative = KeyCode::Minus;
    // The new list takes the place of the whole table and is not added to it, so "Horizontal" is
    // gone afterwards.
    input.setAxisBindings({row});
    EXPECT_FALSE(input.hasAxis("Horizontal"));
    processEvent(input, keyEvent(SDL_SCANCODE_MINUS, true));
    EXPECT_EQ(input.getAxis("Zoom"), -1.0f);
}

}  // namespace
}  // namespace engine
