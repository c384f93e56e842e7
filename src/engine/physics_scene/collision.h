#pragma once
// Contact callbacks for components. A component that wants them also derives from
// CollisionListener; the physics scene calls it after each physics step.
#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

// One contact as seen from one side ("this" is the listener's collider).
struct Collision {
    ContactPhase phase = ContactPhase::Begin;
    bool isTrigger = false;
    Collider* collider = nullptr;  // this side's collider
    Collider* otherCollider = nullptr;
    GameObject* other = nullptr;     // the other collider's object
    RigidBody* otherBody = nullptr;  // null for a collider without a rigid body
    int pointCount = 0;
    Vec2 points[2];
    Vec2 normal;            // from the other collider toward this one; zero for triggers
    Vec2 relativeVelocity;  // this side's velocity minus the other's, at the first point
};

class CollisionListener {
public:
    virtual ~CollisionListener() = default;
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(const Collision&) {}
    virtual void onTriggerStay(const Collision&) {}
    virtual void onTriggerExit(const Collision&) {}
};

}  // namespace engine
