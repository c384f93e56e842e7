#pragma once
// Named axes, read from -1 to 1. Each row binds one name to keys and/or one controller axis;
// several rows may share a name, and the strongest of them wins (so "Horizontal" reads the
// arrow keys, any controller's stick and any controller's d-pad alike).
#include <string>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

enum class GamepadAxis {
    None,
    LeftX,  // -1 left .. 1 right
    LeftY,  // -1 up .. 1 down, as the stick reports it
    RightX,
    RightY,
    LeftTrigger,   // 0 .. 1
    RightTrigger,  // 0 .. 1
    Triggers,      // right trigger minus left trigger, -1 .. 1
};

struct AxisBinding {
    std::string name;
    // Keys: positive side minus negative side, so both held read 0. Controller buttons are
    // keys too (the d-pad is bound this way).
    KeyCode positive = KeyCode::None;
    KeyCode negative = KeyCode::None;
    KeyCode altPositive = KeyCode::None;
    KeyCode altNegative = KeyCode::None;
    // Controller axis: `controller` 0 reads whichever connected controller pushes furthest,
    // 1..kMaxControllers one slot.
    GamepadAxis gamepadAxis = GamepadAxis::None;
    int controller = 0;
    float deadZone = 0.2f;  // stick readings at or inside this magnitude count as 0
    bool invert = false;    // flips the whole row (sticks report down as positive)
};

// The game's input configuration. Keyboard: "Horizontal" / "Vertical" (arrows and WASD plus
// any controller), "Keyboard - Horizontal" / "Keyboard - Vertical" (keys only), "Fire"
// (Space, left Ctrl). Per controller slot k = 1..4, "Joy<k> - ...":
//   AxisX, AxisY   left stick (Y positive down)       Axis3   right minus left trigger
//   Axis4, Axis5   right stick (Y positive down)      Axis9, Axis10   left / right trigger
//   Axis6, Axis7   d-pad (right / up positive)        Horizontal, Vertical   stick or d-pad, up positive
std::vector<AxisBinding> defaultAxisBindings();

}  // namespace engine
