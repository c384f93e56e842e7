/*
 * Keeps a solver body and its object's transform in step. pullTransform() carries moves by game
 * code into the world, pushPoseToTransform() brings the simulated pose back, and the m_written
 * values tell the two apart. Most settings are also kept in m_def, so those made before the body
 * exists take effect when ensureBody() creates it from that definition.
 */
#include "engine/physics_scene/rigid_body.h"

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/physics_scene/physics_scene.h"

namespace engine {

PhysicsWorld* RigidBody::world() const {
    return m_scene ? &m_scene->world() : nullptr;
}

BodyId RigidBody::ensureBody() {
    // Called from awake() and from colliders that awake earlier, so whichever comes first makes
    // the body. A set m_scene also counts as done, so a null id is not retried.
    if (!m_id.isNull() || m_scene)
        return m_id;
    m_scene = &PhysicsScene::of(engine());
    BodyDef def = m_def;
    def.position = transform().position().xy();
    def.angleDegrees = transform().rotation();
    def.userData = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
    m_id = m_scene->world().createBody(def);
    m_scene->add(*this);
    // Recording the starting pose keeps the first pullTransform() from seeing it as a move.
    m_writtenPosition = def.position;
    m_writtenRotation = def.angleDegrees;
    return m_id;
}

void RigidBody::awake() {
    ensureBody();
}

void RigidBody::onEnable() {
    if (PhysicsWorld* w = world())
        w->setEnabled(m_id, true);
}

void RigidBody::onDisable() {
    if (PhysicsWorld* w = world())
        w->setEnabled(m_id, false);
}

void RigidBody::onDestroy() {
    if (!m_scene)
        return;
    m_scene->world().destroyBody(m_id);
    // Leaving the list keeps fixedStep() from calling a destroyed component. Clearing m_scene then
    // makes the accessors fall back to stored values.
    m_scene->remove(*this);
    m_scene = nullptr;
    m_id = {};
}

// Needs a live world: fixedStep() reaches only registered bodies, and setPosition() checks first.
// The comparison is exact and ignores z, so a change of depth alone does not touch the body.
void RigidBody::pullTransform() {
    const Vec2 p = transform().position().xy();
    const float r = transform().rotation();
    if (p == m_writtenPosition && r == m_writtenRotation)
        return;
    world()->setTransform(m_id, p, r);
    m_writtenPosition = p;
    m_writtenRotation = r;
}

void RigidBody::pushPoseToTransform() {
    PhysicsWorld* w = world();
    // Static and disabled bodies are not moved by the simulation, so their transforms are left
    // alone.
    if (!w || w->bodyType(m_id) == BodyType::Static || !w->isEnabled(m_id))
        return;
    Transform& t = transform();
    const Vec2 p = w->position(m_id);
    t.setPosition({p.x, p.y, t.position().z});
    t.setRotation(w->angle(m_id));
    // Read back from the transform rather than copied from the body, because pullTransform()
    // compares against what the transform returns. Any small difference would otherwise look like
    // a move by game code and reset the body's pose on the next step.
    m_writtenPosition = t.position().xy();
    m_writtenRotation = t.rotation();
}

Vec2 RigidBody::velocity() const {
    return world() ? world()->velocity(m_id) : Vec2{};
}
void RigidBody::setVelocity(Vec2 v) {
    // Without a world the velocity is dropped, not stored in m_def; the same goes for angular
    // velocity and forces.
    if (world())
        world()->setVelocity(m_id, v);
}
float RigidBody::angularVelocity() const {
    return world() ? world()->angularVelocity(m_id) : 0.0f;
}
void RigidBody::setAngularVelocity(float d) {
    if (world())
        world()->setAngularVelocity(m_id, d);
}
float RigidBody::mass() const {
    return world() ? world()->mass(m_id) : m_def.mass;
}
void RigidBody::setMass(float mass) {
    m_def.mass = mass;
    if (world())
        world()->setMass(m_id, mass);
}
bool RigidBody::useGravity() const {
    return world() ? world()->useGravity(m_id) : m_def.useGravity;
}
void RigidBody::setUseGravity(bool use) {
    m_def.useGravity = use;
    if (world())
        world()->setUseGravity(m_id, use);
}
bool RigidBody::isKinematic() const {
    return world() ? world()->isKinematic(m_id) : m_def.type == BodyType::Kinematic;
}
void RigidBody::setKinematic(bool kinematic) {
    // Passing false selects Dynamic, even for a body that was defined as Static.
    m_def.type = kinematic ? BodyType::Kinematic : BodyType::Dynamic;
    if (world())
        world()->setBodyType(m_id, m_def.type);
}
void RigidBody::setLinearDrag(float drag) {
    m_def.linearDrag = drag;
    if (world())
        world()->setLinearDrag(m_id, drag);
}
void RigidBody::setContinuousCollision(bool on) {
    m_def.continuousCollision = on;
    if (world())
        world()->setContinuousCollision(m_id, on);
}
void RigidBody::addForce(Vec2 force, ForceMode mode) {
    if (world())
        world()->addForce(m_id, force, mode);
}
void RigidBody::addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    if (world())
        world()->addForceAtPoint(m_id, force, worldPoint, mode);
}
Vec2 RigidBody::position() const {
    return world() ? world()->position(m_id) : transform().position().xy();
}
void RigidBody::setPosition(Vec2 p) {
    Transform& t = transform();
    t.setPosition({p.x, p.y, t.position().z});
    if (world())
        pullTransform();
}

}  // namespace engine
