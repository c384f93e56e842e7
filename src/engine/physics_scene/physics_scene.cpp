/*
 * Runs the physics step for a scene and turns the world's contact events into component callbacks.
 * Components register themselves and must remove themselves before they die, because the lists
 * hold plain pointers. World handles lead back to components through the user data stored on each
 * collider and body. Each contact is delivered twice, once from each side, and handlers may
 * destroy objects in between, so handles are looked up again along the way.
 */
#include "engine/physics_scene/physics_scene.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/collision.h"
#include "engine/physics_scene/rigid_body.h"

namespace engine {

PhysicsScene& PhysicsScene::of(Engine& engine) {
    if (PhysicsScene* scene = engine.sceneSystem<PhysicsScene>())
        return *scene;
    return engine.addSceneSystem<PhysicsScene>();
}

Collider* PhysicsScene::collider(ColliderId id) const {
    // Colliders clear their shape when they go, so a valid handle names a live component.
    if (!m_world.isValid(id))
        return nullptr;
    return reinterpret_cast<Collider*>(static_cast<uintptr_t>(m_world.userData(id)));
}

RigidBody* PhysicsScene::rigidBody(BodyId id) const {
    if (!m_world.isValid(id))
        return nullptr;
    // Relies on RigidBody::ensureBody() having stored its own pointer as the body's user data.
    return reinterpret_cast<RigidBody*>(static_cast<uintptr_t>(m_world.userData(id)));
}

void PhysicsScene::remove(RigidBody& body) {
    m_bodies.erase(std::remove(m_bodies.begin(), m_bodies.end(), &body), m_bodies.end());
}

void PhysicsScene::removeOwnBody(Collider& collider) {
    m_staticColliders.erase(std::remove(m_staticColliders.begin(), m_staticColliders.end(), &collider),
                            m_staticColliders.end());
}

// The order matters: moves by game code must reach the world before it steps, and poses are
// written back before events go out, so handlers see the transforms of this step. Delivery also
// comes after the loops over the lists, since a handler may add or remove bodies.
void PhysicsScene::fixedStep(float dt) {
    for (RigidBody* body : m_bodies)
        body->pullTransform();
    for (Collider* collider : m_staticColliders)
        collider->pullTransform();
    m_world.step(dt);
    for (RigidBody* body : m_bodies)
        body->pushPoseToTransform();
    m_world.forEachContact([this](const ContactEvent& event) { deliver(event); });
}

void PhysicsScene::deliver(const ContactEvent& event) {
    Collider* a = collider(event.colliderA);
    Collider* b = collider(event.colliderB);
    // An earlier handler may have destroyed either collider; the event is then dropped for both
    // sides.
    if (!a || !b)
        return;
    Ref<Collider> refB(b);

    Collision forA;
    forA.phase = event.phase;
    forA.isTrigger = event.isTrigger;
    forA.pointCount = event.pointCount;
    forA.points[0] = event.points[0];
    forA.points[1] = event.points[1];
    forA.collider = a;
    forA.otherCollider = b;
    forA.other = &b->gameObject();
    forA.otherBody = b->attachedRigidBody();
    // With A left of B the event's normal is (1,0): A receives (-1,0), pointing from B toward it,
    // and B receives (1,0).
    forA.normal = -event.normal;  // the event's normal points from A to B
    forA.relativeVelocity = event.relativeVelocity;
    deliverTo(a->gameObject(), forA);

    // A's handlers may have destroyed B or A.
    if (!refB || !collider(event.colliderA))
        return;
    Collision forB = forA;
    forB.collider = b;
    forB.otherCollider = a;
    forB.other = &a->gameObject();
    forB.otherBody = a->attachedRigidBody();
    forB.normal = event.normal;
    // If A moves at (3,0) and B at (1,0), A is told (2,0) and B (-2,0).
    forB.relativeVelocity = -event.relativeVelocity;
    deliverTo(b->gameObject(), forB);
}

void PhysicsScene::deliverTo(GameObject& object, const Collision& collision) {
    auto callOn = [&collision](GameObject& target) {
        const auto& components = target.components();
        // The size and isAlive() are checked again before each component, because a handler can
        // change the list or destroy the object.
        for (size_t i = 0; i < components.size() && target.isAlive(); ++i) {
            Component* c = components[i].get();
            // A disabled listener is passed over for every phase, so it can miss an exit whose
            // enter it received.
            if (!c->isActiveAndEnabled())
                continue;
            // CollisionListener is a separate base beside Component, so only a dynamic cast can
            // get from one to the other.
            auto* listener = dynamic_cast<CollisionListener*>(c);
            if (!listener)
                continue;
            if (collision.isTrigger) {
                switch (collision.phase) {
                    case ContactPhase::Begin:
                        listener->onTriggerEnter(collision);
                        break;
                    case ContactPhase::Stay:
                        listener->onTriggerStay(collision);
                        break;
                    case ContactPhase::End:
                        listener->onTriggerExit(collision);
                        break;
                }
            } else {
                switch (collision.phase) {
                    case ContactPhase::Begin:
                        listener->onCollisionEnter(collision);
                        break;
                    case ContactPhase::Stay:
                        listener->onCollisionStay(collision);
                        break;
                    case ContactPhase::End:
                        listener->onCollisionExit(collision);
                        break;
                }
            }
        }
    };
    Ref<GameObject> target(&object);
    callOn(object);
    // A collider on a child of the body also tells the body's object, as compound shapes do.
    RigidBody* body = collision.collider ? collision.collider->attachedRigidBody() : nullptr;
    // When the body sits on the collider's own object, a second call would notify the same
    // listeners twice. Objects between the collider's and the body's are not told.
    if (target && body && &body->gameObject() != &object)
        callOn(body->gameObject());
}

}  // namespace engine
