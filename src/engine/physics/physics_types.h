#pragma once
// Plain value types of the physics module: handles, definitions with defaults, query hits and
// contact events. Everything is in world units (positions, lengths, units per second) and degrees;
// the world converts to the solver's metres in one place.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

inline constexpr int kPhysicsLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;

// Handle of a body: slot index plus a generation that changes whenever the slot is reused, so a
// handle kept past its body's destruction is recognised as stale. A default handle is invalid.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live body
    constexpr bool isNull() const { return generation == 0; }
    constexpr bool operator==(const BodyId&) const = default;
};

struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool isNull() const { return generation == 0; }
    constexpr bool operator==(const ColliderId&) const = default;
};

enum class BodyType { Static, Kinematic, Dynamic };

// How addForce interprets its vector: Force (mass x units/s^2, over the step), Acceleration
// (units/s^2, mass ignored), Impulse (mass x units/s, at once), VelocityChange (units/s, at once).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Vec2 position;
    float angleDegrees = 0.0f;
    Vec2 linearVelocity;                  // units per second
    float angularVelocityDegrees = 0.0f;  // degrees per second
    float mass = 0.0f;                    // > 0 overrides the mass from collider densities
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool fixedRotation = false;
    bool continuousCollision = false;  // for small fast projectiles
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool allowSleep = true;
    bool enabled = true;
    uint64_t userData = 0;
};

struct PhysicsMaterial {
    float friction = 0.4f;
    float bounciness = 0.0f;  // restitution 0..1
    float density = 0.001f;   // mass per square world unit (a 100 x 100 box weighs 10)
};

// Fields shared by every collider kind.
struct ColliderCommon {
    int layer = 0;  // 0..31
    bool isTrigger = false;
    PhysicsMaterial material;
    uint64_t userData = 0;
};

struct CircleDef : ColliderCommon {
    Vec2 center;  // offset in the body's frame
    float radius = 0.5f;
};

// A simple polygon outline in the body's frame, either winding, concave allowed. On static and
// kinematic bodies the outline becomes solid edge chains (holes supported) whose inside still
// counts for overlap queries. On dynamic bodies, and for triggers, it is split into convex
// pieces; holes are ignored there.
struct PolygonDef : ColliderCommon {
    std::vector<Vec2> outline;
    std::vector<std::vector<Vec2>> holes;
};

struct WorldDef {
    Vec2 gravity{0.0f, -10.0f};  // units per second squared
    float metresPerUnit = 0.01f;
    int velocityIterations = 8;
    int positionIterations = 3;
};

// Filters shared by all queries.
struct QueryFilter {
    uint32_t layerMask = kAllLayers;
    bool includeTriggers = false;
};

struct RayHit {
    ColliderId collider;
    BodyId body;
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
    uint64_t userData = 0;  // the collider's
    uint64_t bodyUserData = 0;
};

struct OverlapHit {
    ColliderId collider;
    BodyId body;
    uint64_t userData = 0;
    uint64_t bodyUserData = 0;
};

enum class ContactPhase { Begin, Stay, End };

// One change of contact between two colliders during the last step. The normal points from A to
// B; relativeVelocity is A's velocity minus B's at the first point (at the bodies' centres when
// there is no point, as for triggers), so an approaching pair has dot(relativeVelocity, normal) > 0.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Begin;
    bool isTrigger = false;
    ColliderId colliderA;
    ColliderId colliderB;
    BodyId bodyA;
    BodyId bodyB;
    uint64_t userDataA = 0;
    uint64_t userDataB = 0;
    uint64_t bodyUserDataA = 0;
    uint64_t bodyUserDataB = 0;
    int pointCount = 0;
    Vec2 points[2];
    Vec2 normal;
    Vec2 relativeVelocity;

    // The same event seen from B's side.
    ContactEvent flipped() const;
};

}  // namespace engine
