#pragma once
// The last scene: silences the music and sounds, then quits a moment later.
#include "engine/core/component.h"

class scriptApplicationEndManager : public engine::Component {
public:
    float m_waitTimeS = 0.5f;

protected:
    void start() override;
};
