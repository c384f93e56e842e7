#pragma once
// Position (x, y, depth z), rotation about the depth axis in degrees, and scale, relative to
// the parent object; world values are derived through the parent chain.
#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}

    GameObject& gameObject() const { return m_owner; }
    Transform* parent() const;

    Vec3 localPosition() const { return m_localPosition; }
    void setLocalPosition(Vec3 p) { m_localPosition = p; }
    float localRotation() const { return m_localRotation; }
    void setLocalRotation(float degrees) { m_localRotation = degrees; }
    Vec3 localScale() const { return m_localScale; }
    void setLocalScale(Vec3 s) { m_localScale = s; }

    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;
    void setRotation(float worldDegrees);
    // Product of the scales up the chain (exact while rotations keep axes apart, as in the game).
    Vec3 lossyScale() const;

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Direction only: rotation, no scale, no translation.
    Vec2 transformDirection(Vec2 local) const;
    // The local x and y axes in world space (unit length).
    Vec2 right() const { return transformDirection({1.0f, 0.0f}); }
    Vec2 up() const { return transformDirection({0.0f, 1.0f}); }

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(float degrees) { m_localRotation += degrees; }

private:
    GameObject& m_owner;
    Vec3 m_localPosition;
    float m_localRotation = 0.0f;
    Vec3 m_localScale{1.0f, 1.0f, 1.0f};
};

// Rotates a plane vector counter-clockwise by degrees.
Vec2 rotateDegrees(Vec2 v, float degrees);

}  // namespace engine
