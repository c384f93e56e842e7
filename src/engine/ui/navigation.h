#pragma once
// Choosing where the focus goes when a control names no neighbour in a direction: the nearest
// candidate that lies that way. Candidates inside a 45-degree cone either side of the
// direction win over those further off it; among them the closest wins.
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_types.h"

namespace engine {

// Unit vector of a direction on screen (up is +y).
Vec2 navDirectionVector(NavDirection direction);

// Index into candidates of the one to move to from `from`, or -1 when none lies that way.
int nearestInDirection(Vec2 from, NavDirection direction, const std::vector<Vec2>& candidates);

}  // namespace engine
