/*
 * Varies a chunk's lifetime by up to a tenth, counts it down and destroys the chunk.
 */
#include "world/script_land_rubble.h"

#include "engine/core/engine.h"

void scriptLandRubble::start() {
    m_lifeTimeS += engine().random().range(-0.1f, 0.1f) * m_lifeTimeS;
}

void scriptLandRubble::update() {
    m_lifeTimeS -= engine().clock().deltaTime;
    if (m_lifeTimeS <= 0.0f)
        engine().destroy(&gameObject());
}
