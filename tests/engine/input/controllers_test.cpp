/*
 * Plugs made-up controllers into an Input by instance id and checks which slot each gets and what
 * its buttons and axes then do. attachController answers with a slot from 1 to 4, or 0 when all
 * are taken and the controller has to wait. A press sets two codes, one for the slot and one for
 * any controller (slot 0). Removal and loss of focus must both undo held input, but only removal
 * gives up the slot. Tests call beginFrame themselves, since getKeyDown and getKeyUp tell what
 * changed within the current frame.
 */
#include <gtest/gtest.h>

#include "sdl_event_makers.h"

namespace engine {
namespace {

using namespace input_test;
using detail::attachController;
using detail::processEvent;

class ControllersTest : public ::testing::Test {
protected:
    // Sends the event without starting a frame, so several presses and releases can fall into one.
    void press(SDL_JoystickID id, SDL_GameControllerButton b, bool down = true) {
        processEvent(input, padButtonEvent(id, b, down));
    }
    Input input;
};

TEST_F(ControllersTest, SlotsFollowConnectionOrderAndAFreedSlotIsReused) {
    EXPECT_EQ(attachController(input, 100, nullptr), 1);
    // The id is smaller than the first one and still gets slot 2: the order of connecting counts,
    // not the id.
    EXPECT_EQ(attachController(input, 7, nullptr), 2);
    EXPECT_EQ(attachController(input, 55, nullptr), 3);
    EXPECT_EQ(attachController(input, 7, nullptr), 2);  // announced twice: same slot
    EXPECT_EQ(input.controllerCount(), 3);

    processEvent(input, padRemovedEvent(7));
    EXPECT_FALSE(input.controllerConnected(2));
    EXPECT_TRUE(input.controllerConnected(3));  // the others keep their slots
    // Slot 2 is the lowest free one and is filled first; with 1 to 3 taken, the next controller
    // gets 4.
    EXPECT_EQ(attachController(input, 8, nullptr), 2);
    EXPECT_EQ(attachController(input, 9, nullptr), 4);
}

TEST_F(ControllersTest, AFifthControllerWaitsForTheFirstSlotThatFrees) {
    for (SDL_JoystickID id = 1; id <= 4; ++id)
        ASSERT_EQ(attachController(input, id, nullptr), id);
    // Both get 0 but are remembered in the order they came.
    EXPECT_EQ(attachController(input, 5, nullptr), 0);
    EXPECT_EQ(attachController(input, 6, nullptr), 0);
    input.beginFrame();
    press(5, SDL_CONTROLLER_BUTTON_A);  // no slot yet: heard by nobody
    EXPECT_FALSE(input.getKey(KeyCode::JoystickButton0));

    processEvent(input, padRemovedEvent(3));
    // The count stays at 4 because the removal itself lets a waiting controller in, with no
    // further attach call.
    EXPECT_EQ(input.controllerCount(), 4);
    press(5, SDL_CONTROLLER_BUTTON_B);  // the earlier waiter took slot 3
    EXPECT_TRUE(input.getKey(gamepadButton(3, pad::kB)));
    press(6, SDL_CONTROLLER_BUTTON_B);
    // Only one slot came free, so id 6 goes on waiting and its press must not reach the slot of id
    // 4.
    EXPECT_FALSE(input.getKey(gamepadButton(4, pad::kB)));
}

TEST_F(ControllersTest, ButtonsMapToTheSlotsCodesAndToAnyController) {
    attachController(input, 11, nullptr);
    attachController(input, 12, nullptr);
    input.beginFrame();
    press(12, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(input.getKeyDown(gamepadButton(2, pad::kStart)));
    // Start is button 7 of a pad, counted from that pad's button 0.
    EXPECT_EQ(gamepadButton(2, pad::kStart), gamepadButtonAfter(KeyCode::Joystick2Button0, 7));
    EXPECT_TRUE(input.getKeyDown(gamepadButton(0, pad::kStart)));
    EXPECT_FALSE(input.getKey(gamepadButton(1, pad::kStart)));
    EXPECT_TRUE(input.anyKeyDown());
}

TEST_F(ControllersTest, AnyControllerButtonStaysHeldWhileOneStillHoldsIt) {
    attachController(input, 11, nullptr);
    attachController(input, 12, nullptr);
    input.beginFrame();
    press(11, SDL_CONTROLLER_BUTTON_X);
    // The new frame clears the first press, so a getKeyDown seen below could only come from the
    // second pad.
    input.beginFrame();
    press(12, SDL_CONTROLLER_BUTTON_X);
    EXPECT_FALSE(input.getKeyDown(gamepadButton(0, pad::kX)));  // already held by the first
    press(11, SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_TRUE(input.getKey(gamepadButton(0, pad::kX)));
    // The shared code goes up when its last holder lets go; an earlier release must not look like
    // one.
    EXPECT_FALSE(input.getKeyUp(gamepadButton(0, pad::kX)));
    press(12, SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_FALSE(input.getKey(gamepadButton(0, pad::kX)));
    EXPECT_TRUE(input.getKeyUp(gamepadButton(0, pad::kX)));
}

TEST_F(ControllersTest, RemovalReleasesButtonsZeroesAxesAndFreesTheSlot) {
    attachController(input, 30, nullptr);
    input.beginFrame();
    press(30, SDL_CONTROLLER_BUTTON_A);
    press(30, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    processEvent(input, padAxisEvent(30, SDL_CONTROLLER_AXIS_LEFTX, -32768));
    // Puts the presses into an earlier frame, so that the removal alone changes the keys in the
    // frame checked below.
    input.beginFrame();
    ASSERT_TRUE(input.getKey(KeyCode::Joystick1Button0));
    ASSERT_EQ(input.getAxis("Joy1 - AxisX"), -1.0f);

    processEvent(input, padRemovedEvent(30));
    for (KeyCode k :
         {KeyCode::Joystick1Button0, KeyCode::JoystickButton0, gamepadButton(1, pad::kDpadRight)}) {
        EXPECT_FALSE(input.getKey(k)) << keyCodeName(k);
        EXPECT_TRUE(input.getKeyUp(k)) << keyCodeName(k);  // a held on-screen button lets go
    }
    EXPECT_EQ(input.getAxis("Joy1 - AxisX"), 0.0f);
    // Axis6 is the d-pad's horizontal axis and falls back to 0 together with the button behind it.
    EXPECT_EQ(input.getAxis("Joy1 - Axis6"), 0.0f);
    EXPECT_FALSE(input.anyKey());
    EXPECT_EQ(input.controllerCount(), 0);

    // Late events of the departed controller are ignored, and the next one starts centred.
    processEvent(input, padAxisEvent(30, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    EXPECT_EQ(input.getAxis("Joy1 - AxisX"), 0.0f);
    // The freed slot 1 goes to a new id, which must not inherit the stick position of the one
    // before.
    EXPECT_EQ(attachController(input, 31, nullptr), 1);
    EXPECT_EQ(input.getAxis("Joy1 - AxisX"), 0.0f);
}

TEST_F(ControllersTest, FocusLossReleasesControllerButtonsAndCentresSticks) {
    attachController(input, 30, nullptr);
    input.beginFrame();
    press(30, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    processEvent(input, padAxisEvent(30, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    processEvent(input, windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(input.getKey(gamepadButton(1, pad::kLeftShoulder)));
    EXPECT_FALSE(input.getKey(gamepadButton(0, pad::kLeftShoulder)));
    // The right trigger had pushed this axis to 1; losing the focus sets it back although no axis
    // event came.
    EXPECT_EQ(input.getAxis("Joy1 - Axis3"), 0.0f);
    EXPECT_TRUE(input.controllerConnected(1));  // still plugged in
}

TEST_F(ControllersTest, BadEventsAreIgnored) {
    // A device index that does not exist: a message, no slot, no crash.
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // For an added device SDL puts a device index here, while a removal carries the instance id.
    added.cdevice.which = 12;
    processEvent(input, added);
    EXPECT_EQ(input.controllerCount(), 0);

    attachController(input, 30, nullptr);
    processEvent(input, padRemovedEvent(999));  // never connected
    EXPECT_TRUE(input.controllerConnected(1));
    // A button SDL knows but that sets no key here; 200 below is not an SDL button at all, and
    // axis 9 is past the last SDL axis.
    SDL_Event weird = padButtonEvent(30, SDL_CONTROLLER_BUTTON_TOUCHPAD, true);
    processEvent(input, weird);
    weird.cbutton.button = 200;
    processEvent(input, weird);
    processEvent(input, padAxisEvent(30, static_cast<SDL_GameControllerAxis>(9), 32767));
    EXPECT_FALSE(input.anyKey());
    // Slot 0 means any controller when reading buttons, but it is not a slot that can be
    // connected, even with a pad in slot 1.
    EXPECT_FALSE(input.controllerConnected(0));
    EXPECT_FALSE(input.controllerConnected(5));
    EXPECT_EQ(input.gamepadAxis(7, GamepadAxis::LeftX), 0.0f);
}

}  // namespace
}  // namespace engine
