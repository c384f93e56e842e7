#pragma once
// One star of a background's star field: where it is and which of its look's materials it
// wears. The materials go from near (bright, large) to far (dim, small).
#include "engine/core/math.h"

struct scriptBackgroundStar {
    static constexpr int MATERIALS = 6;

    engine::Vec3 m_position;
    int m_tint = 0;
    int m_material = 0;

    // depth in [0, 1]: 0 the nearest material, 1 the farthest.
    void SetMaterial(float depth) {
        const int i = static_cast<int>(static_cast<float>(MATERIALS) * depth);
        m_material = i >= MATERIALS ? MATERIALS - 1 : (i < 0 ? 0 : i);
    }
    // 0 at the nearest material, 1 at the farthest.
    float MaterialDepth() const { return static_cast<float>(m_material) / static_cast<float>(MATERIALS - 1); }
};
