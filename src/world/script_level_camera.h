#pragma once
// Marks a camera that shows the level: the level string's camera record puts every such
// camera at its centre and gives it its orthographic half-height. The renderer's camera reads
// these values; the level string needs nothing more of it.
#include "engine/core/component.h"

class scriptLevelCamera : public engine::Component {
public:
    static constexpr float CAMERA_DEPTH = -1100.0f;
    // Orthographic half-height in world units.
    float m_orthographicSize = 1600.0f;
};
