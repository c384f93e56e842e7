#pragma once
// The look of an explosion on every device: a flash that swells and fades and a burst of
// debris, both sized by the explosion's radius, and a short light that brightens the terrain
// around it in every view. Impulse blasts get a blue shock ring instead of fire.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

class scriptExplosionFlash : public engine::Component {
public:
    static constexpr float FLASH_S = 0.35f;
    static constexpr float LIFETIME_S = 1.6f;
    static constexpr float LIGHT_S = 0.5f;
    static constexpr float LIGHT_RANGE = 4.0f;  // times the radius
    static constexpr float LIGHT_INTENSITY = 1.2f;
    float m_radius = 30.0f;
    float m_age = 0.0f;

protected:
    void update() override;
};

namespace ExplosionEffect {
// Null for a radius that shows nothing (zero, negative or not a number).
engine::GameObject* Spawn(engine::Engine& e, engine::Vec3 position, float radius, bool impulseOnly);
}  // namespace ExplosionEffect
