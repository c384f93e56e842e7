/*
 * Changes the velocity of bodies touching the field, once per contact report, scaled by the step
 * time. Kinematic bodies and the field's own are left alone.
 */
#include "world/script_gravity_field.h"

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"
#include "screens/scene_names.h"

void scriptGravityField::pull(const engine::Collision& c) const {
    if (!c.otherBody || engine().sceneName() == SceneNames::EDITOR)
        return;
    ROVOD_Pull(*c.otherBody, engine().clock().fixedDeltaTime);
}

void scriptGravityField::ROVOD_Pull(engine::RigidBody& body, float dt) const {
    if (body.isKinematic() || &body.gameObject() == &gameObject())
        return;
    const engine::SphereCollider* sphere = gameObject().getComponent<engine::SphereCollider>();
    const float scale = transform().lossyScale().x;
    if (!sphere || sphere->radius() <= 0.0f || scale <= 0.0f)
        return;
    const engine::Vec2 d = transform().position().xy() - body.transform().position().xy();
    // Distance as a share of the world radius, capped at 1 so the pull never turns into a push.
    // With radius 0.5 and scale 200, a body 50 away gets 0.5 and gains 20 units per second in a
    // 0.02 s step.
    const float f = engine::clamp(d.magnitude() / scale / sphere->radius(), 0.0f, 1.0f);
    body.setVelocity(body.velocity() + d.normalized() * (40.0f * (1.0f - f) * dt * 50.0f));
}
