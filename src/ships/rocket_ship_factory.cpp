/*
 * Assembles a ship object from a setup record: tag and layer, physics body, round collider, ship
 * component and visible parts. The order counts, as the look is built from the type and size held
 * by the ship component, which must be typed and initialised first. The flame and both particle
 * systems are then handed to that component.
 */
#include "ships/rocket_ship_factory.h"

#include "common/identifiers/scene_tags.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"
#include "ships/rocket_ship_look.h"
#include "ships/script_rocket_ship.h"

namespace {
// Guns stay locked for a moment after the ship appears.
constexpr float kGunsLockedAtStartS = 0.5f;
constexpr float kLinearDrag = 0.1f;
}  // namespace

scriptRocketShip& CreateRocketShipObject(engine::Engine& e, const RocketShipSetup& setup) {
    engine::GameObject& object = e.createObject("RocketShip");
    object.setTag(std::string(SceneTags::TAG_PLAYER));
    object.setLayer(scriptRocketShip::LAYER_SHIP);
    object.transform().setPosition(setup.position);

    engine::BodyDef body;
    // The body lives in the plane and takes only x and y; the depth stays on the transform.
    body.position = {setup.position.x, setup.position.y};
    body.fixedRotation = true;  // the pilot turns the ship, collisions do not
    // A resting ship stays in the simulation instead of being put to sleep.
    body.allowSleep = false;
    body.linearDrag = kLinearDrag;
    object.addComponent<engine::RigidBody>(body);

    engine::CircleDef circle;
    circle.layer = scriptRocketShip::LAYER_SHIP;
    circle.radius = scriptRocketShip::COLLIDER_RADIUS;
    circle.material.friction = 0.3f;
    circle.material.bounciness = 0.2f;
    object.addComponent<engine::SphereCollider>(circle);

    auto& ship = object.addComponent<scriptRocketShip>();
    ship.m_ownPlayerID = setup.ownerID;
    ship.m_localPlayerIndex = setup.localPlayerIndex;
    ship.m_isMine = setup.isMine;
    ship.m_gravity = setup.gravity;
    ship.m_gunsLockedTimer = kGunsLockedAtStartS;
    ship.ROVOD_SetType(setup.type);
    ship.ROVOD_Initialize();
    ship.m_flame = RocketShipLook::Build(e, object, ship.m_type, ship.m_size, setup.color);
    // Both exhausts, with and without fuel, are made up front and start silent.
    ship.m_thrustParticles = &RocketShipLook::BuildThrustParticles(e, object, ship.m_size, false);
    ship.m_thrustParticlesNoFuel = &RocketShipLook::BuildThrustParticles(e, object, ship.m_size, true);
    return ship;
}
