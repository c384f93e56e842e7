#pragma once
// Terrain outlines: integer points (one world unit resolution) relative to the land piece that
// owns them. A land piece's list always holds exactly one polygon.
#include <vector>

#include "engine/geometry/polygon_boolean.h"

using LandPolygon = engine::IntPolygon;
using LandPolygonList = std::vector<LandPolygon>;
