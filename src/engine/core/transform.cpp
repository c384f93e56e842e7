/*
 * Converts between an object's local space and the world by recursing up the parent chain. Only
 * local values are stored; world position, rotation and scale are computed on each call, so moving
 * a parent needs no update of its children. The setters turn a world value into a local one
 * through the current parent.
 */
#include "engine/core/transform.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

Vec2 rotateDegrees(Vec2 v, float degrees) {
    // Most objects are never turned: the same result without a sine and a cosine per point
    // (terrain outlines go through here vertex by vertex).
    if (degrees == 0.0f)
        return v;
    const float r = degrees * kDegToRad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Transform* Transform::parent() const {
    GameObject* p = m_owner.parent();
    return p ? &p->transform() : nullptr;
}

// The order is scale, turn, move, then the parent's own transform. With scale 2, rotation 90 and
// position (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and then (5, 2).
Vec3 Transform::transformPoint(Vec3 local) const {
    const Vec3 scaled{local.x * m_localScale.x, local.y * m_localScale.y, local.z * m_localScale.z};
    const Vec2 turned = rotateDegrees(scaled.xy(), m_localRotation);
    const Vec3 inParent{turned.x + m_localPosition.x, turned.y + m_localPosition.y,
                        scaled.z + m_localPosition.z};
    const Transform* p = parent();
    return p ? p->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse, so the outermost parent comes off first.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* p = parent();
    const Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
    const Vec3 d = inParent - m_localPosition;
    const Vec2 turned = rotateDegrees(d.xy(), -m_localRotation);
    // An axis scaled to zero has lost its coordinate, so 0 is returned for it.
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {safeDiv(turned.x, m_localScale.x), safeDiv(turned.y, m_localScale.y),
            safeDiv(d.z, m_localScale.z)};
}

// Turns only: scale and position are left out, so the length is kept.
Vec2 Transform::transformDirection(Vec2 local) const {
    return rotateDegrees(local, rotation());
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(m_localPosition) : m_localPosition;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    m_localPosition = p ? p->inverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() + m_localRotation : m_localRotation;
}

void Transform::setRotation(float worldDegrees) {
    const Transform* p = parent();
    // World 90 under a parent at 30 stores 60. Angles are not wrapped to one turn.
    m_localRotation = p ? worldDegrees - p->rotation() : worldDegrees;
}

// Multiplies scales axis by axis and ignores rotation, so it is inexact when a turned child sits
// under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p)
        return m_localScale;
    const Vec3 ps = p->lossyScale();
    return {ps.x * m_localScale.x, ps.y * m_localScale.y, ps.z * m_localScale.z};
}

}  // namespace engine
