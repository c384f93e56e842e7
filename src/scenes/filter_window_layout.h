#pragma once
// The connection filter window and the FILTER button that opens it, as the host and join
// screens have them; the button sends "ButtonPressedFilterOpen", the window's "ButtonClose"
// "ButtonPressedFilterClose", both to target.
#include "engine/core/math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace scenes {

// Returns the window (hidden).
engine::GameObject& filterWindow(engine::Engine& e, engine::GameObject& root, engine::GameObject& target,
                                 engine::Vec2 buttonAt);

}  // namespace scenes
