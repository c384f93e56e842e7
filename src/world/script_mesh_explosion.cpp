/*
 * Scales its object by a constant factor each physics step and destroys it once the fixed-time
 * countdown runs out.
 */
#include "world/script_mesh_explosion.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"

void scriptMeshExplosion::fixedUpdate() {
    transform().setLocalScale(transform().localScale() * GROWTH_PER_STEP);
    m_deathTimer -= engine().clock().fixedDeltaTime;
    if (m_deathTimer <= 0.0f)
        engine().destroy(&gameObject());
}
