#pragma once
// How far the display's parts are turned for a quarter turn (a player seated at the side of
// a tablet).
namespace hud {

inline constexpr float kQuarterTurnDrawDegrees = 90.0f;

}  // namespace hud
