#pragma once
// The physical keys and controls behind the pilots' axis names, in one table, so that two
// people can share one keyboard beside up to four game controllers.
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

// The input service's own table plus the two keyboard sets.
std::vector<engine::AxisBinding> PilotAxisBindings();
// Gives the input service the pilots' table unless it already has it.
void Install(engine::Input& input);

}  // namespace PilotKeys
