#pragma once
// On gravity fields: everything with a moving body inside the field's round trigger is pulled
// toward its centre, 2000 units per second squared there, falling off linearly to 0 at the edge.
#include "engine/core/component.h"
#include "engine/physics_scene/collision.h"

namespace engine {
class GameObject;
class RigidBody;
}  // namespace engine

class scriptGravityField : public engine::Component, public engine::CollisionListener {
public:
    // Pulls one body for one step of deltaTime seconds.
    void ROVOD_Pull(engine::RigidBody& body, float deltaTime) const;

    void onTriggerEnter(const engine::Collision& c) override { pull(c); }
    void onTriggerStay(const engine::Collision& c) override { pull(c); }
    void onCollisionEnter(const engine::Collision& c) override { pull(c); }

private:
    void pull(const engine::Collision& c) const;
};
