#pragma once
// A land piece's collider: a polygon outline whose physics material follows the land type.
#include "engine/physics_scene/collider.h"

class LandCollider : public engine::PolygonCollider {
public:
    // Takes effect with the next outline (setOutline rebuilds the shape).
    void setMaterial(const engine::PhysicsMaterial& material) { m_common.material = material; }
    const engine::PhysicsMaterial& material() const { return m_common.material; }
};
