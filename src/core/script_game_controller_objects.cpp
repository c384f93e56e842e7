// Replicated creation of ships, projectiles and level objects, and the explosion report.
#include <cmath>
#include <string_view>
#include <vector>

#include "ai/script_navigation_engine.h"
#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "core/match_recorder.h"
#include "core/rpc_args.h"
#include "core/script_game_controller.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"
#include "ships/script_rocket_ship.h"
#include "weapons/bullet_tables.h"
#include "weapons/bullet_templates.h"
#include "weapons/explosion_effect.h"
#include "weapons/script_bullet.h"
#include "weapons/weapon_sounds.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_object_factory.h"

using rpc_args::arg;
using rpc_args::dropMalformed;

MatchCalls::Role scriptGameController::role() const {
    if (sm_playback)
        return Role::Playback;
    if (isServer())
        return Role::Server;
    if (isClient())
        return Role::Client;
    return Role::None;
}

engine::GameObject* scriptGameController::SendCreateObject(const NetworkedCreation& creation) {
    NetworkedCreation c = creation;
    if (c.playerID.empty())
        c.playerID = myPlayerId();
    engine::NetworkViewId viewID;
    // Without a session no identifier is allocated and the view keeps its own.
    if (engine::Network* n = net(); c.allocateViewID && n)
        viewID = n->allocateViewId();
    if (engine::NetworkView* v = view())
        v->rpc("RPCCreateObject", engine::RpcMode::Others, int32_t{c.objectType}, int32_t{c.subType},
               c.position, c.scale, c.rotation, c.velocity, int32_t{c.miscBits}, viewID, c.playerID,
               int32_t{c.localID});
    if (!m_levelItemTemplates)
        return nullptr;
    return ROVOD_AddNewObjectFromNetwork(c, viewID, *m_levelItemTemplates);
}

void scriptGameController::RPCCreateObject(const engine::NetArgs& a) {
    const auto* type = arg<int32_t>(a, 0);
    const auto* subType = arg<int32_t>(a, 1);
    const auto* position = arg<engine::Vec3>(a, 2);
    const auto* scale = arg<float>(a, 3);
    const auto* rotation = arg<float>(a, 4);
    const auto* velocity = arg<engine::Vec3>(a, 5);
    const auto* miscBits = arg<int32_t>(a, 6);
    const auto* viewID = arg<engine::NetworkViewId>(a, 7);
    const auto* playerID = arg<std::string>(a, 8);
    const auto* localID = arg<int32_t>(a, 9);
    if (!type || !subType || !position || !scale || !rotation || !velocity || !miscBits || !viewID ||
        !playerID || !localID)
        return dropMalformed("RPCCreateObject");
    if (!engine::isFinite(*position) || !engine::isFinite(*velocity) || !std::isfinite(*scale) ||
        !std::isfinite(*rotation))
        return dropMalformed("RPCCreateObject");
    if (!m_levelItemTemplates)
        return;
    NetworkedCreation c;
    c.objectType = *type;
    c.subType = *subType;
    c.position = *position;
    c.scale = *scale;
    c.rotation = *rotation;
    c.velocity = *velocity;
    c.miscBits = *miscBits;
    c.playerID = *playerID;
    c.localID = *localID;
    ROVOD_AddNewObjectFromNetwork(c, *viewID, *m_levelItemTemplates);
}

engine::GameObject* scriptGameController::ROVOD_AddNewObjectFromNetwork(const NetworkedCreation& c,
                                                                        engine::NetworkViewId viewID,
                                                                        scriptLevelItemTemplates& templates) {
    engine::GameObject* object = nullptr;
    switch (c.objectType) {
        case scriptNetworkID::TYPE_PHYSICS_OBJECT:
            object = scriptLevelObjectFactory::ROVOD_CreatePhysicsObject(c.subType, c.position, c.scale,
                                                                         c.rotation, c.miscBits, templates);
            break;
        case scriptNetworkID::TYPE_BULLET:
            // Projectiles are made from the gun's template; see the bullet creation below.
            object = CreateBulletObject(c);
            break;
        case scriptNetworkID::TYPE_ROCKETSHIP:
            object = CreateRocketShipCopy(c);
            break;
        default:
            return nullptr;
    }
    if (!object)
        return nullptr;
    if (engine::NetworkView* v = object->getComponent<engine::NetworkView>()) {
        if (viewID.isValid())
            v->setViewId(viewID);
        else
            scriptMisc::DebugLog("ROVOD_AddNewObjectFromNetwork: a view without an identifier");
    } else if (viewID.isValid()) {
        scriptMisc::DebugLog("ROVOD_AddNewObjectFromNetwork: an identifier for an object without a view");
    }
    object->addComponent<scriptNetworkID>(c.playerID, c.localID);
    if (engine::RigidBody* body = object->getComponent<engine::RigidBody>())
        if (!body->isKinematic())
            body->setVelocity({c.velocity.x, c.velocity.y});
    return object;
}

