#pragma once
// Private to this folder's .cpp files: the state behind PhysicsWorld. Solver types are only
// forward-declared here; the .cpp files include the solver's headers.
#include <cmath>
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

// One solver chain of a filled collider: a run of consecutive edges of one of its loops, with
// the loop's vertices just before and after the run (so that bodies slide over the joins as over
// one loop). A new outline keeps every chain whose points it still has in the same order.
struct ChainPiece {
    std::vector<Vec2> points;  // before, the run's vertices, after (body frame, world units)
    b2Fixture* fixture = nullptr;
    uint32_t loop = 0;   // 0 the outline, 1 + n the n-th hole
    uint32_t first = 0;  // the run's first vertex in its loop
};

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
    std::vector<ChainPiece> chains;     // of a filled collider: its fixtures, in loop order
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
    // The filled colliders of static bodies binned by their world bounds, so that an inside test
    // looks only at those whose bounds may hold the point; rebuilt on first use after a filled
    // collider came or went or a static body moved. Kinematic bodies move every step: their
    // filled colliders are always looked at.
    struct FilledBins {
        bool valid = false;
        Vec2 min;
        float binsPerUnit = 0.0f;
        int nx = 0, ny = 0;
        std::vector<uint32_t> firstItem;  // per bin, and one more: the bin's slice of `items`
        std::vector<uint32_t> items;      // collider indices
        std::vector<uint32_t> moving;
        std::vector<uint32_t> fixed;                // scratch of the rebuild
        std::vector<std::pair<Vec2, Vec2>> bounds;  // scratch of the rebuild
    };
    mutable FilledBins filledBins;
    void filledCollidersChanged() { filledBins.valid = false; }
    const FilledBins& freshFilledBins() const;
    // Calls f(collider index) for every filled collider whose solid area may hold the point;
    // the others surely do not.
    template <typename F>
    void forFilledAt(Vec2 p, F&& f) const {
        const FilledBins& b = freshFilledBins();
        for (uint32_t index : b.moving) {
            f(index);
        }
        if (b.nx == 0) {
            return;
        }
        const float fx = std::floor((p.x - b.min.x) * b.binsPerUnit);
        const float fy = std::floor((p.y - b.min.y) * b.binsPerUnit);
        if (!(fx >= 0.0f) || !(fy >= 0.0f) || fx >= static_cast<float>(b.nx) ||
            fy >= static_cast<float>(b.ny)) {
            return;
        }
        const size_t bin = static_cast<size_t>(fy) * static_cast<size_t>(b.nx) + static_cast<size_t>(fx);
        for (uint32_t k = b.firstItem[bin]; k < b.firstItem[bin + 1]; ++k) {
            f(b.items[k]);
        }
    }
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
    // A filled collider's chains for its current loops; of `old`, the chains the loops still
    // hold are kept, the others destroyed. Returns false (and builds nothing) when the outline
    // has edges too short for the solver.
    bool buildChains(uint32_t collider, std::vector<ChainPiece>& old);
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
