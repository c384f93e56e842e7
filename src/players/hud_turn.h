#pragma once
// How far the display's parts are turned for a quarter turn. The software renderer draws a
// textured rectangle turned exactly a quarter as an unturned, stretched copy (it takes it for
// a plain rectangle); a twentieth of a degree short of the quarter goes through its triangle
// drawing instead and looks the same. Placement still uses the exact quarter.
namespace hud {

inline constexpr float kQuarterTurnDrawDegrees = 89.95f;

}  // namespace hud
