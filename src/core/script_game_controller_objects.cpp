// Replicated creation of ships, projectiles and level objects, and the explosion report.
#include <cmath>

#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "core/rpc_args.h"
#include "core/script_game_controller.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "engine/physics_scene/rigid_body.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_object_factory.h"

using rpc_args::arg;
using rpc_args::dropMalformed;

MatchCalls::Role scriptGameController::role() const {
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

engine::GameObject* scriptGameController::CreateBulletObject(const NetworkedCreation&) {
    // Projectiles arrive with the guns.
    return nullptr;
}

engine::GameObject* scriptGameController::CreateRocketShipCopy(const NetworkedCreation&) {
    // Ships are made by their own device's slots until they travel over the network.
    return nullptr;
}

void scriptGameController::SendExplosion(int localOwnerIndex, float x, float y, float radius,
                                         bool destroyLand, int bulletType) {
    const std::string me = myPlayerId();
    engine::NetworkView* v = view();
    // Without a session the call cannot travel, but this device still explodes.
    if (!v || !v->rpc("RPCHandleExplosion", engine::RpcMode::All, me, int32_t{localOwnerIndex}, x, y, radius,
                      destroyLand, int32_t{bulletType}))
        ROVOD_HandleExplosion(me, localOwnerIndex, x, y, radius, destroyLand, bulletType);
}

void scriptGameController::ROVOD_HandleExplosion(const std::string&, int, float, float, float, bool, int) {
    // Ships, projectiles, level objects and terrain take explosions with the weapons.
}

void scriptGameController::registerObjectCalls() {
    registerRpc("RPCCreateObject",
                [this](const engine::NetArgs& a, const engine::RpcInfo&) { RPCCreateObject(a); });
    registerRpc("RPCHandleExplosion", [this](const engine::NetArgs& a, const engine::RpcInfo&) {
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
        ROVOD_HandleExplosion(*sender, *owner, *x, *y, *radius, *destroyLand, *bulletType);
    });
}
