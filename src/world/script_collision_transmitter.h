#pragma once
// On a child collider of a level object (a turret's head): its contacts count as the parent's.
// The editor's picking and the explosion dispatcher also read m_parent.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/physics_scene/collision.h"

class scriptEditorPhysicsObject;

class scriptCollisionTransmitter : public engine::Component, public engine::CollisionListener {
public:
    engine::Ref<scriptEditorPhysicsObject> m_parent;
    // Leave the parent at start (the collider then moves on its own).
    bool m_detachFromParent = false;

    // The level object a hit on this object stands for: its parent's for a transmitter, the
    // object's own otherwise; null for anything else.
    static scriptEditorPhysicsObject* LevelObjectOf(engine::GameObject* object);

    void onCollisionEnter(const engine::Collision& c) override { pass(c); }
    void onTriggerEnter(const engine::Collision& c) override { pass(c); }
    void onTriggerStay(const engine::Collision& c) override { pass(c); }

protected:
    void awake() override;
    void start() override;

private:
    void pass(const engine::Collision& c);
};
