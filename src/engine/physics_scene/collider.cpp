/*
 * Ties a collider component to a shape in the physics world. awake() finds the body to attach to,
 * or makes a static one, and has the subclass create the shape in that body's frame; rebuild()
 * later reshapes or replaces it. m_scene is set only between awake() and destroyShape(), and
 * world() returns null outside that span, so setters then only store their value in m_common for
 * the next createShape().
 */
#include "engine/physics_scene/collider.h"

#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"

namespace engine {

namespace {
// The search starts at the object itself, so its own rigid body wins over one on a parent.
RigidBody* findRigidBody(GameObject& object) {
    for (GameObject* o = &object; o; o = o->parent())
        if (RigidBody* rb = o->getComponent<RigidBody>())
            return rb;
    return nullptr;
}
}  // namespace

PhysicsWorld* Collider::world() const {
    return m_scene ? &m_scene->world() : nullptr;
}

BodyId Collider::bodyId() const {
    return m_rigidBody ? m_rigidBody->id() : m_ownBody;
}

float Collider::scaleX() const {
    return std::fabs(transform().lossyScale().x);
}

// Goes through world space and undoes only the body's position and rotation, so the object's scale
// stays in the result. With an unrotated body at (10,0) and an object there scaled by 2, local
// (1,0) becomes world (12,0) and then (2,0).
Vec2 Collider::toBodyFrame(Vec2 objectLocal) const {
    const Vec3 world = transform().transformPoint(Vec3(objectLocal));
    const Transform& frame = m_rigidBody ? m_rigidBody->transform() : transform();
    return rotateDegrees(world.xy() - frame.position().xy(), -frame.rotation());
}

void Collider::awake() {
    m_scene = &PhysicsScene::of(engine());
    m_rigidBody = findRigidBody(gameObject());
    BodyId body;
    if (m_rigidBody) {
        // The rigid body may not have been awakened yet, so its body is made on demand here.
        body = m_rigidBody->ensureBody();
    } else {
        BodyDef def;
        def.type = BodyType::Static;
        def.position = transform().position().xy();
        def.angleDegrees = transform().rotation();
        m_ownBody = m_scene->world().createBody(def);
        m_writtenPosition = transform().position();
        m_writtenRotation = transform().rotation();
        m_scene->addOwnBody(*this);
        body = m_ownBody;
    }
    m_id = createShape(m_scene->world(), body);
    // PhysicsScene::collider() casts this value back to a Collider pointer, so it must be stored
    // as exactly that type.
    m_scene->world().setUserData(m_id, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)));
}

void Collider::rebuild() {
    PhysicsWorld* w = world();
    if (!w)
        return;
    // A successful reshape keeps m_id and everything set on it. Spheres use the base reshape(),
    // which returns false, so they get a new id each time.
    if (!m_id.isNull() && reshape(*w))
        return;
    w->destroyCollider(m_id);
    m_id = createShape(*w, bodyId());
    w->setUserData(m_id, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)));
    // The new shape does not inherit the disabled state of the one it replaces.
    if (!isActiveAndEnabled())
        w->setEnabled(m_id, false);
}

void Collider::pullTransform() {
    if (m_ownBody.isNull())
        return;
    const Vec3 p = transform().position();
    const float r = transform().rotation();
    // Only position and rotation are compared; a change of scale needs rebuild().
    if (p == m_writtenPosition && r == m_writtenRotation)
        return;
    world()->setTransform(m_ownBody, p.xy(), r);
    m_writtenPosition = p;
    m_writtenRotation = r;
}

int Collider::layer() const {
    return world() ? world()->layer(m_id) : m_common.layer;
}
void Collider::setLayer(int layer) {
    m_common.layer = layer;
    if (world())
        world()->setLayer(m_id, layer);
}
bool Collider::isTrigger() const {
    return world() ? world()->isTrigger(m_id) : m_common.isTrigger;
}
void Collider::setTrigger(bool trigger) {
    m_common.isTrigger = trigger;
    if (world())
        world()->setTrigger(m_id, trigger);
}

void Collider::onEnable() {
    if (PhysicsWorld* w = world())
        w->setEnabled(m_id, true);
}

void Collider::onDisable() {
    if (PhysicsWorld* w = world())
        w->setEnabled(m_id, false);
}

void Collider::destroyShape() {
    PhysicsWorld* w = world();
    if (!w)
        return;
    // The shape goes before the body that carries it. m_scene is cleared last because
    // removeOwnBody() still needs it, and a second call then returns at once.
    w->destroyCollider(m_id);
    if (!m_ownBody.isNull()) {
        w->destroyBody(m_ownBody);
        m_scene->removeOwnBody(*this);
    }
    m_id = {};
    m_ownBody = {};
    m_scene = nullptr;
}

void Collider::onDestroy() {
    destroyShape();
}

ColliderId SphereCollider::createShape(PhysicsWorld& world, BodyId body) {
    CircleDef def = m_def;
    // m_common replaces the common part of m_def, which still holds the values from construction
    // and misses later setLayer() and setTrigger() calls.
    static_cast<ColliderCommon&>(def) = m_common;
    def.center = toBodyFrame(m_def.center);
    def.radius = m_def.radius * scaleX();
    return world.createCircle(body, def);
}

PolygonDef PolygonCollider::bodyFrameDef() const {
    PolygonDef def;
    // m_def stays in object units and the converted points go into a fresh def, so repeated
    // rebuilds do not apply the transform twice.
    static_cast<ColliderCommon&>(def) = m_common;
    def.outline.reserve(m_def.outline.size());
    for (Vec2 p : m_def.outline)
        def.outline.push_back(toBodyFrame(p));
    def.holes.resize(m_def.holes.size());
    for (size_t h = 0; h < m_def.holes.size(); ++h)
        for (Vec2 p : m_def.holes[h])
            def.holes[h].push_back(toBodyFrame(p));
    return def;
}

ColliderId PolygonCollider::createShape(PhysicsWorld& world, BodyId body) {
    return world.createPolygon(body, bodyFrameDef());
}

bool PolygonCollider::reshape(PhysicsWorld& world) {
    return world.setPolygonShape(id(), bodyFrameDef());
}

}  // namespace engine