engine::GameObject* scriptGameController::CreateBulletObject(const NetworkedCreation& c) {
    const std::string_view name = BulletTemplates::TemplateName(c.subType);
    if (name.empty() || sm_disabled)
        return nullptr;
    engine::GameObject* object = engine().instantiate(name, c.position, c.rotation);
    if (!object)
        return nullptr;
    WeaponSounds::PlayFiring(c.subType, *object);
    if (c.scale > 0.0f && c.scale != 1.0f)
        object->transform().setLocalScale({c.scale, c.scale, c.scale});
    if (scriptBullet* bullet = object->getComponent<scriptBullet>()) {
        // A shot from a fast ship must not be slowed below the speed it left with.
        const float launched = 1.1f * c.velocity.xy().magnitude();
        if (launched > bullet->m_maxSpeed) {
            bullet->m_maxSpeed = launched;
            bullet->m_runningMaxSpeed = launched;
        }
        bullet->m_refreshNavigation = [](float x, float y, float radius) {
            if (scriptNavigationEngine* navigation = scriptNavigationEngine::sm_this)
                navigation->UpdateMap_ROVOD(x, y, radius);
        };
    }
    return object;
}

void scriptGameController::SendExplosion(int localOwnerIndex, float x, float y, float radius,
                                         bool destroyLand, int bulletType) {
    // Nothing explodes once the match has stopped (the scene is being left); in a recorded
    // match only what the recording holds explodes.
    if (sm_disabled || sm_playback)
        return;
    const std::string me = myPlayerId();
    engine::NetworkView* v = view();
    // Without a session the call cannot travel, but this device still explodes.
    if (!v || !v->rpc("RPCHandleExplosion", engine::RpcMode::All, me, int32_t{localOwnerIndex}, x, y, radius,
                      destroyLand, int32_t{bulletType})) {
        ROVOD_HandleExplosion(me, localOwnerIndex, x, y, radius, destroyLand, bulletType);
        return;
    }
    // A client's own call runs when the server passes it back in the one order every device
    // cuts the terrain in; its pilot sees the blast now all the same.
    if (isClient() && net()->serverOrdersCalls()) {
        ExplosionEffect::Spawn(engine(), {x, y, 0.0f}, radius, BulletTables::IsImpulseOnly(bulletType));
        WeaponSounds::PlayExplosion(bulletType, BulletTables::DamageMultiplier(bulletType), radius, x, y);
    }
}

void scriptGameController::ROVOD_HandleExplosion(const std::string& senderID, int localOwnerIndex, float pX,
                                                 float pY, float radius, bool destroyLand, int bulletType) {
    ROVOD_HandleExplosion(senderID, localOwnerIndex, pX, pY, radius, destroyLand, bulletType, true);
}

