// The explosion falloff and push shared by ships, projectiles and level objects.
#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"

bool scriptMisc::ROVOD_AreFromTheSamePlayer(const engine::Transform* t1, const engine::Transform* t2) {
    if (!t1 || !t2)
        return false;
    const auto* a = t1->gameObject().getComponent<scriptNetworkID>();
    const auto* b = t2->gameObject().getComponent<scriptNetworkID>();
    if (!a && !b)
        return true;
    // With just one tag present the answer is false: a tagged object never matches an untagged
    // one.
    return a && b && a->ROVOD_AreTheSame(*b);
}

bool scriptMisc::ROVOD_CalculateExplosionDamage(float pX, float pY, float radius,
                                                const engine::GameObject* target, float& damage) {
    // Cleared first, so a caller that ignores the result reads no damage when out of reach.
    damage = 0.0f;
    if (!target)
        return false;
    const engine::Vec3 at = target->transform().position();
    const engine::Vec3 v{at.x - pX, at.y - pY, 0.0f};
    // Stored before any reach test, so it is set even when the result is false; only a null target
    // leaves the previous vector in place.
    sm_lastExplosionVector = v;
    const float d = v.magnitude();
    // Practically at the centre: full damage, and the division by d further down never sees zero.
    if (d < 0.0001f) {
        damage = radius;
        return true;
    }
    if (const auto* sphere = target->getComponent<engine::SphereCollider>()) {
        // Only the object's own x scale enters here, not that of its parents.
        const float r = sphere->radius() * target->transform().localScale().x;
        if (d < r) {
            damage = radius;
            return true;
        }
        // Linear falloff from the sphere's surface: with r 2, radius 5 and d 4 the surface is 2
        // away, so the damage is 3.
        if (d < r + radius) {
            damage = radius - (d - r);
            return true;
        }
        // Past the quick test: a ray from the explosion finds the collider's near side.
        engine::RayHit hit;
        const engine::PhysicsScene* physics = target->engine().sceneSystem<engine::PhysicsScene>();
        // The ray is no longer than radius, so hit.distance keeps the damage from going negative.
        if (physics && sphere->hasShape() &&
            physics->world().rayCastCollider(sphere->id(), {pX, pY}, v.xy() / d, radius, hit)) {
            damage = radius - hit.distance;
            return true;
        }
    }
    // Without a sphere the distance to the object's position counts; at exactly radius the result
    // is true with damage 0.
    if (d <= radius) {
        damage = radius - d;
        return true;
    }
    return false;
}

bool scriptMisc::ROVOD_CalculateImpulse(float pX, float pY, float radius, const engine::GameObject* target,
                                        engine::Vec3& impulse) {
    float damage = 0.0f;
    if (!ROVOD_CalculateExplosionDamage(pX, pY, radius, target, damage)) {
        impulse = {};
        return false;
    }
    // Reads the vector the call above has just stored, so no other falloff calculation may come
    // between them. The push is as long as the damage: a damage of 3 straight to the right gives
    // (3, 0, 0).
    impulse = sm_lastExplosionVector.normalized() * damage;
    return true;
}

void scriptMisc::ROVOD_AddExplosionForce(engine::GameObject* object, float impulseMultiplier,
                                         const engine::Vec3& explosionPos, float radius) {
    if (!object)
        return;
    auto* body = object->getComponent<engine::RigidBody>();
    // Kinematic bodies are not moved by forces, so the falloff is not worked out for them.
    if (!body || body->isKinematic())
        return;
    engine::Vec3 impulse;
    if (!ROVOD_CalculateImpulse(explosionPos.x, explosionPos.y, radius, object, impulse))
        return;
    // Applied at the explosion's position rather than the body's centre. A falloff of 3 with a
    // multiplier of 100 gives an impulse of 0.6.
    body->addForceAtPosition((impulse * impulseMultiplier * 0.002f).xy(), explosionPos.xy(),
                             engine::ForceMode::Impulse);
}
