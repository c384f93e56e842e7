#pragma once
// The widgets of one pilot's in-flight display, built under the pilot's interface root. The
// display code finds them by name, so a layout may leave pieces out.
namespace engine {
class GameObject;
}

namespace hud {

// Full lengths of the bars in interface units.
inline constexpr float kBarLength = 200.0f;
inline constexpr float kHeatBarLength = 48.0f;

void BuildHUDLayout(engine::GameObject& uiRoot);

}  // namespace hud
