#pragma once
// The scene's physics world as a scene system: each physics step it moves bodies whose
// objects were moved by game code, steps the world, writes the bodies' poses back to their
// objects and delivers contact events to the components that listen for them.
#include <vector>

#include "engine/core/scene_system.h"
#include "engine/physics/physics_world.h"

namespace engine {

class Collider;
class GameObject;
class Engine;
class RigidBody;
struct Collision;

class PhysicsScene : public SceneSystem {
public:
    explicit PhysicsScene(const WorldDef& def = {}) : m_world(def) {}

    // The current scene's physics, made on first use.
    static PhysicsScene& of(Engine& engine);

    PhysicsWorld& world() { return m_world; }
    const PhysicsWorld& world() const { return m_world; }

    // The component behind a query hit or an event; null when it is gone.
    Collider* collider(ColliderId id) const;
    RigidBody* rigidBody(BodyId id) const;

    void fixedStep(float dt) override;

    // Called by the components themselves.
    void add(RigidBody& body) { m_bodies.push_back(&body); }
    void remove(RigidBody& body);
    void addOwnBody(Collider& collider) { m_staticColliders.push_back(&collider); }
    void removeOwnBody(Collider& collider);

private:
    void deliver(const ContactEvent& event);
    static void deliverTo(GameObject& object, const Collision& collision);

    PhysicsWorld m_world;
    std::vector<RigidBody*> m_bodies;
    std::vector<Collider*> m_staticColliders;  // colliders with a static body of their own
};

}  // namespace engine
