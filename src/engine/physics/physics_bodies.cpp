// Bodies: creation, destruction, motion, mass, forces and position freezes.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/world_state.h"

namespace engine {

namespace {

// There is no default case, so a compiler can warn when a new body type is not handled here.
b2BodyType toSolver(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

BodyType fromSolver(b2BodyType t) {
    if (t == b2_staticBody) {
        return BodyType::Static;
    }
    return t == b2_kinematicBody ? BodyType::Kinematic : BodyType::Dynamic;
}

}  // namespace

// Non-finite values are refused before a slot is taken, so a refused call changes nothing. The
// solver forbids creating, destroying or teleporting bodies during its step, so none of these
// calls may be made from a callback inside it.
BodyId PhysicsWorld::createBody(const BodyDef& def) {
    WorldState& s = *m_state;
    if (!isFinite(def.position) || !isFinite(def.angleDegrees) || !isFinite(def.linearVelocity) ||
        !isFinite(def.angularVelocityDegrees) || !isFinite(def.mass) || !isFinite(def.linearDrag) ||
        !isFinite(def.angularDrag)) {
        return {};
    }
    uint32_t index = 0;
    if (!s.freeBodies.empty()) {
        index = s.freeBodies.back();
        s.freeBodies.pop_back();
    } else {
        index = static_cast<uint32_t>(s.bodies.size());
        s.bodies.emplace_back();
    }
    b2BodyDef bd;
    bd.type = toSolver(def.type);
    bd.position = toB2(s.scale.toMetres(def.position));
    bd.angle = UnitScale::toRadians(def.angleDegrees);
    bd.linearVelocity = toB2(s.scale.toMetres(def.linearVelocity));
    bd.angularVelocity = UnitScale::toRadians(def.angularVelocityDegrees);
    // Negative damping would speed the body up, so it is raised to zero.
    bd.linearDamping = std::max(0.0f, def.linearDrag);
    bd.angularDamping = std::max(0.0f, def.angularDrag);
    bd.gravityScale = def.useGravity ? 1.0f : 0.0f;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.continuousCollision;
    bd.allowSleep = def.allowSleep;
    bd.enabled = def.enabled;
    // Code that holds only the solver's body can find its slot through this index.
    bd.userData.pointer = index;

    // Taken after the list has grown, since growth may move the slots.
    BodySlot& slot = s.bodies[index];
    // Each new tenant of a slot gets the next generation, so an id kept from the previous one
    // differs: after {5, 1} the slot hands out {5, 2}. When the count wraps to 0 it becomes 1, so
    // 0 is never given out. It must be read before the reset below clears it.
    const uint32_t generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    slot = BodySlot{};
    slot.generation = generation;
    slot.alive = true;
    slot.body = s.world->CreateBody(&bd);
    slot.userData = def.userData;
    // Zero stands for no given mass; applyMass then works from the densities of the pieces.
    slot.explicitMass = std::max(0.0f, def.mass);
    slot.useGravity = def.useGravity;
    slot.freezeX = def.freezePositionX;
    slot.freezeY = def.freezePositionY;
    ++s.liveBodies;
    // No colliders are attached yet, so a dynamic body without a given mass starts with mass 1.
    s.applyMass(index);
    s.refreshFreezeJoint(index);
    return {index, generation};
}

void PhysicsWorld::destroyBody(BodyId id) {
    WorldState& s = *m_state;
    BodySlot* slot = s.liveBody(id);
    if (slot == nullptr) {
        return;
    }
    // The solver frees attached joints together with the body, so the joint is removed first and
    // its pointer cleared while it is still valid.
    if (slot->freezeJoint != nullptr) {
        s.world->DestroyJoint(slot->freezeJoint);
        slot->freezeJoint = nullptr;
    }
    // The solver ends the body's contacts here and asks our listener about its pieces, so the
    // collider records must still be alive during this call.
    s.world->DestroyBody(slot->body);
    slot->body = nullptr;
    // Moved out of the slot, so nothing done while releasing a collider can change the list being
    // walked.
    const std::vector<uint32_t> owned = std::move(slot->colliders);
    for (uint32_t c : owned) {
        // These fixtures were freed with the body. Their pointers are dropped before the release
        // so that it cannot use them.
        s.colliders[c].fixtures.clear();
        s.releaseCollider(c);
    }
    // The generation is left in place, because createBody counts on from it when the slot is
    // reused.
    BodySlot& b = s.bodies[id.index];
    b.alive = false;
    b.colliders.clear();
    s.freeBodies.push_back(id.index);
    --s.liveBodies;
}

bool PhysicsWorld::isValid(BodyId id) const {
    return m_state->liveBody(id) != nullptr;
}

// A dead id gives 0, the same as a body whose user data is 0; isValid tells them apart.
uint64_t PhysicsWorld::userData(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr ? b->userData : 0;
}

void PhysicsWorld::setUserData(BodyId id, uint64_t userData) {
    if (BodySlot* b = m_state->liveBody(id)) {
        b->userData = userData;
    }
}

// Like the other getters, this answers a dead id with a neutral value, which can also be a real
// position.
Vec2 PhysicsWorld::position(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr ? m_state->scale.toUnits(fromB2(b->body->GetPosition())) : Vec2{};
}

float PhysicsWorld::angle(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr ? UnitScale::toDegrees(b->body->GetAngle()) : 0.0f;
}

// Differs from position, the body's origin, whenever the solid pieces are not balanced around that
// origin.
Vec2 PhysicsWorld::worldCenterOfMass(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr ? m_state->scale.toUnits(fromB2(b->body->GetWorldCenter())) : Vec2{};
}

void PhysicsWorld::setTransform(BodyId id, Vec2 position, float angleDegrees) {
    BodySlot* b = m_state->liveBody(id);
    if (b == nullptr || !isFinite(position) || !isFinite(angleDegrees)) {
        return;
    }
    // A teleport: the velocity is kept. The freeze joint is rebuilt only afterwards because it
    // anchors at the current position; the old one would pull the body back.
    b->body->SetTransform(toB2(m_state->scale.toMetres(position)), UnitScale::toRadians(angleDegrees));
    if (b->body->GetType() == b2_staticBody) {
        m_state->filledCollidersChanged();  // its solid areas are binned where they were
    }
    m_state->refreshFreezeJoint(id.index);  // a frozen body stays where it was put
}

void PhysicsWorld::setPosition(BodyId id, Vec2 position) {
    setTransform(id, position, angle(id));
}

void PhysicsWorld::setAngle(BodyId id, float angleDegrees) {
    setTransform(id, position(id), angleDegrees);
}

Vec2 PhysicsWorld::velocity(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr ? m_state->scale.toUnits(fromB2(b->body->GetLinearVelocity())) : Vec2{};
}

void PhysicsWorld::setVelocity(BodyId id, Vec2 velocity) {
    BodySlot* b = m_state->liveBody(id);
    if (b != nullptr && isFinite(velocity)) {
        // The solver ignores this on a static body, and a sleeping body is woken only by a
        // velocity other than zero.
        b->body->SetLinearVelocity(toB2(m_state->scale.toMetres(velocity)));
    }
}

float PhysicsWorld::angularVelocity(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr ? UnitScale::toDegrees(b->body->GetAngularVelocity()) : 0.0f;
}

void PhysicsWorld::setAngularVelocity(BodyId id, float degreesPerSecond) {
    BodySlot* b = m_state->liveBody(id);
    if (b != nullptr && isFinite(degreesPerSecond)) {
        b->body->SetAngularVelocity(UnitScale::toRadians(degreesPerSecond));
    }
}

Vec2 PhysicsWorld::velocityAtPoint(BodyId id, Vec2 worldPoint) const {
    const BodySlot* b = m_state->liveBody(id);
    if (b == nullptr || !isFinite(worldPoint)) {
        return {};
    }
    // Adds the share from spinning around the centre of mass, so two points of a turning body give
    // different results.
    const b2Vec2 v = b->body->GetLinearVelocityFromWorldPoint(toB2(m_state->scale.toMetres(worldPoint)));
    return m_state->scale.toUnits(fromB2(v));
}

float PhysicsWorld::mass(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    if (b == nullptr) {
        return 0.0f;
    }
    // Kinematic and static bodies have no mass in the solver; report the one they were given.
    if (b->body->GetType() != b2_dynamicBody && b->explicitMass > 0.0f) {
        return b->explicitMass;
    }
    return b->body->GetMass();
}

void PhysicsWorld::setMass(BodyId id, float mass) {
    BodySlot* b = m_state->liveBody(id);
    if (b == nullptr || !isFinite(mass)) {
        return;
    }
    // Zero or less drops the given mass and returns to the one derived from the densities.
    b->explicitMass = std::max(0.0f, mass);
    m_state->applyMass(id.index);
}

bool PhysicsWorld::useGravity(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr && b->useGravity;
}

void PhysicsWorld::setUseGravity(BodyId id, bool use) {
    if (BodySlot* b = m_state->liveBody(id)) {
        b->useGravity = use;
        b->body->SetGravityScale(use ? 1.0f : 0.0f);
        // The solver does not wake a body when its gravity scale changes, so a sleeping one would
        // otherwise hang where it is.
        b->body->SetAwake(true);
    }
}

BodyType PhysicsWorld::bodyType(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr ? fromSolver(b->body->GetType()) : BodyType::Static;
}

// The order matters. Changing the type makes the solver recompute the mass, and rebuilding the
// colliders replaces the pieces that mass is spread over, so applyMass follows both. The freeze
// joint comes last, as it exists for dynamic bodies only.
void PhysicsWorld::setBodyType(BodyId id, BodyType type) {
    BodySlot* b = m_state->liveBody(id);
    if (b == nullptr || fromSolver(b->body->GetType()) == type) {
        return;
    }
    b->body->SetType(toSolver(type));
    m_state->filledCollidersChanged();  // static solid areas are binned, moving ones are not
    m_state->rebuildBodyColliders(id.index);  // solid polygons differ between moving and fixed bodies
    m_state->applyMass(id.index);
    m_state->refreshFreezeJoint(id.index);
}

void PhysicsWorld::setLinearDrag(BodyId id, float drag) {
    BodySlot* b = m_state->liveBody(id);
    if (b != nullptr && isFinite(drag)) {
        b->body->SetLinearDamping(std::max(0.0f, drag));
    }
}

void PhysicsWorld::setAngularDrag(BodyId id, float drag) {
    BodySlot* b = m_state->liveBody(id);
    if (b != nullptr && isFinite(drag)) {
        b->body->SetAngularDamping(std::max(0.0f, drag));
    }
}

void PhysicsWorld::setContinuousCollision(BodyId id, bool on) {
    if (BodySlot* b = m_state->liveBody(id)) {
        // The solver sweeps ordinary dynamic bodies against static and kinematic ones only; this
        // flag adds other dynamic bodies, at a higher cost.
        b->body->SetBullet(on);
    }
}

void PhysicsWorld::setFixedRotation(BodyId id, bool fixed) {
    if (BodySlot* b = m_state->liveBody(id)) {
        b->body->SetFixedRotation(fixed);  // resets the solver's mass
        m_state->applyMass(id.index);
    }
}

void PhysicsWorld::setFreezePosition(BodyId id, bool freezeX, bool freezeY) {
    if (BodySlot* b = m_state->liveBody(id)) {
        b->freezeX = freezeX;
        b->freezeY = freezeY;
        m_state->refreshFreezeJoint(id.index);
    }
}

// Force and Impulse are divided by the mass in the solver. The other two modes multiply by it
// first, so it cancels out: with mass 4, a VelocityChange of 3 m/s becomes an impulse of 12, and
// 12 / 4 is 3 again. Impulses change the velocity at once, while forces act over the next step.
// The true argument wakes a sleeping body.
void PhysicsWorld::addForce(BodyId id, Vec2 force, ForceMode mode) {
    BodySlot* b = m_state->liveBody(id);
    if (b == nullptr || !isFinite(force) || b->body->GetType() != b2_dynamicBody) {
        return;
    }
    b2Body* body = b->body;
    const b2Vec2 f = toB2(m_state->scale.toMetres(force));
    switch (mode) {
        case ForceMode::Force:
            body->ApplyForceToCenter(f, true);
            break;
        case ForceMode::Acceleration:
            body->ApplyForceToCenter(body->GetMass() * f, true);
            break;
        case ForceMode::Impulse:
            body->ApplyLinearImpulseToCenter(f, true);
            break;
        case ForceMode::VelocityChange:
            body->ApplyLinearImpulseToCenter(body->GetMass() * f, true);
            break;
    }
}

// Works like addForce, but a push whose line misses the centre of mass also spins the body.
// Multiplying by the mass cancels it for the straight motion only; the spin still depends on the
// rotational inertia.
void PhysicsWorld::addForceAtPoint(BodyId id, Vec2 force, Vec2 worldPoint, ForceMode mode) {
    BodySlot* b = m_state->liveBody(id);
    if (b == nullptr || !isFinite(force) || !isFinite(worldPoint) || b->body->GetType() != b2_dynamicBody) {
        return;
    }
    b2Body* body = b->body;
    const b2Vec2 f = toB2(m_state->scale.toMetres(force));
    const b2Vec2 p = toB2(m_state->scale.toMetres(worldPoint));
    switch (mode) {
        case ForceMode::Force:
            body->ApplyForce(f, p, true);
            break;
        case ForceMode::Acceleration:
            body->ApplyForce(body->GetMass() * f, p, true);
            break;
        case ForceMode::Impulse:
            body->ApplyLinearImpulse(f, p, true);
            break;
        case ForceMode::VelocityChange:
            body->ApplyLinearImpulse(body->GetMass() * f, p, true);
            break;
    }
}

void PhysicsWorld::addTorque(BodyId id, float torque) {
    BodySlot* b = m_state->liveBody(id);
    if (b != nullptr && isFinite(torque)) {
        // Torque contains length squared, so it has its own conversion instead of toMetres. No
        // type check is needed, because the solver ignores torque on bodies that are not dynamic.
        b->body->ApplyTorque(m_state->scale.torqueToSolver(torque), true);
    }
}

bool PhysicsWorld::isAwake(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr && b->body->IsAwake();
}

void PhysicsWorld::wake(BodyId id) {
    if (BodySlot* b = m_state->liveBody(id)) {
        b->body->SetAwake(true);
    }
}

bool PhysicsWorld::isEnabled(BodyId id) const {
    const BodySlot* b = m_state->liveBody(id);
    return b != nullptr && b->body->IsEnabled();
}

void PhysicsWorld::setEnabled(BodyId id, bool enabled) {
    if (BodySlot* b = m_state->liveBody(id)) {
        // A disabled body keeps its slot and id but leaves the simulation: it neither moves nor
        // collides, and its contacts end.
        b->body->SetEnabled(enabled);
    }
}

// ---- internal ----

void WorldState::applyMass(uint32_t index) {
    // Has to run again after whatever makes the solver recompute mass, such as a change of type,
    // of pieces or of the rotation lock, or a given mass would be lost.
    BodySlot& slot = bodies[index];
    b2Body* body = slot.body;
    if (body->GetType() != b2_dynamicBody) {
        return;
    }
    float target = slot.explicitMass;
    if (target <= 0.0f) {
        body->ResetMassData();
        if (body->GetMass() > 0.0f) {
            return;
        }
        // No dense pieces (none yet, or only weightless ones): the solver would leave the body
        // massless, deaf to gravity and forces. Give it unit mass instead.
        target = 1.0f;
    }
    // The given mass spread evenly over the solid pieces: the centre stays at their centroid.
    float area = 0.0f;
    b2Vec2 centroid(0.0f, 0.0f);
    float inertia = 0.0f;  // about the body origin, unit density
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        if (f->IsSensor()) {
            continue;
        }
        b2MassData md;
        // With density 1 the mass equals the area, so the pieces' own densities play no part in
        // how a given mass is spread.
        f->GetShape()->ComputeMass(&md, 1.0f);
        area += md.mass;
        centroid += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData md;
    md.mass = target;
    md.center.SetZero();
    md.I = 0.0f;
    // Without any area the centre stays at the body origin and the inertia at zero, which also
    // avoids dividing by zero.
    if (area > 0.0f) {
        centroid *= 1.0f / area;
        // Parallel axis theorem: the part due to the centroid's distance is removed, then the rest
        // is scaled from area to mass. A 2 by 2 square centred at (3, 0) has area 4 and inertia
        // 38.67 about the origin. For a target of 8 that gives (38.67 - 36) * 2 = 5.33.
        const float atCentre = (inertia - area * b2Dot(centroid, centroid)) * (target / area);
        md.center = centroid;
        // A vanishing inertia would trip the solver's check; such a body simply does not spin.
        if (atCentre > 1e-9f) {
            // The solver expects inertia about the body origin, so the distance part goes back in,
            // now with the real mass: 5.33 + 8 * 9 = 77.33 for the same square.
            md.I = atCentre + target * b2Dot(centroid, centroid);
        }
    }
    body->SetMassData(&md);
}

// Drops the old joint and builds a new one from the current flags, type and position, so it can be
// called after any of these change.
void WorldState::refreshFreezeJoint(uint32_t index) {
    BodySlot& slot = bodies[index];
    if (slot.freezeJoint != nullptr) {
        world->DestroyJoint(slot.freezeJoint);
        slot.freezeJoint = nullptr;
    }
    b2Body* body = slot.body;
    if (!slot.alive || body->GetType() != b2_dynamicBody || (!slot.freezeX && !slot.freezeY)) {
        return;
    }
    // A pin (both axes) or a rail (one axis) to the hidden ground body; the body still turns.
    if (slot.freezeX && slot.freezeY) {
        b2RevoluteJointDef jd;
        // Anchored where the body is now, so the joint starts satisfied and does not jerk it.
        jd.Initialize(ground, body, body->GetPosition());
        slot.freezeJoint = world->CreateJoint(&jd);
    } else {
        // A wheel joint holds the body on a line yet lets it turn, which a prismatic joint would
        // not.
        b2WheelJointDef jd;
        // The axis is the direction left free: freezing x gives (0, 1), so the body can still move
        // up and down.
        const b2Vec2 freeAxis = slot.freezeX ? b2Vec2(0.0f, 1.0f) : b2Vec2(1.0f, 0.0f);
        jd.Initialize(ground, body, body->GetPosition(), freeAxis);
        // Without stiffness and damping the joint's spring is off, and the body slides freely
        // along the axis.
        jd.stiffness = 0.0f;
        jd.damping = 0.0f;
        slot.freezeJoint = world->CreateJoint(&jd);
    }
}

}  // namespace engine
