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

// Everything: the status corner, warnings, score and information boxes, and the buttons.
void BuildHUDLayout(engine::GameObject& uiRoot);
// The flying buttons (both handedness variants) and the landed controls alone.
void BuildTouchControls(engine::GameObject& uiRoot);

}  // namespace hud
