/*
 * Keeps a level object's type, size, health and mass consistent with the per-type tables, and
 * applies explosions to it. SetScale leads into Configure, which derives health and mass from the
 * new scale, so a change of type needs SetScale afterwards for the new row to take effect.
 * Explosions lower the health in one method and push the body in another.
 */
#include "world/script_editor_physics_object.h"

#include <vector>

#include "common/match_calls.h"
#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"

std::string scriptEditorPhysicsObject::GetTypeString() const {
    return isValidType(m_type) ? std::string(TYPE_STRINGS[static_cast<size_t>(m_type)]) : std::string();
}

void scriptEditorPhysicsObject::SetScale(float s) {
    const size_t t = row();
    const float mod = SCALE_MODIFIER[t];
    // The table limits apply to the final size, while m_scale is the value before the modifier.
    // Limits of 90 and 1200 with a modifier of 3 allow scales from 30 to 400.
    const float lo = SCALE_MIN[t] / mod;
    s = s == s ? engine::clamp(s, lo, SCALE_MAX[t] / mod) : lo;
    m_scale = s;
    const float size = mod * s;
    // A gravity field keeps the z scale it has and a star stays at 1; other types grow evenly on
    // all axes.
    float z = size;
    if (m_type == TYPE_GRAVITY_FIELD)
        z = transform().localScale().z;
    else if (m_type == TYPE_STAR)
        z = 1.0f;
    transform().setLocalScale({size, size, z});
    // Shapes are made from the scale they were built with.
    std::vector<engine::Collider*> colliders;
    gameObject().getComponentsInChildren(colliders, true);
    for (engine::Collider* c : colliders)
        c->rebuild();
    Configure();
}

void scriptEditorPhysicsObject::Configure() {
    const size_t t = row();
    // Health and mass grow with volume, the cube of a tenth of the scale. Scale 30 gives 27, so a
    // breakable rock with base health 20 and base mass 2 gets 5.4 of each. Health is overwritten,
    // so rescaling also wipes out damage taken.
    const float k = (m_scale * 0.1f) * (m_scale * 0.1f) * (m_scale * 0.1f);
    m_health = k * BASE_HEALTH[t] * 0.01f;
    m_mass = k * BASE_MASS[t] * 0.1f;
    // A negative base mass gives a negative result, which is never passed to the body.
    if (m_mass > 0.0f)
        if (engine::RigidBody* body = Body())
            body->setMass(m_mass);
}

void scriptEditorPhysicsObject::SetRotation(float degrees) {
    transform().setRotation(degrees);
}

void scriptEditorPhysicsObject::Rotate(float degrees) {
    transform().rotate(degrees);
}

float scriptEditorPhysicsObject::CheckAngle(float degrees) const {
    return CAN_ROTATE[row()] ? degrees : 0.0f;
}

void scriptEditorPhysicsObject::ChangeType(int direction) {
    if (direction == 0)
        return;
    // Only the sign of the direction counts; a larger value still moves to the next available
    // type.
    const int step = direction > 0 ? 1 : -1;
    int type = row();
    // At most one full turn: some type is always available.
    for (int tries = 0; tries < TYPES_MAX; ++tries) {
        // Going up from type 1 passes over 2 to 5, which are not available, and stops at 6.
        type += step;
        if (type < 0)
            type = TYPES_MAX - 1;
        else if (type >= TYPES_MAX)
            type = 0;
        if (IS_AVAILABLE[static_cast<size_t>(type)])
            break;
    }
    m_type = type;
}

void scriptEditorPhysicsObject::PrepareForSave() {
    const size_t t = row();
    if (!CAN_GRAVITY_AFFECT[t])
        m_useGravity = false;
    // Each type allows at least one of static and non-static, so clearing the flag here is not
    // undone by the branch below.
    if (m_isStatic && !CAN_BE_STATIC[t])
        m_isStatic = false;
    if (m_isStatic) {
        if (!CAN_ROTATE[t])
            SetRotation(0.0f);
    } else if (!CAN_BE_NON_STATIC[t]) {
        // A type that must be static is made so first, then set upright if it cannot rotate, just
        // like one that was already static.
        m_isStatic = true;
        if (!CAN_ROTATE[t])
            SetRotation(0.0f);
    }
}

void scriptEditorPhysicsObject::ROVOD_HandleExplosion(const std::string&, float x, float y, float radius,
                                                      float damageMultiplier) {
    if (m_dead || m_inEditor)
        return;
    float damage = 0.0f;
    // Health may fall below zero here; this method only subtracts and does not end the object.
    if (scriptMisc::ROVOD_CalculateExplosionDamage(x, y, radius, &gameObject(), damage))
        m_health -= damage * damageMultiplier;
}

void scriptEditorPhysicsObject::ROVOD_HandleImpulse(const std::string&, float x, float y, float radius,
                                                    float impulseMultiplier) {
    if (m_dead || m_inEditor)
        return;
    const bool turret = m_type == TYPE_TURRET_GUN || m_type == TYPE_TURRET_ROCKET;
    // Turrets take a quarter of the push.
    const float m = turret ? impulseMultiplier * 0.25f : impulseMultiplier;
    const engine::RigidBody* body = Body();
    const float mass = body ? body->mass() : 1.0f;
    // The strength grows with mass and radius: mass 5.4, multiplier 2 and radius 100 give 1080, or
    // 270 for a turret.
    scriptMisc::ROVOD_AddExplosionForce(&gameObject(), mass * m * radius, {x, y, 0.0f}, radius);
}

bool scriptEditorPhysicsObject::Decides() const {
    return MatchCalls::DecidesLevelObjects(engine().service<MatchCalls>());
}

engine::GameObject* scriptEditorPhysicsObject::Head() const {
    // The result can be null even with sub-pieces listed, when the first reference is empty.
    return m_subPieces.empty() ? nullptr : m_subPieces.front().get();
}

engine::RigidBody* scriptEditorPhysicsObject::Body() const {
    return gameObject().getComponent<engine::RigidBody>();
}

engine::Vec2 scriptEditorPhysicsObject::Velocity() const {
    const engine::RigidBody* body = Body();
    return body ? body->velocity() : engine::Vec2{};
}
