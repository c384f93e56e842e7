#pragma once
// A short-lived chunk thrown out of a cut: it lives 9 to 11 seconds (from the default) and goes.
#include "engine/core/component.h"

class scriptLandRubble : public engine::Component {
public:
    float m_lifeTimeS = 10.0f;

protected:
    void start() override;
    void update() override;
};
