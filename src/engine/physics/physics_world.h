#pragma once
// One physics world per scene: bodies, colliders, layers, contact events and queries, in world
// units. The solver behind it is hidden; handles stay harmless after their object is gone (calls
// on a stale handle do nothing and getters return defaults).
//
// Contact events are collected during step() and read after it. Game code may create and
// destroy bodies and colliders while it reads them: the event list does not change until the next
// step, and forEachContact() skips events whose colliders have been destroyed meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/physics_types.h"

namespace engine {

struct WorldState;

class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances one fixed step of dt seconds and refreshes contactEvents(). Ignored while
    // forEachContact is running and for a dt that is not positive and finite.
    void step(float dt);

    void setGravity(Vec2 gravity);
    Vec2 gravity() const;
    float metresPerUnit() const;

    // Layers: symmetric matrix, all pairs collide by default.
    void setLayersCollide(int layerA, int layerB, bool collide);
    bool layersCollide(int layerA, int layerB) const;
    // Makes two colliders pass through each other (or not) whatever their layers.
    void setIgnoreCollision(ColliderId a, ColliderId b, bool ignore = true);

    // Bodies. createBody returns a null handle for a non-finite position or velocity.
    BodyId createBody(const BodyDef& def);
    void destroyBody(BodyId body);  // destroys its colliders too
    bool isValid(BodyId body) const;
    uint64_t userData(BodyId body) const;
    void setUserData(BodyId body, uint64_t userData);

    Vec2 position(BodyId body) const;
    float angle(BodyId body) const;  // degrees
    Vec2 worldCenterOfMass(BodyId body) const;
    void setTransform(BodyId body, Vec2 position, float angleDegrees);  // teleport
    void setPosition(BodyId body, Vec2 position);
    void setAngle(BodyId body, float angleDegrees);
    Vec2 velocity(BodyId body) const;
    void setVelocity(BodyId body, Vec2 velocity);
    float angularVelocity(BodyId body) const;  // degrees per second
    void setAngularVelocity(BodyId body, float degreesPerSecond);
    Vec2 velocityAtPoint(BodyId body, Vec2 worldPoint) const;

    float mass(BodyId body) const;
    void setMass(BodyId body, float mass);  // <= 0 returns to density-derived mass
    bool useGravity(BodyId body) const;
    void setUseGravity(BodyId body, bool use);
    BodyType bodyType(BodyId body) const;
    void setBodyType(BodyId body, BodyType type);
    bool isKinematic(BodyId body) const { return bodyType(body) == BodyType::Kinematic; }
    void setLinearDrag(BodyId body, float drag);
    void setAngularDrag(BodyId body, float drag);
    void setContinuousCollision(BodyId body, bool on);
    void setFixedRotation(BodyId body, bool fixed);
    void setFreezePosition(BodyId body, bool freezeX, bool freezeY);

    void addForce(BodyId body, Vec2 force, ForceMode mode = ForceMode::Force);
    void addForceAtPoint(BodyId body, Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(BodyId body, float torque);

    bool isAwake(BodyId body) const;
    void wake(BodyId body);
    bool isEnabled(BodyId body) const;
    void setEnabled(BodyId body, bool enabled);

    // Colliders. A degenerate shape (radius <= 0, fewer than 3 usable vertices, no area, bad
    // layer, non-finite numbers) gives a null handle; nothing is created.
    ColliderId createCircle(BodyId body, const CircleDef& def);
    ColliderId createPolygon(BodyId body, const PolygonDef& def);
    // A new shape for a polygon collider, in place: on fixed bodies the edge chains that the new
    // outline still holds stay as they are (with their contacts), only the rest are made again.
    // False, with the collider left as it was or without pieces, when the shape is degenerate:
    // then destroy it and create it again.
    bool setPolygonShape(ColliderId collider, const PolygonDef& def);
    void destroyCollider(ColliderId collider);
    bool isValid(ColliderId collider) const;
    BodyId body(ColliderId collider) const;
    uint64_t userData(ColliderId collider) const;
    void setUserData(ColliderId collider, uint64_t userData);
    int layer(ColliderId collider) const;
    void setLayer(ColliderId collider, int layer);
    bool isTrigger(ColliderId collider) const;
    void setTrigger(ColliderId collider, bool trigger);
    void setMaterial(ColliderId collider, const PhysicsMaterial& material);
    bool isEnabled(ColliderId collider) const;
    void setEnabled(ColliderId collider, bool enabled);
    // Number of solver pieces behind a collider (convex parts, edge loops); 0 when stale.
    int pieceCount(ColliderId collider) const;

    // Contact events of the last step: all begins, then all stays, then all ends, each group in
    // a fixed order of collider pairs.
    const std::vector<ContactEvent>& contactEvents() const;
    // Calls fn for each event of the last step whose colliders both still exist.
    void forEachContact(const std::function<void(const ContactEvent&)>& fn);

    // Queries return every collider hit, once each; `out` is cleared first and reused.
    // Rays and casts are sorted by distance; a cast that starts overlapping reports distance 0.
    void rayCastAll(Vec2 origin, Vec2 direction, float maxDistance, std::vector<RayHit>& out,
                    QueryFilter filter = {}) const;
    void circleCastAll(Vec2 origin, float radius, Vec2 direction, float distance, std::vector<RayHit>& out,
                       QueryFilter filter = {}) const;
    // Every collider touching the circle, including polygons whose inside contains it.
    void overlapCircle(Vec2 center, float radius, std::vector<OverlapHit>& out,
                       QueryFilter filter = {}) const;
    void overlapPoint(Vec2 point, std::vector<OverlapHit>& out, QueryFilter filter = {}) const;
    // Ray against one collider only; false when it misses or the handle is stale.
    bool rayCastCollider(ColliderId collider, Vec2 origin, Vec2 direction, float maxDistance,
                         RayHit& hit) const;

    int bodyCount() const;
    int colliderCount() const;

private:
    std::unique_ptr<WorldState> m_state;
};

}  // namespace engine
