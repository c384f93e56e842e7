/*
 * Passes the contacts of a part's collider on to the level object it belongs to. start settles
 * which object that is, pass hands over each contact with a position, and LevelObjectOf lets other
 * code make the same step from part to owner.
 */
#include "world/script_collision_transmitter.h"

#include "common/identifiers/scene_tags.h"
#include "engine/core/game_object.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"
#include "world/script_editor_physics_object.h"

void scriptCollisionTransmitter::awake() {
    gameObject().setTag(std::string(SceneTags::TAG_COLLISION_TRANSMITTER));
}

void scriptCollisionTransmitter::start() {
    // A parent set beforehand wins; otherwise the nearest ancestor with the component is taken.
    // This must come before detaching, which cuts the chain being climbed.
    if (!m_parent)
        if (engine::GameObject* parent = gameObject().parent())
            for (engine::GameObject* o = parent; o && !m_parent; o = o->parent())
                m_parent = o->getComponent<scriptEditorPhysicsObject>();
    if (m_detachFromParent)
        gameObject().setParent(nullptr);
}

void scriptCollisionTransmitter::pass(const engine::Collision& c) {
    scriptEditorPhysicsObject* parent = m_parent.get();
    if (!parent || !c.other)
        return;
    // A collider still on the parent's body already reaches the parent through that body.
    if (const engine::RigidBody* body = c.collider ? c.collider->attachedRigidBody() : nullptr;
        body && &body->gameObject() == &parent->gameObject())
        return;
    // Without a usable contact point, the other object's position stands in for it.
    const engine::Vec3 at = c.isTrigger || c.pointCount == 0
                                ? c.other->transform().position()
                                : engine::Vec3{c.points[0].x, c.points[0].y, 0.0f};
    parent->ROVOD_CollidedWith(c.other, at);
}

scriptEditorPhysicsObject* scriptCollisionTransmitter::LevelObjectOf(engine::GameObject* object) {
    if (!object)
        return nullptr;
    // A transmitter with no parent yields null, even if the object has a level object component
    // itself.
    if (const auto* transmitter = object->getComponent<scriptCollisionTransmitter>())
        return transmitter->m_parent.get();
    return object->getComponent<scriptEditorPhysicsObject>();
}
