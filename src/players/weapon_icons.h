#pragma once
// A small picture per gun for the in-flight display, drawn from a table of simple shapes so
// no image files are needed. Ids outside the gun range give an empty (transparent) icon.
#include <memory>

#include "engine/core/math.h"

namespace engine {
class Texture;
}

namespace hud {

inline constexpr int kWeaponIconPixels = 48;

// How much of the icon of `gun` covers the point (u, v), both 0..1 from the lower left: 0 or 1.
float WeaponIconCoverage(int gun, float u, float v);
// The icon's colour at (u, v): the gun's colour where covered, transparent elsewhere.
engine::Color WeaponIconPixel(int gun, float u, float v);
// A texture of the icon; null for an id outside the gun range.
std::shared_ptr<engine::Texture> MakeWeaponIcon(int gun);

}  // namespace hud
