#pragma once
// A rigid body for a scene object. Its pose drives the object's transform after each physics
// step; moving the transform from game code moves (teleports) the body before the next step.
#include "engine/core/component.h"
#include "engine/physics/physics_types.h"

namespace engine {

class PhysicsScene;
class PhysicsWorld;

class RigidBody : public Component {
public:
    explicit RigidBody(const BodyDef& def = {}) : m_def(def) {}

    BodyId id() const { return m_id; }
    bool hasBody() const { return !m_id.isNull(); }
    // Makes the body now if it is not made yet (colliders made before the body's awake).
    BodyId ensureBody();

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    float mass() const;
    void setMass(float mass);
    bool useGravity() const;
    void setUseGravity(bool use);
    bool isKinematic() const;
    void setKinematic(bool kinematic);
    void setLinearDrag(float drag);
    void setContinuousCollision(bool on);
    void addForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    Vec2 position() const;
    // Moves body and object together.
    void setPosition(Vec2 p);

    // The physics scene's view of the last pose it wrote to the object.
    void pullTransform();
    void pushPoseToTransform();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    PhysicsWorld* world() const;
    BodyDef m_def;
    BodyId m_id;
    PhysicsScene* m_scene = nullptr;
    Vec2 m_writtenPosition;
    float m_writtenRotation = 0.0f;
};

}  // namespace engine
