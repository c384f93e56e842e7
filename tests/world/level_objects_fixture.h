#pragma once
// A headless match scene for level objects: the level item templates, a stand-in for the match
// controller's outgoing calls (it records creations and explosions, makes level objects like
// the real one and can hand explosions to the level objects as the explosion dispatcher does),
// and helpers to place objects and ships and to run physics steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/match_calls.h"
#include "common/script_network_id.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/physics_scene.h"
#include "ships/rocket_ship_factory.h"
#include "ships/script_rocket_ship.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_object_factory.h"
#include "world/script_spawn_point.h"

struct Explosion {
    int localOwnerIndex;
    float x, y, radius;
    bool destroyLand;
    int bulletType;
};

class FakeMatch : public MatchCalls {
public:
    Role role() const override { return m_role; }
    engine::GameObject* SendCreateObject(const NetworkedCreation& c) override {
        created.push_back(c);
        if (c.objectType != scriptNetworkID::TYPE_PHYSICS_OBJECT || !m_templates)
            return nullptr;
        engine::GameObject* o = scriptLevelObjectFactory::ROVOD_CreatePhysicsObject(
            c.subType, c.position, c.scale, c.rotation, c.miscBits, *m_templates);
        if (o)
            if (auto* body = o->getComponent<engine::RigidBody>(); body && !body->isKinematic())
                body->setVelocity(c.velocity.xy());
        return o;
    }
    void SendExplosion(int owner, float x, float y, float radius, bool destroyLand, int type) override {
        explosions.push_back({owner, x, y, radius, destroyLand, type});
        if (!m_dispatch)
            return;
        // What the explosion dispatcher does for level objects on the deciding device.
        const std::vector<scriptEditorPhysicsObject*> objects = scriptEditorPhysicsObject::sm_instances;
        for (scriptEditorPhysicsObject* o : objects)
            o->ROVOD_HandleExplosion("0", x, y, radius, 1.0f);
    }
    std::string MyPlayerID() const override { return "0"; }

    // Only level objects' shots, by the given gun.
    std::vector<NetworkedCreation> shots(int gun) const {
        std::vector<NetworkedCreation> out;
        for (const NetworkedCreation& c : created)
            if (c.objectType == scriptNetworkID::TYPE_BULLET && c.subType == gun)
                out.push_back(c);
        return out;
    }

    Role m_role = Role::Server;
    bool m_dispatch = true;
    scriptLevelItemTemplates* m_templates = nullptr;
    std::vector<NetworkedCreation> created;
    std::vector<Explosion> explosions;
};

class LevelObjectsTest : public ::testing::Test {
protected:
    LevelObjectsTest() {
        scriptEditorController::ResetStatics();
        scriptRocketShip::sm_instances.clear();
        scriptEditorPhysicsObject::sm_instances.clear();
        scriptSpawnPoint::sm_instances.clear();
        scriptSpawnPoint::sm_instancesPlayer.clear();
        scriptSpawnPoint::sm_instancesUFO.clear();
        scriptBase::sm_instances.clear();
        scriptDecoration::sm_instances.clear();
        registerLevelItemTemplates(engine);
        templates = &createLevelItemTemplateSet(engine, false);
        match.m_templates = templates;
        engine.provideService<MatchCalls>(match);
        engine::PhysicsScene::of(engine).world().setGravity({0.0f, 0.0f});
    }
    ~LevelObjectsTest() override { engine.withdrawService<MatchCalls>(match); }

    scriptEditorPhysicsObject& make(int type, engine::Vec3 at, float scale, int bits = 0,
                                    float rotation = 0) {
        engine::GameObject* o =
            scriptLevelObjectFactory::ROVOD_CreatePhysicsObject(type, at, scale, rotation, bits, *templates);
        EXPECT_NE(o, nullptr);
        return *o->getComponent<scriptEditorPhysicsObject>();
    }
    scriptRocketShip& ship(engine::Vec3 at) {
        RocketShipSetup setup;
        setup.position = at;
        setup.ownerID = "0";
        setup.localPlayerIndex = 0;
        return CreateRocketShipObject(engine, setup);
    }
    // Physics steps of 0.02 s.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(0.02f);
    }
    std::vector<scriptEditorPhysicsObject*> objectsOfType(int type) const {
        std::vector<scriptEditorPhysicsObject*> out;
        for (scriptEditorPhysicsObject* o : scriptEditorPhysicsObject::sm_instances)
            if (o->m_type == type && !o->m_dead)
                out.push_back(o);
        return out;
    }

    // Declared before the engine: the engine's objects may still ask for it as they go.
    FakeMatch match;
    engine::Engine engine{7};
    scriptLevelItemTemplates* templates = nullptr;
};
