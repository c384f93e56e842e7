#pragma once
// Colliders: a circle ("sphere") or a polygon outline, in the object's own units (scaled by
// its transform). A collider joins the rigid body on its object or the nearest parent; without
// one it gets a static body of its own that follows its object when game code moves it.
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_types.h"
#include "engine/physics_scene/rigid_body.h"

namespace engine {

class PhysicsScene;
class PhysicsWorld;

class Collider : public Component {
public:
    ColliderId id() const { return m_id; }
    bool hasShape() const { return !m_id.isNull(); }
    RigidBody* attachedRigidBody() const { return m_rigidBody.get(); }
    BodyId bodyId() const;
    int layer() const;
    void setLayer(int layer);
    bool isTrigger() const;
    void setTrigger(bool trigger);
    // Makes the shape again from the object's current transform (after a change of scale or
    // of the outline).
    void rebuild();

    void pullTransform();  // for the physics scene: follow an object moved by game code

protected:
    explicit Collider(const ColliderCommon& common) : m_common(common) {}
    // The body-frame shape for this collider's object; `toBody` maps object-local points into
    // the body's frame (world units).
    virtual ColliderId createShape(PhysicsWorld& world, BodyId body) = 0;
    // Changes the existing shape in place to the current one; false when it must be made again.
    virtual bool reshape(PhysicsWorld&) { return false; }
    Vec2 toBodyFrame(Vec2 objectLocal) const;
    float scaleX() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    ColliderCommon m_common;

private:
    PhysicsWorld* world() const;
    void destroyShape();
    PhysicsScene* m_scene = nullptr;
    Ref<RigidBody> m_rigidBody;
    BodyId m_ownBody;  // when there is no rigid body
    ColliderId m_id;
    Vec3 m_writtenPosition;
    float m_writtenRotation = 0.0f;
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(const CircleDef& def = {}) : Collider(def), m_def(def) {}
    float radius() const { return m_def.radius; }
    // Radius in world units: the radius times the object's scale in x.
    float worldRadius() const { return m_def.radius * scaleX(); }
    void setRadius(float r) {
        m_def.radius = r;
        rebuild();
    }

protected:
    ColliderId createShape(PhysicsWorld& world, BodyId body) override;

private:
    CircleDef m_def;
};

class PolygonCollider : public Collider {
public:
    explicit PolygonCollider(const PolygonDef& def = {}) : Collider(def), m_def(def) {}
    const std::vector<Vec2>& outline() const { return m_def.outline; }
    void setOutline(std::vector<Vec2> outline, std::vector<std::vector<Vec2>> holes = {}) {
        m_def.outline = std::move(outline);
        m_def.holes = std::move(holes);
        rebuild();
    }

protected:
    ColliderId createShape(PhysicsWorld& world, BodyId body) override;
    // Keeps the solver pieces the new outline leaves alone, so a cut costs what it touched.
    bool reshape(PhysicsWorld& world) override;

private:
    PolygonDef bodyFrameDef() const;
    PolygonDef m_def;
};

}  // namespace engine
