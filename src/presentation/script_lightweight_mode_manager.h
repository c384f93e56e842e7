#pragma once
// Lightweight mode, for a device that only hosts: a scene that starts with it on switches its
// normal cameras off and shows the lightweight camera instead; in any case that camera goes
// off after one second and the component stops.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class GameObject;
}

class scriptLightweightModeManager : public engine::Component {
public:
    static constexpr float LIGHTWEIGHT_CAMERA_SECONDS = 1.0f;
    // The lobby's switch.
    static inline bool sm_lightweightMode = false;

    std::vector<engine::Ref<engine::GameObject>> m_normalCameras;
    engine::Ref<engine::GameObject> m_lightweightCamera;
    float m_upTimeS = 0.0f;
    bool m_run = true;

protected:
    void start() override;
    void update() override;
};
