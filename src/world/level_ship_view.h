#pragma once
// What level objects and bases read of the ships: the ship list and the ships' public state,
// in one place, so the level depends on as little of the ships as it can.
#include "common/identifiers/weapons.h"
#include "engine/core/game_object.h"
#include "engine/physics_scene/rigid_body.h"
#include "ships/script_rocket_ship.h"

namespace level_ships {

// The live ship on this object, or null.
inline scriptRocketShip* Find(const engine::GameObject* object) {
    if (!object)
        return nullptr;
    for (scriptRocketShip* ship : scriptRocketShip::sm_instances)
        if (ship && ship->isAlive() && &ship->gameObject() == object)
            return ship;
    return nullptr;
}

// Warping ships are out of reach for enemies.
inline bool IsWarping(const scriptRocketShip& ship) {
    return ship.m_specialActivated[0] == GunIds::GUN_WARP || ship.m_specialActivated[1] == GunIds::GUN_WARP;
}

inline engine::RigidBody* Body(const scriptRocketShip& ship) {
    return ship.gameObject().getComponent<engine::RigidBody>();
}

inline engine::Vec2 Velocity(const scriptRocketShip& ship) {
    const engine::RigidBody* body = Body(ship);
    return body ? body->velocity() : engine::Vec2{};
}

}  // namespace level_ships
