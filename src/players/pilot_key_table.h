#pragma once
// The physical keys and controls behind the pilots' axis names, in one table, so that two
// people can share one keyboard beside up to four game controllers.
#include <array>
#include <string_view>
#include <vector>

#include "engine/input/axis_binding.h"

namespace engine {
class Input;
}

namespace PilotKeys {

// Keyboard set 1 (arrows and the keys on the right) and set 2 (WASD and the keys on the left).
inline constexpr std::string_view KEYS1_HORIZONTAL = "Keyboard1 - Horizontal";
inline constexpr std::string_view KEYS1_VERTICAL = "Keyboard1 - Vertical";
inline constexpr std::string_view KEYS1_FIRE = "Keyboard1 - Fire";
inline constexpr std::string_view KEYS2_HORIZONTAL = "Keyboard2 - Horizontal";
inline constexpr std::string_view KEYS2_VERTICAL = "Keyboard2 - Vertical";
inline constexpr std::string_view KEYS2_FIRE = "Keyboard2 - Fire";

// What each key of a set does; the player may rebind every one (settings screen), and the
// choice is saved with the other settings.
enum KeyAction { KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN, KEY_FIRE, KEY_FIRE_ALT, KEY_ACTIONS };
inline constexpr int KEY_SETS = 2;
inline constexpr std::array<std::string_view, KEY_ACTIONS> KEY_ACTION_NAMES = {"right", "left", "up",
                                                                               "down",  "fire", "fireAlt"};
using KeySets = std::array<std::array<engine::KeyCode, KEY_ACTIONS>, KEY_SETS>;
// Set 1: the arrows, right Ctrl and keypad 0; set 2: WASD, left Ctrl and Space.
inline constexpr KeySets DEFAULT_KEYS = {{
    {engine::KeyCode::RightArrow, engine::KeyCode::LeftArrow, engine::KeyCode::UpArrow,
     engine::KeyCode::DownArrow, engine::KeyCode::RightControl, engine::KeyCode::Keypad0},
    {engine::KeyCode::D, engine::KeyCode::A, engine::KeyCode::W, engine::KeyCode::S,
     engine::KeyCode::LeftControl, engine::KeyCode::Space},
}};
inline KeySets sm_keys = DEFAULT_KEYS;
// A key a pilot may be given: a keyboard key, not the menus' Return and Escape.
constexpr bool IsBindableKey(engine::KeyCode code) {
    return engine::isValidKeyCode(code) && code != engine::KeyCode::None && code != engine::KeyCode::Return &&
           code != engine::KeyCode::Escape &&
           engine::keyIndex(code) < engine::keyIndex(engine::KeyCode::Mouse0);
}

// The input service's own table plus the two keyboard sets as sm_keys has them.
std::vector<engine::AxisBinding> PilotAxisBindings();
// Gives the input service the pilots' table unless it already has it.
void Install(engine::Input& input);
// Gives it the table again, after a key was rebound.
void Reinstall(engine::Input& input);

}  // namespace PilotKeys