void scriptGameController::ROVOD_HandleExplosion(const std::string& senderID, int localOwnerIndex, float pX,
                                                 float pY, float radius, bool destroyLand, int bulletType,
                                                 bool showBlast) {
    // An explosion belongs to a running level. One that the server passed on after the level's
    // end reaches every device after that end, so none of them cuts it: all keep one terrain.
    if (!(radius > 0.0f) || !m_gameIsOn || sm_disabled)
        return;
    if (MatchRecorder* r = recorder())
        r->Explosion(senderID, localOwnerIndex, pX, pY, radius, destroyLand, bulletType);
    const float m = BulletTables::DamageMultiplier(bulletType);
    const bool impulseOnly = BulletTables::IsImpulseOnly(bulletType);
    const bool pushes = BulletTables::GeneratesImpulse(bulletType);
    // Level objects are decided by the server (or by this device when no network game runs).
    const bool levelObjects = DecidesLevelObjects(this);
    if (showBlast) {
        ExplosionEffect::Spawn(engine(), {pX, pY, 0.0f}, radius, impulseOnly);
        WeaponSounds::PlayExplosion(bulletType, m, radius, pX, pY);
    }
    const bool cuts = destroyLand && !impulseOnly;
    if (cuts)
        ++m_terrainCuts;

    engine::PhysicsScene& physics = engine::PhysicsScene::of(engine());
    // The handlers below may destroy objects and start new queries, so the hits are copied.
    static thread_local std::vector<engine::OverlapHit> found;
    found.clear();
    engine::QueryFilter filter;
    filter.includeTriggers = true;
    physics.world().overlapCircle({pX, pY}, radius, found, filter);
    std::vector<engine::OverlapHit> hits(found.begin(), found.end());
    m_landsHit.clear();
    for (const engine::OverlapHit& hit : hits) {
        engine::Collider* collider = physics.collider(hit.collider);
        if (!collider || !collider->gameObject().isAlive())
            continue;
        engine::GameObject* object = &collider->gameObject();
        // A stand-in collider passes the explosion on to the object it belongs to.
        if (object->compareTag(SceneTags::TAG_COLLISION_TRANSMITTER) && object->parent())
            object = object->parent();
        const std::string& tag = object->tag();
        if (tag == SceneTags::TAG_PLAYER) {
            scriptRocketShip* ship = object->getComponent<scriptRocketShip>();
            if (!ship || ship->ROVOD_IsSpecialWeaponActivated(GUN_WARP) >= 0)
                continue;
            if (impulseOnly) {
                ship->ROVOD_HandleImpulse(senderID, localOwnerIndex, pX, pY, radius, 20.0f);
            } else {
                ship->ROVOD_HandleExplosion(senderID, localOwnerIndex, pX, pY, radius, m, bulletType);
                if (pushes)
                    ship->ROVOD_HandleImpulse(senderID, localOwnerIndex, pX, pY, radius, 10.0f);
            }
        } else if (tag == SceneTags::TAG_BULLET) {
            if (!impulseOnly || sm_disabled)
                continue;
            if (scriptBullet* bullet = object->getComponent<scriptBullet>())
                bullet->ROVOD_HandleImpulse(senderID, localOwnerIndex, pX, pY, radius, 15.0f);
        } else if (tag == SceneTags::TAG_PHYSICS_OBJECT) {
            if (!levelObjects || sm_disabled)
                continue;
            scriptEditorPhysicsObject* physicsObject = object->getComponent<scriptEditorPhysicsObject>();
            if (!physicsObject)
                continue;
            if (impulseOnly) {
                physicsObject->ROVOD_HandleImpulse(senderID, pX, pY, radius, 20.0f);
            } else {
                physicsObject->ROVOD_HandleExplosion(senderID, pX, pY, radius, m);
                if (pushes)
                    physicsObject->ROVOD_HandleImpulse(senderID, pX, pY, radius, 10.0f);
            }
        } else if (tag == SceneTags::TAG_LAND && cuts) {
            if (scriptLand* land = object->getComponent<scriptLand>();
                land && land->ROVOD_HandleExplosion(pX, pY, radius))
                m_landsHit.push_back(land);
        }
    }
    if (m_landsHit.empty())
        return;
    // Cut at once rather than in the pieces' next frame: the terrain is then always the result of
    // every explosion this device has taken, in their order, which is what devices compare.
    for (scriptLand* land : m_landsHit)
        land->ApplyPendingCuts();
    m_landsHit.clear();
    // The pilots' navigation sees the new hole.
    if (scriptNavigationEngine* navigation = scriptNavigationEngine::sm_this)
        navigation->UpdateMap_ROVOD(pX, pY, radius);
}

void scriptGameController::registerObjectCalls() {
    registerRpc("RPCCreateObject",
                [this](const engine::NetArgs& a, const engine::RpcInfo&) { RPCCreateObject(a); });
    registerRpc("RPCHandleExplosion", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* sender = arg<std::string>(a, 0);
        const auto* owner = arg<int32_t>(a, 1);
        const auto* x = arg<float>(a, 2);
        const auto* y = arg<float>(a, 3);
        const auto* radius = arg<float>(a, 4);
        const auto* destroyLand = arg<bool>(a, 5);
        const auto* bulletType = arg<int32_t>(a, 6);
        if (!sender || !owner || !x || !y || !radius || !destroyLand || !bulletType)
            return dropMalformed("RPCHandleExplosion");
        if (!std::isfinite(*x) || !std::isfinite(*y) || !std::isfinite(*radius))
            return dropMalformed("RPCHandleExplosion");
        // A device reports only the explosions of its own ships and projectiles.
        if (!rpc_args::claimedSenderIsReal(*sender, info))
            return scriptMisc::DebugLog(
                "scriptGameController: RPCHandleExplosion for another device dropped");
        // A client's own explosion back from the server: its blast was shown when it was sent.
        const engine::Network* n = net();
        const bool ownEcho = n && n->isClient() && info.sender == n->player();
        ROVOD_HandleExplosion(*sender, *owner, *x, *y, *radius, *destroyLand, *bulletType, !ownEcho);
    });
}
