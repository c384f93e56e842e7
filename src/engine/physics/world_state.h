#pragma once
// Private to this folder's .cpp files: the state behind PhysicsWorld. Solver types are only
// forward-declared here; the .cpp files include the solver's headers.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/physics/unit_scale.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;
class b2Contact;
struct b2Vec2;

namespace engine {

class ContactBridge;

struct BodySlot {
    b2Body* body = nullptr;
    uint32_t generation = 0;
    bool alive = false;
    uint64_t userData = 0;
    float explicitMass = 0.0f;
    bool useGravity = true;
    bool freezeX = false;
    bool freezeY = false;
    b2Joint* freezeJoint = nullptr;
    std::vector<uint32_t> colliders;
};

enum class ColliderKind { Circle, Polygon };

struct ColliderSlot {
    uint32_t generation = 0;
    bool alive = false;
    bool enabled = true;
    uint32_t body = 0;
    ColliderKind kind = ColliderKind::Circle;
    ColliderCommon common;
    Vec2 circleCenter;
    float circleRadius = 0.0f;
    // Cleaned outline, counter-clockwise, holes clockwise, in the body's frame (world units).
    std::vector<Vec2> outline;
    std::vector<std::vector<Vec2>> holes;
    Vec2 outlineMin;  // local bounds of the outline
    Vec2 outlineMax;
    bool filled = false;  // built as edge loops: the inside is tested from the outline
    std::vector<b2Fixture*> fixtures;
    std::vector<uint32_t> ignoredWith;  // colliders it never collides with
    mutable uint32_t queryStamp = 0;    // de-duplicates hits within one query
    mutable int queryResult = -1;
};

// Contact bookkeeping per collider pair (lower index first): solver contacts of several pieces
// add up to one touching pair.
struct PairState {
    int touching = 0;
    bool dirty = false;        // changed during the current step
    bool wasTouching = false;  // touching when the step began
    bool hadBegin = false;
    bool hadEnd = false;
    uint32_t stayStamp = 0;
    ContactEvent begin;
    ContactEvent end;
};

struct WorldState {
    WorldState();
    ~WorldState();

    UnitScale scale;
    int velocityIterations = 8;
    int positionIterations = 3;
    std::unique_ptr<b2World> world;
    std::unique_ptr<ContactBridge> bridge;
    b2Body* ground = nullptr;  // anchor of position freezes

    uint32_t layerMatrix[kPhysicsLayerCount];
    std::unordered_set<uint64_t> ignoredPairs;

    std::vector<BodySlot> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<ColliderSlot> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<uint32_t> filledColliders;
    int liveBodies = 0;
    int liveColliders = 0;

    bool inStep = false;
    bool iterating = false;
    uint32_t stepCounter = 0;
    std::unordered_map<uint64_t, PairState> pairs;
    std::vector<uint64_t> dirtyPairs;
    std::vector<ContactEvent> events;
    std::vector<ContactEvent> stays;  // scratch while assembling events
    std::vector<ContactEvent> ends;

    mutable uint32_t queryStamp = 0;
    mutable std::vector<std::pair<const b2Fixture*, int>> candidates;  // scratch of queries

    BodySlot* liveBody(BodyId id);
    const BodySlot* liveBody(BodyId id) const;
    ColliderSlot* liveCollider(ColliderId id);
    const ColliderSlot* liveCollider(ColliderId id) const;
    BodyId bodyHandle(uint32_t index) const { return {index, bodies[index].generation}; }
    ColliderId colliderHandle(uint32_t index) const { return {index, colliders[index].generation}; }

    // Solver pieces of a collider, from its stored shape and its body's current type.
    void buildFixtures(uint32_t collider);
    void clearFixtures(uint32_t collider);
    uint32_t allocateCollider(uint32_t body, ColliderKind kind, const ColliderCommon& common);
    ColliderId finishCollider(uint32_t collider);  // builds pieces; null and freed when none
    void releaseCollider(uint32_t collider);       // frees the record; fixtures must be gone
    void rebuildBodyColliders(uint32_t body);
    void applyMass(uint32_t body);
    void refreshFreezeJoint(uint32_t body);
    void refilter(uint32_t collider);
    bool shouldCollide(uint32_t a, uint32_t b) const;

    // Contact tracking, called by the solver's listener.
    void contactChanged(b2Contact* contact, bool begin);
    void fillEvent(ContactEvent& ev, b2Contact* contact, uint32_t a, uint32_t b, ContactPhase phase) const;
    void assembleEvents();
};

// Small bridges to the solver's types, defined in physics_world.cpp.
b2Vec2 toB2(Vec2 v);
Vec2 fromB2(const b2Vec2& v);
uint32_t colliderIndexOf(const b2Fixture* fixture);

inline uint64_t pairKey(uint32_t a, uint32_t b) {
    return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
}

}  // namespace engine
