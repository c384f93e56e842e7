#pragma once
// On fireball emitters: every m_emitDelay seconds the deciding device shoots a fireball along
// the emitter's up direction, faster for bigger emitters.
#include "engine/core/component.h"

class scriptFireballEmitter : public engine::Component {
public:
    float m_emitDelay = 5.0f;
    float m_emitTimer = 0.0f;

    // Adds the step time and emits when the delay has passed (the deciding device only).
    void ROVOD_Run(float deltaTime);

protected:
    void start() override;
    void fixedUpdate() override;
};
