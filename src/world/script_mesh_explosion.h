#pragma once
// A look copy that swells by 5 % each physics step and is gone after m_deathTimer seconds
// (the popping balloon's flash).
#include "engine/core/component.h"

class scriptMeshExplosion : public engine::Component {
public:
    static constexpr float GROWTH_PER_STEP = 1.05f;
    float m_deathTimer = 0.3f;

protected:
    void fixedUpdate() override;
};
