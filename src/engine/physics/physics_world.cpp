// The world itself: construction, stepping, layers and the contact events of a step.
#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/world_state.h"

namespace engine {

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 fromB2(const b2Vec2& v) {
    return {v.x, v.y};
}
// Each fixture's user data carries the slot index of its collider, stored as a number and not as
// an address. A collider made of several fixtures gives the same index for all of them, which is
// how solver contacts are traced back to one collider. The const_cast is needed because
// GetUserData is a non-const method.
uint32_t colliderIndexOf(const b2Fixture* fixture) {
    return static_cast<uint32_t>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

// The solver's listener and filter: they only record and answer, never change the world.
class ContactBridge final : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactBridge(WorldState& state) : m_state(state) {}
    // Both callbacks go to one counter in WorldState, which turns fixture contacts into collider
    // contacts.
    void BeginContact(b2Contact* contact) override { m_state.contactChanged(contact, true); }
    void EndContact(b2Contact* contact) override { m_state.contactChanged(contact, false); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return m_state.shouldCollide(colliderIndexOf(a), colliderIndexOf(b));
    }

private:
    WorldState& m_state;
};

WorldState::WorldState() {
    // One row per layer, one bit per other layer; all bits set means every pair collides.
    std::fill(std::begin(layerMatrix), std::end(layerMatrix), kAllLayers);
}

WorldState::~WorldState() {
    // The solver frees its objects without calling listeners; drop it before them anyway.
    world.reset();
}

// Normal and relative velocity are negated together, so their dot product keeps its sign: (3, 0)
// with normal (1, 0) gives 3, and (-3, 0) with (-1, 0) gives 3 again. Phase, trigger flag and
// points are the same from both sides.
ContactEvent ContactEvent::flipped() const {
    ContactEvent e = *this;
    std::swap(e.colliderA, e.colliderB);
    std::swap(e.bodyA, e.bodyB);
    std::swap(e.userDataA, e.userDataB);
    std::swap(e.bodyUserDataA, e.bodyUserDataB);
    e.normal = -normal;
    e.relativeVelocity = -relativeVelocity;
    return e;
}

PhysicsWorld::PhysicsWorld(const WorldDef& def) : m_state(std::make_unique<WorldState>()) {
    WorldState& s = *m_state;
    // A bad scale falls back to the WorldDef default, whereas non-finite gravity further down
    // becomes zero. The scale must be set before the world is made, because gravity is converted
    // with it.
    const bool scaleOk = std::isfinite(def.metresPerUnit) && def.metresPerUnit > 0.0f;
    s.scale.metresPerUnit = scaleOk ? def.metresPerUnit : WorldDef{}.metresPerUnit;
    s.velocityIterations = std::max(1, def.velocityIterations);
    s.positionIterations = std::max(1, def.positionIterations);
    const bool gravityOk = std::isfinite(def.gravity.x) && std::isfinite(def.gravity.y);
    s.world = std::make_unique<b2World>(toB2(s.scale.toMetres(gravityOk ? def.gravity : Vec2{})));
    // The solver keeps only raw pointers to the bridge, and the bridge a reference to the state,
    // so both must stay at their address while the world exists.
    s.bridge = std::make_unique<ContactBridge>(s);
    s.world->SetContactListener(s.bridge.get());
    s.world->SetContactFilter(s.bridge.get());
    // A default b2BodyDef describes a static body at the origin. It gets no fixture here, so it
    // takes part in no contacts.
    b2BodyDef groundDef;
    s.ground = s.world->CreateBody(&groundDef);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) {
    WorldState& s = *m_state;
    // A step during forEachContact would clear the list being read. The isfinite test also catches
    // NaN, which would pass dt <= 0.
    if (s.iterating || !std::isfinite(dt) || dt <= 0.0f) {
        return;
    }
    // contactChanged records events only while this flag is set; contacts that end between steps,
    // through a destruction for instance, just lower the count. assembleEvents must follow the
    // solver step, since it reads the resulting contact list.
    s.inStep = true;
    s.world->Step(dt, s.velocityIterations, s.positionIterations);
    s.inStep = false;
    s.assembleEvents();
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    if (std::isfinite(gravity.x) && std::isfinite(gravity.y)) {
        m_state->world->SetGravity(toB2(m_state->scale.toMetres(gravity)));
    }
}

Vec2 PhysicsWorld::gravity() const {
    return m_state->scale.toUnits(fromB2(m_state->world->GetGravity()));
}

float PhysicsWorld::metresPerUnit() const {
    return m_state->scale.metresPerUnit;
}

namespace {
bool validLayer(int layer) {
    return layer >= 0 && layer < kPhysicsLayerCount;
}
}  // namespace

void PhysicsWorld::setLayersCollide(int layerA, int layerB, bool collide) {
    WorldState& s = *m_state;
    // An unchanged setting returns early, which saves refiltering every collider on the two
    // layers.
    if (!validLayer(layerA) || !validLayer(layerB) || layersCollide(layerA, layerB) == collide) {
        return;
    }
    const uint32_t bitA = 1u << layerA;
    const uint32_t bitB = 1u << layerB;
    // Both rows change so that the matrix stays symmetric: for layers 2 and 5, row 2 gets bit 5
    // and row 5 gets bit 2. shouldCollide reads just one of them.
    if (collide) {
        s.layerMatrix[layerA] |= bitB;
        s.layerMatrix[layerB] |= bitA;
    } else {
        s.layerMatrix[layerA] &= ~bitB;
        s.layerMatrix[layerB] &= ~bitA;
    }
    // Existing pairs of these layers are filtered again at the next step.
    for (uint32_t i = 0; i < s.colliders.size(); ++i) {
        const int layer = s.colliders[i].common.layer;
        if (s.colliders[i].alive && (layer == layerA || layer == layerB)) {
            s.refilter(i);
        }
    }
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    if (!validLayer(layerA) || !validLayer(layerB)) {
        return false;
    }
    return (m_state->layerMatrix[layerA] >> layerB) & 1u;
}

// Ignoring is an exception on top of the layers: passing false only lifts it, and shouldCollide
// still asks the layer matrix.
void PhysicsWorld::setIgnoreCollision(ColliderId a, ColliderId b, bool ignore) {
    WorldState& s = *m_state;
    ColliderSlot* ca = s.liveCollider(a);
    ColliderSlot* cb = s.liveCollider(b);
    if (ca == nullptr || cb == nullptr || a.index == b.index) {
        return;
    }
    const uint64_t key = pairKey(a.index, b.index);
    if (ignore) {
        // A pair that is already ignored stops here, so neither ignoredWith list gets a duplicate.
        // The set and the two lists must always change together.
        if (!s.ignoredPairs.insert(key).second) {
            return;
        }
        ca->ignoredWith.push_back(b.index);
        cb->ignoredWith.push_back(a.index);
    } else {
        if (s.ignoredPairs.erase(key) == 0) {
            return;
        }
        std::erase(ca->ignoredWith, b.index);
        std::erase(cb->ignoredWith, a.index);
    }
    s.refilter(a.index);
    s.refilter(b.index);
}

bool WorldState::shouldCollide(uint32_t a, uint32_t b) const {
    const ColliderSlot& ca = colliders[a];
    const ColliderSlot& cb = colliders[b];
    // The layer test comes first and is final; an empty ignore set then avoids building a key.
    if (((layerMatrix[ca.common.layer] >> cb.common.layer) & 1u) == 0) {
        return false;
    }
    return ignoredPairs.empty() || ignoredPairs.count(pairKey(a, b)) == 0;
}

// ---- contact events ----

void WorldState::fillEvent(ContactEvent& ev, b2Contact* contact, uint32_t a, uint32_t b,
                           ContactPhase phase) const {
    // The lower slot index is always A, so Begin, Stay and End of a pair name the same sides
    // whatever order the solver uses: slots 7 and 3 give A = 3, B = 7.
    const uint32_t lo = std::min(a, b);
    const uint32_t hi = std::max(a, b);
    const ColliderSlot& ca = colliders[lo];
    const ColliderSlot& cb = colliders[hi];
    const BodySlot& ba = bodies[ca.body];
    const BodySlot& bb = bodies[cb.body];
    ev = ContactEvent{};
    ev.phase = phase;
    ev.isTrigger = ca.common.isTrigger || cb.common.isTrigger;
    ev.colliderA = colliderHandle(lo);
    ev.colliderB = colliderHandle(hi);
    ev.bodyA = bodyHandle(ca.body);
    ev.bodyB = bodyHandle(cb.body);
    ev.userDataA = ca.common.userData;
    ev.userDataB = cb.common.userData;
    ev.bodyUserDataA = ba.userData;
    ev.bodyUserDataB = bb.userData;

    const b2Body* bodyA = ba.body;
    const b2Body* bodyB = bb.body;
    b2Vec2 at;
    bool hasPoint = false;
    // Without manifold points, as for triggers, points and normal stay zero and the velocities
    // below are those of the centres of mass.
    if (contact != nullptr && !ev.isTrigger && contact->GetManifold()->pointCount > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        // The solver's own A may be our B.
        const bool swapped = colliderIndexOf(contact->GetFixtureA()) != lo;
        ev.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        for (int i = 0; i < ev.pointCount; ++i) {
            ev.points[i] = scale.toUnits(fromB2(wm.points[i]));
        }
        // The solver's normal points from its own A to its B. If its A is slot 7 and its B slot 3,
        // a normal of (1, 0) is reported as (-1, 0), from 3 to 7.
        ev.normal = swapped ? -fromB2(wm.normal) : fromB2(wm.normal);
        at = wm.points[0];
        hasPoint = true;
    }
    const b2Vec2 va = hasPoint ? bodyA->GetLinearVelocityFromWorldPoint(at) : bodyA->GetLinearVelocity();
    const b2Vec2 vb = hasPoint ? bodyB->GetLinearVelocityFromWorldPoint(at) : bodyB->GetLinearVelocity();
    ev.relativeVelocity = scale.toUnits(fromB2(va - vb));
}

// Counts touching fixture pairs per collider pair, since a collider may consist of several pieces.
// If two pieces touch one after the other, the count goes 0, 1, 2 and only the first makes a
// Begin; on parting it goes 2, 1, 0 and only the last makes an End.
void WorldState::contactChanged(b2Contact* contact, bool begin) {
    const uint32_t a = colliderIndexOf(contact->GetFixtureA());
    const uint32_t b = colliderIndexOf(contact->GetFixtureB());
    const uint64_t key = pairKey(a, b);
    auto it = pairs.find(key);
    if (it == pairs.end()) {
        if (!begin) {
            return;  // never counted as touching
        }
        it = pairs.emplace(key, PairState{}).first;
    }
    PairState& p = it->second;
    // The first change in a step notes whether the pair touched before it, so this must run before
    // the count moves. The dirty flag also keeps the key from entering dirtyPairs twice.
    if (inStep && !p.dirty) {
        p.dirty = true;
        p.wasTouching = p.touching > 0;
        p.hadBegin = false;
        p.hadEnd = false;
        dirtyPairs.push_back(key);
    }
    if (begin) {
        if (p.touching++ == 0 && inStep && !p.hadBegin) {
            // Called before the solver runs, so these are the velocities of the impact.
            fillEvent(p.begin, contact, a, b, ContactPhase::Begin);
            p.hadBegin = true;
        }
        return;
    }
    // The count never drops below zero. If a pair parts several times in a step, the latest End
    // replaces the earlier one, while the first Begin is kept.
    if (p.touching > 0 && --p.touching == 0) {
        if (inStep) {
            fillEvent(p.end, contact, a, b, ContactPhase::End);
            p.hadEnd = true;
        } else if (!p.dirty) {
            // Ended by a destruction or a switch-off between steps: no event, forget the pair.
            pairs.erase(it);
        }
    }
}

namespace {
bool byPair(const ContactEvent& x, const ContactEvent& y) {
    if (x.colliderA.index != y.colliderA.index) {
        return x.colliderA.index < y.colliderA.index;
    }
    return x.colliderB.index < y.colliderB.index;
}
}  // namespace

void WorldState::assembleEvents() {
    events.clear();
    stays.clear();
    ends.clear();
    // A new stamp value for this step lets the loop below give one Stay per collider pair, however
    // many of its fixtures touch.
    ++stepCounter;
    // Stays: pairs touching now that already touched before this step.
    for (b2Contact* c = world->GetContactList(); c != nullptr; c = c->GetNext()) {
        if (!c->IsTouching()) {
            continue;
        }
        const uint32_t a = colliderIndexOf(c->GetFixtureA());
        const uint32_t b = colliderIndexOf(c->GetFixtureB());
        auto it = pairs.find(pairKey(a, b));
        if (it == pairs.end()) {
            continue;
        }
        PairState& p = it->second;
        // Skipped are pairs no longer counted as touching, pairs already stamped through another
        // piece, and pairs that first touched in this step, which get a Begin instead.
        if (p.touching == 0 || p.stayStamp == stepCounter || (p.dirty && !p.wasTouching)) {
            continue;
        }
        p.stayStamp = stepCounter;
        stays.emplace_back();
        fillEvent(stays.back(), c, a, b, ContactPhase::Stay);
    }
    // Begins and ends from what changed; a touch that began and ended within the step gives both.
    for (uint64_t key : dirtyPairs) {
        auto it = pairs.find(key);
        if (it == pairs.end()) {
            continue;
        }
        PairState& p = it->second;
        // A pair that touched before, parted and touched again within the step gets neither Begin
        // nor End here, just the Stay from above.
        const bool now = p.touching > 0;
        if (!p.wasTouching && p.hadBegin) {
            events.push_back(p.begin);
        }
        if (!now && (p.wasTouching || p.hadBegin) && p.hadEnd) {
            ends.push_back(p.end);
        }
        p.dirty = false;
        // Parted pairs are dropped, so their next touch starts from a fresh state.
        if (!now) {
            pairs.erase(it);
        }
    }
    dirtyPairs.clear();
    // Sorting makes the order independent of the solver's contact list. Each group holds a pair at
    // most once, so there are no ties to settle.
    std::sort(events.begin(), events.end(), byPair);
    std::sort(stays.begin(), stays.end(), byPair);
    std::sort(ends.begin(), ends.end(), byPair);
    events.insert(events.end(), stays.begin(), stays.end());
    events.insert(events.end(), ends.begin(), ends.end());
}

const std::vector<ContactEvent>& PhysicsWorld::contactEvents() const {
    return m_state->events;
}

void PhysicsWorld::forEachContact(const std::function<void(const ContactEvent&)>& fn) {
    WorldState& s = *m_state;
    // Restores the previous value rather than false, so a nested forEachContact does not unlock
    // step() for the outer one; as a destructor it also runs when fn throws.
    struct Guard {
        bool& flag;
        bool old;
        ~Guard() { flag = old; }
    } guard{s.iterating, s.iterating};
    s.iterating = true;
    // The list only changes in step(), which is refused meanwhile; indexes stay valid.
    for (size_t i = 0; i < s.events.size(); ++i) {
        const ContactEvent& ev = s.events[i];
        // Checked right before each call, because an earlier callback may have destroyed one of
        // the colliders.
        if (s.liveCollider(ev.colliderA) != nullptr && s.liveCollider(ev.colliderB) != nullptr) {
            fn(ev);
        }
    }
}

int PhysicsWorld::bodyCount() const {
    return m_state->liveBodies;
}
int PhysicsWorld::colliderCount() const {
    return m_state->liveColliders;
}

BodySlot* WorldState::liveBody(BodyId id) {
    if (id.generation == 0 || id.index >= bodies.size()) {
        return nullptr;
    }
    BodySlot& b = bodies[id.index];
    // A slot in use again has another generation: a handle with generation 2 finds nothing once
    // the slot is at 3.
    return b.alive && b.generation == id.generation ? &b : nullptr;
}

const BodySlot* WorldState::liveBody(BodyId id) const {
    // The cast is sound because the non-const overload only looks up and changes nothing.
    return const_cast<WorldState*>(this)->liveBody(id);
}

ColliderSlot* WorldState::liveCollider(ColliderId id) {
    if (id.generation == 0 || id.index >= colliders.size()) {
        return nullptr;
    }
    ColliderSlot& c = colliders[id.index];
    return c.alive && c.generation == id.generation ? &c : nullptr;
}

const ColliderSlot* WorldState::liveCollider(ColliderId id) const {
    return const_cast<WorldState*>(this)->liveCollider(id);
}

}  // namespace engine
