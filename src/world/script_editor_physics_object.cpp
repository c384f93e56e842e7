#include "world/script_editor_physics_object.h"

#include "engine/core/math.h"
#include "engine/core/transform.h"

std::string scriptEditorPhysicsObject::GetTypeString() const {
    return isValidType(m_type) ? std::string(TYPE_STRINGS[static_cast<size_t>(m_type)]) : std::string();
}

void scriptEditorPhysicsObject::SetScale(float s) {
    const size_t t = row();
    const float mod = SCALE_MODIFIER[t];
    const float lo = SCALE_MIN[t] / mod;
    s = s == s ? engine::clamp(s, lo, SCALE_MAX[t] / mod) : lo;
    m_scale = s;
    const float size = mod * s;
    float z = size;
    if (m_type == TYPE_GRAVITY_FIELD)
        z = transform().localScale().z;
    else if (m_type == TYPE_STAR)
        z = 1.0f;
    transform().setLocalScale({size, size, z});
    Configure();
}

void scriptEditorPhysicsObject::Configure() {
    const size_t t = row();
    const float k = (m_scale * 0.1f) * (m_scale * 0.1f) * (m_scale * 0.1f);
    m_health = k * BASE_HEALTH[t] * 0.01f;
    m_mass = k * BASE_MASS[t] * 0.1f;
}

void scriptEditorPhysicsObject::SetRotation(float degrees) {
    transform().setRotation(degrees);
}

float scriptEditorPhysicsObject::CheckAngle(float degrees) const {
    return CAN_ROTATE[row()] ? degrees : 0.0f;
}

void scriptEditorPhysicsObject::PrepareForSave() {
    const size_t t = row();
    if (!CAN_GRAVITY_AFFECT[t])
        m_useGravity = false;
    if (m_isStatic && !CAN_BE_STATIC[t])
        m_isStatic = false;
    if (m_isStatic) {
        if (!CAN_ROTATE[t])
            SetRotation(0.0f);
    } else if (!CAN_BE_NON_STATIC[t]) {
        m_isStatic = true;
        if (!CAN_ROTATE[t])
            SetRotation(0.0f);
    }
}

void scriptEditorPhysicsObject::ROVOD_HandleExplosion(const std::string&, float, float, float, float) {}

void scriptEditorPhysicsObject::ROVOD_HandleImpulse(const std::string&, float, float, float, float) {}
