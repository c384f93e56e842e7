#pragma once
// The unit cut shape: a 16-gon of radius 1000 around the origin, scaled to each explosion.
#include "world/land_polygon.h"

class scriptExplosionPolygon {
public:
    static constexpr int sm_explosionCircleVerticeCount = 16;
    // One polygon: (0, 1000), (382, 923), ... clockwise with y up, starting at the top.
    static const LandPolygonList& sm_explosionPolygons();
};
