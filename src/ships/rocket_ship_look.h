#pragma once
// The ship's look: one shape per type, built from convex parts in the pilot's colour with darker
// trim and a light canopy, plus a thrust flame shown while the ship thrusts.
#include <memory>

#include "engine/core/math.h"

namespace engine {
class Engine;
class GameObject;
class Mesh;
class ParticleSystem;
}  // namespace engine

struct RocketShipLook {
    // The hull drawings span about -30..36 around the centre; this fits them to the collider.
    static constexpr float DRAWING_RADIUS = 30.0f;
    // Hull of a type in drawing units, nose along +y, centred on the body.
    static std::shared_ptr<engine::Mesh> HullMesh(int type, engine::Color color);
    static std::shared_ptr<engine::Mesh> FlameMesh(int type);
    // Adds the "Visualization" child (hull) and its "Flame" child (hidden) to the ship object,
    // scaled by size; returns the flame object.
    static engine::GameObject* Build(engine::Engine& e, engine::GameObject& ship, int type, float size,
                                     engine::Color color);
    // The thrust particles at the tail (hot sparks), or the grey puffs of an empty tank; made
    // silent, the ship turns them on and off.
    static engine::ParticleSystem& BuildThrustParticles(engine::Engine& e, engine::GameObject& ship,
                                                        float size, bool noFuel);
    // Recolours an existing hull.
    static void Recolor(engine::GameObject& ship, int type, engine::Color color);
};
