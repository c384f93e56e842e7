#pragma once
// Effect objects of the special weapons and the electrifier: the megathrust's comet glow and
// the heal zone follow their ship (the ship moves them after every frame); the zap and its hit
// flash stay where they were made and fade.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

// Fades the effect's mesh out over its life.
class scriptEffectFade : public engine::Component {
public:
    float m_lifeS = 0.3f;
    float m_age = 0.0f;

protected:
    void update() override;
};

namespace SpecialEffects {
inline constexpr float HEAL_RADIUS = 160.0f;
engine::GameObject& Megathrust(engine::Engine& e, engine::Vec3 at);
// Carries the trigger volume tagged "Heal": every ship inside regains health.
engine::GameObject& Heal(engine::Engine& e, engine::Vec3 at);
// A jagged bolt from `from` to `to`, gone after a moment.
engine::GameObject& ElectrifierZap(engine::Engine& e, engine::Vec3 from, engine::Vec3 to);
engine::GameObject& ElectrifierHit(engine::Engine& e, engine::Vec3 at);
}  // namespace SpecialEffects
