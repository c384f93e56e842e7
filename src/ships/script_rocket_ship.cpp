/*
 * Runs one ship's flight, damage and death in steps. Between steps, contact and hit handlers
 * change the health and leave marks such as m_collided, m_insideLand and the last attacker.
 * ROVOD_Step then uses them in a fixed order: timers, collision effects, landing, gun cooling,
 * sound and particles, death, water and finally the check for ending inside land. Contacts, blasts
 * and zaps hurt the ship on its owner (m_isMine) alone, which also announces deaths and ended
 * specials through m_hooks. Ending a special takes two stages: a notice goes out through the hook,
 * and ROVOD_DeactivateSpecialWeapon clears the slot.
 */
#include "ships/script_rocket_ship.h"

#include <algorithm>
#include <cmath>

#include "common/identifiers/bullet_types.h"
#include "common/identifiers/land_types.h"
#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "presentation/script_sfx_manager.h"
#include "screens/play_type_selection_state.h"
#include "world/script_collision_transmitter.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"

namespace {

float length(engine::Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Moves angle toward target by at most step degrees, on the short way round, without overshooting.
float turnToward(float angle, float target, float step) {
    // The difference is folded into -180..180 so the turn takes the short side. From 350 to 0 it
    // is -350, which becomes +10, so the angle rises instead of swinging back through 180.
    float diff = std::fmod(target - angle, 360.0f);
    if (diff > 180.0f)
        diff -= 360.0f;
    if (diff < -180.0f)
        diff += 360.0f;
    // Landing exactly on the target when it is within one step stops the angle from swinging back
    // and forth around it.
    if (std::fabs(diff) <= step)
        return target;
    return angle + (diff > 0.0f ? step : -step);
}

}  // namespace

// ---------------------------------------------------------------- type and configuration

void scriptRocketShip::ROVOD_SetType(int type) {
    // An unknown type becomes the medium ship. Health and fuel keep their current values here;
    // ROVOD_Initialize is what fills them to the new maxima.
    m_type = isValidType(type) ? type : TYPE_B;
    ROVOD_Configure();
}

// Wraps at both ends: one step below TYPE_A gives TYPE_C and one above TYPE_C gives TYPE_A.
// Returns the type now in use.
int scriptRocketShip::ROVOD_ChangeType(int direction) {
    // The in-match change cycles through the first three types only.
    int next = m_type + direction;
    if (next < TYPE_A)
        next = TYPE_C;
    if (next > TYPE_C)
        next = TYPE_A;
    ROVOD_SetType(next);
    return m_type;
}

// Derives the flight values from the type's percentages, each times a base value and 0.01. The
// medium ship gets 100 health, 270 * 30 * 0.01 = 81 fuel, thrust power 11 and mass 6. Calling it
// again is harmless to the results, as they are computed from the tables and not from the old
// values.
void scriptRocketShip::ROVOD_Configure() {
    const size_t t = Index(m_type);
    // Once the region check has said yes it is not asked again; while it says no, the next
    // configuration asks anew.
    if (!m_chineseRegion)
        m_chineseRegion = scriptMisc::ROVOD_IsChineseRegion(engine());
    m_healthMax = static_cast<float>(MODIFIER_HEALTH_MAX[t]) * 100.0f * 0.01f;
    if (m_chineseRegion)
        m_healthMax *= 0.75f;
    m_fuelMax = static_cast<float>(MODIFIER_FUEL_MAX[t]) * 30.0f * 0.01f;
    m_size = static_cast<float>(MODIFIER_SIZE[t]) * 0.01f;
    m_thrustPower = static_cast<float>(MODIFIER_THRUST_POWER[t]) * 10.0f * 0.01f;
    m_turnSpeed = static_cast<float>(MODIFIER_TURN_SPEED[t]) * 3.0f * 0.01f;
    m_explosionRadius = static_cast<float>(MODIFIER_SIZE[t]) * 60.0f * 0.01f;
    // Sets the limit at once, without the easing that ROVOD_Step applies to later changes.
    m_speedMax = ROVOD_GetConfiguredSpeedMax();
    m_mass = static_cast<float>(MODIFIER_SIZE[t]) * 6.0f * 0.01f;
    // Body and collider may be absent; the ship's own fields are set either way.
    if (engine::RigidBody* body = Body())
        body->setMass(m_mass);
    if (auto* collider = gameObject().getComponent<engine::SphereCollider>())
        collider->setRadius(COLLIDER_RADIUS * m_size);
}

// Run by start() or by the first step, whichever comes first. m_initialized keeps the other from
// refilling a ship that is already in use.
void scriptRocketShip::ROVOD_Initialize() {
    ROVOD_Configure();
    m_health = m_healthMax;
    m_fuel = m_fuelMax;
    m_initialized = true;
}

// The limit that the ship should have right now; m_speedMax trails behind it. For the medium ship
// it is 170 * 500 * 0.01 = 850, and the megathrust and water factors multiply together when both
// apply. It reads m_insideLand, so it has to be asked before runWater clears that mark.
float scriptRocketShip::ROVOD_GetConfiguredSpeedMax() const {
    float speed = static_cast<float>(MODIFIER_SPEED_MAX[Index(m_type)]) * 500.0f * 0.01f;
    if (hasSpecial(GunIds::GUN_MEGATHRUST))
        speed *= MEGATHRUST_SPEED_MULTIPLIER;
    if (m_insideLand == LandTypeIds::TYPE_WATER)
        speed *= SPEED_IN_WATER_MULTIPLIER;
    return speed;
}

void scriptRocketShip::ROVOD_GetTypeStrings(std::string& title, std::string& description) const {
    title = std::string(TYPE_STRING_TITLE[Index(m_type)]);
    description = std::string(TYPE_STRING_DESCRIPTION[Index(m_type)]);
}

// Moves speed toward max by a fixed amount per second and clamps at max, so the limit neither
// jumps nor overshoots when a special ends or the ship enters water.
float scriptRocketShip::ROVOD_DampSpeedChange(float speed, float max, float deltaTime) {
    const float step = SPEED_LIMIT_DAMPING * deltaTime;
    if (max < speed)
        return std::max(max, speed - step);
    if (max > speed)
        return std::min(max, speed + step);
    return speed;
}

// ---------------------------------------------------------------- flight

void scriptRocketShip::ROVOD_Thrust(engine::Vec2 forward, float burn, float mult, float dt) {
    // Thrusting means taking off, so the landing wait starts again from zero.
    m_landed = false;
    m_landingTimer = 0.0f;
    if (hasSpecial(GunIds::GUN_CAMOUFLAGE))
        burn *= 2.0f;
    // A short timer marks this moment as thrusting; ROVOD_RunSFXAndParticles runs it down and
    // shows the flame and particles meanwhile.
    if (burn > 0.0f)
        m_thrustParticlesTimer = 0.01f;
    // An empty tank skips this block, so the end of camouflage is sent on the step that empties
    // the tank and not again on later ones.
    if (m_fuel > 0.0f) {
        m_fuel -= burn * m_fuelConsumptionRate * dt;
        if (m_fuel <= 0.0f) {
            m_fuel = 0.0f;
            // Camouflage ends when the tank runs dry.
            sendSpecialEnds(GunIds::GUN_CAMOUFLAGE);
        }
    }
    // A ship without fuel keeps a fifth of its thrust.
    const float k = (burn > 0.0f && m_fuel <= 0.0f) ? 0.2f : mult;
    // For the medium ship (power 11) with mult 1 and dt 0.02 this adds 11 * 1 * 0.02 * 100 = 22 to
    // the speed along forward, or 4.4 on an empty tank. The fifth replaces mult and does not scale
    // it.
    SetVelocity(Velocity() + forward * (m_thrustPower * k * dt * 100.0f));
}

void scriptRocketShip::ROVOD_ApplyRecoil(engine::Vec2 velocityChange) {
    ROVOD_LeaveBase();
    SetVelocity(Velocity() + velocityChange);
}

// Both fields have to be reset: runLanding derives m_landed from the timer, so clearing the flag
// alone would dock the ship again in the next step.
void scriptRocketShip::ROVOD_LeaveBase() {
    m_landed = false;
    m_landingTimer = 0.0f;
}

// The rate is in degrees per sixtieth of a second: a rate of 3 turns 180 degrees in a second.
void scriptRocketShip::ROVOD_Turn(float rate, float deltaTime) {
    SetRotation(Rotation() + deltaTime * 60.0f * rate);
}

// Unit vector of the nose. Rotation 0 points along +y and 90 along -x, so angles grow
// anticlockwise.
engine::Vec2 scriptRocketShip::Forward() const {
    const float a = Rotation() * engine::kDegToRad;
    return {-std::sin(a), std::cos(a)};
}

// Scales the whole vector, which keeps the direction: at speed 1000 with a limit of 850 both parts
// are multiplied by 0.85.
void scriptRocketShip::ROVOD_EnforceSpeedLimit() {
    const engine::Vec2 v = Velocity();
    const float speed = length(v);
    if (speed > m_speedMax && speed > 0.0f)
        SetVelocity(v * (m_speedMax / speed));
}

// Advances the ship by dt seconds. The order matters: the collision mark is read by the
// deadly-collision timer before it is cleared, and health changes come before runDeath, so a ship
// that crashes fatally dies in the same step.
void scriptRocketShip::ROVOD_Step(float dt) {
    if (!m_initialized)
        ROVOD_Initialize();
    m_aliveTimeS += dt;
    if (m_lastHitTimer > 0.0f) {
        m_lastHitTimer -= dt;
        if (m_lastHitTimer <= 0.0f) {
            // The attacker's claim has lapsed: a death from now on is the pilot's own.
            m_lastHitByPlayer = m_ownPlayerID;
            m_lastHitByPlayerIndex = m_localPlayerIndex;
        }
    }
    m_playSFXCollisionSkipperS -= dt;
    m_speedMax = ROVOD_DampSpeedChange(m_speedMax, ROVOD_GetConfiguredSpeedMax(), dt);

    for (int slot = 0; slot < 2; ++slot) {
        // A time of zero or less means the slot has no countdown, so a special started without a
        // time runs until something else ends it. This also makes the expiry notice go out once,
        // on the step that crosses zero.
        float& left = m_specialTimeLeft[static_cast<size_t>(slot)];
        if (left <= 0.0f)
            continue;
        left -= dt;
        if (left <= 0.0f && m_isMine && m_hooks.sendSpecialWeaponDeactivated)
            m_hooks.sendSpecialWeaponDeactivated(slot, m_localPlayerIndex);
    }
    if (m_gunsLockedTimer > 0.0f)
        m_gunsLockedTimer -= dt;
    // While this timer runs, a collision of any strength that sets m_collided kills the ship. It
    // must stay ahead of the block below, which clears the mark.
    if (m_dieIfCollisionTimer > 0.0f) {
        m_dieIfCollisionTimer -= dt;
        if (m_collided)
            m_health = 0.0f;
    }
    if (m_collided) {
        m_collided = false;
        if (m_playSFXCollision) {
            // The request is dropped even when the pause is still running, so a ship scraping
            // along a wall makes spaced sounds with no backlog.
            m_playSFXCollision = false;
            if (m_playSFXCollisionSkipperS <= 0.0f) {
                // Loudness comes from the velocity saved at the end of the previous step, since
                // the impact may already have changed the current one.
                play(m_playSFXCollisionType == LandTypeIds::TYPE_RUBBER ? Sound::Bounce : Sound::Collision,
                     length(m_oldVelocity));
                m_playSFXCollisionSkipperS = SFX_SKIP_TIME;
            }
        }
        // The first collision that counts ends a megathrust. Contacts that leave
        // ROVOD_HandleContact early, such as water, a base or a bullet, do not.
        if (hasSpecial(GunIds::GUN_MEGATHRUST)) {
            sendSpecialEnds(GunIds::GUN_MEGATHRUST);
            // The blast of a megathrust's end; the ship's own blast spares it.
            if (m_isMine && m_hooks.createMegathrustBlast)
                m_hooks.createMegathrustBlast(m_collisionPosition.x, m_collisionPosition.y,
                                              m_localPlayerIndex);
            else if (m_isMine && m_hooks.sendExplosion)
                m_hooks.sendExplosion(m_collisionPosition.x, m_collisionPosition.y, m_explosionRadius,
                                      BulletTypeIds::TYPE_MEGATHRUST, m_localPlayerIndex);
        }
    }
    // Landing goes before cooling: runCooling looks at the speed and takes the landed state away
    // again from a ship that is moving.
    runLanding(dt);
    runCooling(dt);
    if (m_weaponFailSkipperS > 0.0f)
        m_weaponFailSkipperS -= dt;
    ROVOD_RunSFXAndParticles(dt);
    runDeath();
    runWater();
    runAntiTunnelling();
    // Saved last, after a possible bounce, so the next step's collision sound is based on the
    // final velocity of this one.
    m_oldVelocity = Velocity();
}

void scriptRocketShip::runLanding(float dt) {
    // The ship counts as landed while the timer is at or above its limit. Setting the timer to
    // zero is therefore how other methods make it leave a base.
    if (m_landingTimer < m_landingTimeLimit) {
        m_landed = false;
        return;
    }
    // Runs once per docking, on the change from not landed to landed. Specials are asked to end
    // and both gun buttons are released (-1).
    if (!m_landed) {
        m_landed = true;
        play(Sound::Dock, 1.0f);
        ROVOD_DeactivateSpecialWeapons();
        m_gunButtonStates = {-1, -1};
    }
    // Health and fuel fill at the same number of units per second, each stopping at its own
    // maximum.
    m_health = std::min(m_healthMax, m_health + dt * m_landedBaseRefuelSpeed);
    m_fuel = std::min(m_fuelMax, m_fuel + dt * m_landedBaseRefuelSpeed);
    // Upright, or upside down when gravity pulls up.
    float angle = std::fmod(Rotation(), 360.0f);
    // fmod keeps the sign of its input, so -30 has to become 330 to stay within 0..360.
    if (angle < 0.0f)
        angle += 360.0f;
    const float target = m_gravity >= 0.0f ? 0.0f : 180.0f;
    float turned = turnToward(angle, target, LANDED_TURN_SPEED * dt);
    if (turned >= 360.0f)
        turned -= 360.0f;
    SetRotation(turned);
}

// Guns cool at half a unit per second in flight and a full unit on a base. Heat does not go below
// zero.
void scriptRocketShip::runCooling(float dt) {
    const engine::Vec2 v = Velocity();
    const float q = v.x * v.x + v.y * v.y;
    float cool = 0.5f * dt;
    // q is the speed squared, so this takes the landed state from a ship faster than about 3.2
    // units per second. The landing wait then starts over.
    if (q > 10.0f) {
        m_landingTimer = 0.0f;
        m_landed = false;
    } else if (m_landed) {
        cool = dt;
    }
    m_gunOverheat1 = std::max(0.0f, m_gunOverheat1 - cool);
    m_gunOverheat2 = std::max(0.0f, m_gunOverheat2 - cool);
    // Pinning the heat one unit above the maximum after the cooling keeps it there while the warp
    // lasts. Afterwards it takes 2 seconds in flight, or 1 on a base, to fall back to the maximum.
    if (hasSpecial(GunIds::GUN_WARP)) {
        m_gunOverheat1 = m_gunOverheatMax1 + 1.0f;
        m_gunOverheat2 = m_gunOverheatMax2 + 1.0f;
    }
    // A megathrust pins just the gun of its own slot, unlike warp, which pins both.
    if (m_specialActivated[0] == GunIds::GUN_MEGATHRUST)
        m_gunOverheat1 = m_gunOverheatMax1 + 1.0f;
    if (m_specialActivated[1] == GunIds::GUN_MEGATHRUST)
        m_gunOverheat2 = m_gunOverheatMax2 + 1.0f;
}

// Announces the death of the owner's ship once: m_dead blocks a second run. The killer reported is
// whoever recordAttribution last noted, or the pilot once that claim has lapsed.
void scriptRocketShip::runDeath() {
    if (m_health > 0.0f || !m_isMine || m_dead) {
        if (engine::RigidBody* body = Body())
            body->addForce({0.0f, 0.0f});
        return;
    }
    if (m_hooks.sendMyDeath)
        m_hooks.sendMyDeath(m_lastHitByPlayer, m_lastHitByPlayerIndex, m_localPlayerIndex);
    const engine::Vec3 p = Position();
    if (m_hooks.sendExplosion) {
        // A suicide doubles the blast radius: the medium ship's 60 becomes 120.
        if (m_suicidePressed)
            m_hooks.sendExplosion(p.x, p.y, 2.0f * m_explosionRadius, BulletTypeIds::TYPE_ROCKETSHIP_SUICIDE,
                                  m_localPlayerIndex);
        else
            m_hooks.sendExplosion(p.x, p.y, m_explosionRadius, BulletTypeIds::TYPE_ROCKETSHIP_DEATH,
                                  m_localPlayerIndex);
    }
    m_dead = true;
}

void scriptRocketShip::runWater() {
    // Splashes both on entering and on leaving water. Changes between other values of m_insideLand
    // stay silent.
    if (m_insideLandOld != m_insideLand &&
        (m_insideLandOld == LandTypeIds::TYPE_WATER || m_insideLand == LandTypeIds::TYPE_WATER))
        play(Sound::WaterSplash, length(Velocity()));
    m_insideLandOld = m_insideLand;
    // The coming step's contacts register the water again.
    m_insideLand = LAND_TYPE_NONE;
}

void scriptRocketShip::runAntiTunnelling() {
    engine::RigidBody* body = Body();
    // A warping ship may pass through land, so no check is made. The old position still has to
    // follow it, or the first check after the warp could throw the ship back to where the warp
    // began.
    if (!body || hasSpecial(GunIds::GUN_WARP)) {
        m_oldPosition = Position();
        return;
    }
    // A fast ship can end a step inside land; put it back where it was and bounce it.
    engine::PhysicsScene& scene = engine::PhysicsScene::of(engine());
    // The buffer is kept between calls to reuse its memory and is shared by all ships on a thread,
    // so it must be cleared before each query.
    static thread_local std::vector<engine::OverlapHit> hits;
    hits.clear();
    const engine::Vec3 p = Position();
    scene.world().overlapPoint({p.x, p.y}, hits);
    for (const engine::OverlapHit& hit : hits) {
        engine::Collider* c = scene.collider(hit.collider);
        if (!c || c->gameObject().tag() != SceneTags::TAG_LAND)
            continue;
        const scriptLand* land = c->gameObject().getComponent<scriptLand>();
        // Water is land that ships may be inside, so it does not push them back.
        if (land && land->m_type == LandTypeIds::TYPE_WATER)
            continue;
        SetPosition(m_oldPosition);
        // Turns the ship back at 30% of its speed. The contact below uses this reduced velocity,
        // so a hit at 500 is judged for damage as 150. Its mark is handled in the next step, as
        // this one has passed the collision block.
        SetVelocity(Velocity() * -0.3f);
        ROVOD_CollidedWith(&c->gameObject(), Position(), Velocity());
        break;
    }
    // Taken after any correction, so the remembered place is the one the ship was put back to and
    // not the one inside land.
    m_oldPosition = Position();
}

// ---------------------------------------------------------------- specials

bool scriptRocketShip::ROVOD_ActivateSpecialWeapon(int gunID, int gunType, float timeLeft) {
    // Returns true when the slot already holds this type, whose remaining time is then left alone.
    // False is returned for a new activation as well as for a slot other than 0 or 1.
    if (gunID < 0 || gunID > 1)
        return false;
    const size_t slot = static_cast<size_t>(gunID);
    if (m_specialActivated[slot] == gunType)
        return true;
    // Warp cannot share the ship with another special, so the other slot is emptied first.
    if (gunType == GunIds::GUN_WARP)
        ROVOD_DeactivateSpecialWeapon(1 - gunID);
    m_specialActivated[slot] = gunType;
    m_specialTimeLeft[slot] = timeLeft;
    // The new limit applies at once, so a megathrust is not held back by the easing in ROVOD_Step.
    m_speedMax = ROVOD_GetConfiguredSpeedMax();
    return false;
}

// Clears the slot on this peer and destroys its effect, without sending anything.
void scriptRocketShip::ROVOD_DeactivateSpecialWeapon(int gunID) {
    if (gunID < 0 || gunID > 1)
        return;
    const size_t slot = static_cast<size_t>(gunID);
    m_specialActivated[slot] = GunIds::GUN_NONE;
    m_specialTimeLeft[slot] = 0.0f;
    ROVOD_RemoveSpecialWeaponVisualization(gunID);
}

// Sends an end notice for each slot in use and leaves the slots themselves unchanged.
void scriptRocketShip::ROVOD_DeactivateSpecialWeapons() {
    if (!m_isMine)
        return;
    for (int slot = 0; slot < 2; ++slot)
        if (m_specialActivated[static_cast<size_t>(slot)] != GunIds::GUN_NONE &&
            m_hooks.sendSpecialWeaponDeactivated)
            m_hooks.sendSpecialWeaponDeactivated(slot, m_localPlayerIndex);
}

int scriptRocketShip::ROVOD_GetActivatedSpecialWeapon(int gunID) const {
    return gunID == 0 || gunID == 1 ? m_specialActivated[static_cast<size_t>(gunID)] : GunIds::GUN_NONE;
}

// Returns the slot, or -1 if neither holds the type. Slot 0 is a valid answer, so compare with -1
// and do not treat the result as a bool.
int scriptRocketShip::ROVOD_IsSpecialWeaponActivated(int gunType) const {
    for (int slot = 0; slot < 2; ++slot)
        if (m_specialActivated[static_cast<size_t>(slot)] == gunType)
            return slot;
    return -1;
}

// The ship looks after the effect from here on: lateUpdate moves it along, and
// ROVOD_RemoveSpecialWeaponVisualization destroys it, at the latest in onDisable.
void scriptRocketShip::ROVOD_SetSpecialWeaponVisualization(engine::GameObject* effect, int gunID, float) {
    if (gunID == 0 || gunID == 1)
        m_specialWeaponVisualizations[static_cast<size_t>(gunID)] = effect;
}

void scriptRocketShip::ROVOD_RemoveSpecialWeaponVisualization(int gunID) {
    if (gunID != 0 && gunID != 1)
        return;
    // A reference to the array entry, so setting it to null below stops lateUpdate from moving a
    // destroyed object.
    engine::GameObject*& effect = m_specialWeaponVisualizations[static_cast<size_t>(gunID)];
    if (effect)
        engine().destroy(effect);
    effect = nullptr;
}

void scriptRocketShip::setLookAlpha(float alpha) {
    for (engine::GameObject* child : gameObject().children())
        if (child->name() == "Visualization")
            if (auto* renderer = child->getComponent<engine::MeshRenderer>())
                for (engine::Material& m : renderer->materials())
                    m.color.a = alpha;
}

// On a shared screen every pilot's ship is seen by the others too, so it takes their look.
void scriptRocketShip::ROVOD_TurnOnCamouflage(bool myself) {
    const bool ownLook = myself && !PlayTypeSelectionState::IsLocalMatch();
    setLookAlpha(ownLook ? CAMOUFLAGE_ALPHA_MYSELF : CAMOUFLAGE_ALPHA_OTHERS);
    SetVisualizationRoll(0.0f);  // a cloaked hull stops rolling, seen flat
}

void scriptRocketShip::ROVOD_TurnOffCamouflage() {
    setLookAlpha(hasSpecial(GunIds::GUN_WARP) ? WARP_ALPHA_MYSELF : 1.0f);
}

void scriptRocketShip::ROVOD_TurnOnWarp(bool myself) {
    const bool ownLook = myself && !PlayTypeSelectionState::IsLocalMatch();
    setLookAlpha(ownLook ? WARP_ALPHA_MYSELF : WARP_ALPHA_OTHERS);
}

void scriptRocketShip::ROVOD_TurnOffWarp() {
    setLookAlpha(1.0f);
}

void scriptRocketShip::SetPhysicsLayer(int layer) {
    gameObject().setLayer(layer);
    if (auto* collider = gameObject().getComponent<engine::SphereCollider>())
        collider->setLayer(layer);
}

// Owner only. If both slots hold the type, a notice goes out for each.
void scriptRocketShip::sendSpecialEnds(int gunType) {
    if (!m_isMine || !m_hooks.sendSpecialWeaponDeactivated)
        return;
    for (int slot = 0; slot < 2; ++slot)
        if (m_specialActivated[static_cast<size_t>(slot)] == gunType)
            m_hooks.sendSpecialWeaponDeactivated(slot, m_localPlayerIndex);
}

// ---------------------------------------------------------------- damage

void scriptRocketShip::contact(const engine::Collision& c) {
    // A trigger contact is placed at the other object, while a solid one uses its first contact
    // point with the ship's own z, as the points are flat.
    engine::Vec3 at;
    engine::Vec2 relative;
    if (c.isTrigger) {
        at = c.other ? c.other->transform().position() : Position();
        relative = c.otherBody ? c.otherBody->velocity() : Velocity();
    } else {
        at = {c.points[0].x, c.points[0].y, Position().z};
        relative = c.relativeVelocity;
    }
    ROVOD_CollidedWith(c.other, at, relative);
}

// Turns an object's tag into a Contact and leaves the consequences to ROVOD_HandleContact. Land
// without a scriptLand counts as border stone, and a tag not listed leaves the Contact with its
// default values.
void scriptRocketShip::ROVOD_CollidedWith(engine::GameObject* object, engine::Vec3 position,
                                          engine::Vec2 relativeVelocity) {
    if (!object)
        return;
    Contact contact;
    const std::string& tag = object->tag();
    if (tag == SceneTags::TAG_RUBBLE) {
        contact.kind = Contact::Kind::Rubble;
    } else if (tag == SceneTags::TAG_LAND) {
        contact.kind = Contact::Kind::Land;
        const scriptLand* land = object->getComponent<scriptLand>();
        contact.landType = land ? land->m_type : LandTypeIds::TYPE_BORDER_STONE;
    } else if (tag == SceneTags::TAG_BASE) {
        contact.kind = Contact::Kind::Base;
    } else if (tag == SceneTags::TAG_HEAL) {
        contact.kind = Contact::Kind::Heal;
    } else if (tag == SceneTags::TAG_BULLET) {
        contact.kind = Contact::Kind::Bullet;
    } else if (tag == SceneTags::TAG_PHYSICS_OBJECT || tag == SceneTags::TAG_COLLISION_TRANSMITTER) {
        // A level object (or a part of one, such as a turret head) hurts by its own type.
        const scriptEditorPhysicsObject* levelObject = scriptCollisionTransmitter::LevelObjectOf(object);
        if (!levelObject)
            return;
        contact.kind = Contact::Kind::PhysicsObject;
        // A type outside the table reads the first entry, so the index stays in range.
        contact.damageMultiplier =
            scriptEditorPhysicsObject::COLLISION_DAMAGE_MULTIPLIERS[static_cast<size_t>(
                PhysicsObjectTypeIds::isValidType(levelObject->m_type) ? levelObject->m_type : 0)];
        contact.speedThreshold = levelObject->m_collisionSpeedDamageThreshold;
        contact.isStar = levelObject->m_type == PhysicsObjectTypeIds::TYPE_STAR;
    }
    ROVOD_HandleContact(contact, position, relativeVelocity);
}

// Applies a contact to the owner's ship. Leaving by return means that the contact does not count
// as a collision; leaving by break sets m_collided, which ROVOD_Step uses for the sound, the
// megathrust's end and the deadly-collision timer.
void scriptRocketShip::ROVOD_HandleContact(const Contact& contact, engine::Vec3 position,
                                           engine::Vec2 relativeVelocity) {
    if (!m_isMine)
        return;
    const float s = length(relativeVelocity);
    const bool megathrust = hasSpecial(GunIds::GUN_MEGATHRUST);
    // Zero under a megathrust, which cancels impact damage. Otherwise an impact at 300 with
    // threshold 100 and multiplier 1 costs 0.02 * 200 * 0.5 = 2 health.
    const float c = megathrust ? 0.0f : 0.02f;
    switch (contact.kind) {
        case Contact::Kind::Rubble:
        case Contact::Kind::Base:
            return;
        case Contact::Kind::Land: {
            const int type = contact.landType;
            if (type == LandTypeIds::TYPE_WATER) {
                // Only marks the water; the speed limit and the splash pick it up in the next
                // step.
                m_insideLand = LandTypeIds::TYPE_WATER;
                return;
            }
            if (type >= 0 && type < LandTypeIds::TYPES_MAX) {
                const size_t t = static_cast<size_t>(type);
                const float threshold = scriptLand::COLLISION_SPEED_DAMAGE_THRESHOLD[t];
                if (s - threshold > 0.0f || scriptLand::COLLISION_DAMAGE_ALWAYS[t])
                    m_health += c * (s - threshold) * scriptLand::COLLISION_DAMAGE_MULTIPLIERS[t] * -0.5f;
            }
            m_playSFXCollision = true;
            m_playSFXCollisionType = type;
            break;
        }
        case Contact::Kind::Heal: {
            const float frame = engine().clock().deltaTime;
            // Heals 4% of the maximum per second of contact: with 100 health and a frame of 0.02
            // seconds that is 0.08 per call.
            m_health = std::min(m_healthMax, m_health + m_healthMax * 0.04f * frame);
            return;
        }
        case Contact::Kind::PhysicsObject:
            if (contact.damageMultiplier < 0.001f)
                return;
            if (contact.isStar) {
                // A star kills outright, whatever the speed and even under a megathrust, because c
                // is not involved.
                m_health = -100.0f;
            } else if (s > contact.speedThreshold) {
                m_health += c * contact.damageMultiplier * (s - contact.speedThreshold) * -0.5f;
                m_playSFXCollision = true;
                m_playSFXCollisionType = LAND_TYPE_NONE;
            }
            break;
        case Contact::Kind::Bullet:
            // Returning here lets a megathrust ship take bullets without ending the megathrust.
            if (megathrust)
                return;
            break;
        case Contact::Kind::Other:
            break;
    }
    m_collided = true;
    m_collisionPosition = position;
}

void scriptRocketShip::recordAttribution(const std::string& senderID, int senderLocalID) {
    // Only a live ship can be claimed, and only by a player (lower indexes are the level's own).
    if (m_dead || m_health <= 0.0f || senderLocalID < -99)
        return;
    // A newer claim replaces the older one and restarts the time that ROVOD_Step counts down.
    m_lastHitByPlayer = senderID;
    m_lastHitByPlayerIndex = senderLocalID;
    m_lastHitTimer = LAST_HIT_MEMORY_S;
}

void scriptRocketShip::ROVOD_HandleExplosion(const std::string& senderID, int senderLocalID, float x, float y,
                                             float radius, float damageMultiplier, int bulletType) {
    if (!m_isMine)
        return;
    // Matching the local index too means that another pilot on the same peer is still hurt by this
    // megathrust blast.
    if (senderID == m_ownPlayerID && bulletType == BulletTypeIds::TYPE_MEGATHRUST &&
        senderLocalID == m_localPlayerIndex)
        return;
    float d = 0.0f;
    // The hook, when set, replaces the standard calculation. If either returns false, the ship
    // takes no damage and the sender gets no claim.
    if (m_hooks.calculateExplosionDamage) {
        if (!m_hooks.calculateExplosionDamage(x, y, radius, *this, d))
            return;
    } else if (!scriptMisc::ROVOD_CalculateExplosionDamage(x, y, radius, &gameObject(), d)) {
        return;
    }
    float damage = damageMultiplier * d;
    if (hasSpecial(GunIds::GUN_MEGATHRUST))
        damage *= MEGATHRUST_DAMAGE_MULTIPLIER;
    // Must come before the damage: recordAttribution refuses a ship without health, so a killing
    // blast would otherwise not be credited to its sender.
    recordAttribution(senderID, senderLocalID);
    m_health -= damage;
}

void scriptRocketShip::ROVOD_HandleElectrifierZap(const std::string& senderID, int senderLocalID,
                                                  engine::Vec3 senderPosition) {
    if (!m_isMine)
        return;
    const engine::Vec3 p = Position();
    const float distance = length({p.x - senderPosition.x, p.y - senderPosition.y});
    if (distance > ELECTRIFIER_RANGE)
        return;
    // Recorded before the damage, so that a deadly zap still counts for its sender.
    recordAttribution(senderID, senderLocalID);
    float f = ELECTRIFIER_DAMAGE_MULTIPLIER * 0.1f;
    if (hasSpecial(GunIds::GUN_MEGATHRUST))
        f *= MEGATHRUST_DAMAGE_MULTIPLIER;
    // Damage falls off evenly with distance: full at the sender, half at half the range and zero
    // at its edge.
    m_health -= f * (ELECTRIFIER_RANGE - distance);
}

void scriptRocketShip::ROVOD_HandleImpulse(const std::string& senderID, int senderLocalID, float x, float y,
                                           float radius, float impulseMultiplier) {
    if (!m_isMine)
        return;
    // Away from the point, the stronger the closer; heavier ships get a bigger push for the same
    // change of speed.
    scriptMisc::ROVOD_AddExplosionForce(&gameObject(), radius * impulseMultiplier * m_mass, {x, y, 0.0f},
                                        radius);
    // The push itself does no damage, but a ship that crashes soon afterwards is credited to the
    // one who pushed it.
    recordAttribution(senderID, senderLocalID);
}

void scriptRocketShip::ROVOD_HitByPlayer(const std::string& playerID, int playerLocalID) {
    if (!m_isMine)
        return;
    recordAttribution(playerID, playerLocalID);
}

void scriptRocketShip::ROVOD_Suicide() {
    // Far below zero because runLanding refuels before runDeath looks: from a plain zero, a docked
    // ship would be lifted above it and survive.
    m_health = -1000.0f;
    m_suicidePressed = true;
}

// ---------------------------------------------------------------- body access

engine::RigidBody* scriptRocketShip::Body() const {
    return gameObject().getComponent<engine::RigidBody>();
}
engine::Vec2 scriptRocketShip::Velocity() const {
    const engine::RigidBody* body = Body();
    // Until the physics body exists, the velocity lives in m_ownVelocity. SetVelocity uses the
    // same test, so reads and writes go to the same place.
    return body && body->hasBody() ? body->velocity() : m_ownVelocity;
}
void scriptRocketShip::SetVelocity(engine::Vec2 v) {
    engine::RigidBody* body = Body();
    if (body && body->hasBody())
        body->setVelocity(v);
    else
        m_ownVelocity = v;
}
engine::Vec3 scriptRocketShip::Position() const {
    return gameObject().transform().position();
}
void scriptRocketShip::SetPosition(engine::Vec3 p) {
    gameObject().transform().setPosition(p);
}
float scriptRocketShip::Rotation() const {
    return gameObject().transform().rotation();
}
void scriptRocketShip::SetRotation(float degrees) {
    gameObject().transform().setRotation(degrees);
}

scriptRocketShip* scriptRocketShip::FromObject(engine::GameObject* object) {
    return object ? object->getComponent<scriptRocketShip>() : nullptr;
}

// ---------------------------------------------------------------- lifecycle

void scriptRocketShip::onEnable() {
    // The search keeps a ship from being listed twice in sm_instances if it is enabled again.
    if (std::find(sm_instances.begin(), sm_instances.end(), this) == sm_instances.end())
        sm_instances.push_back(this);
}

void scriptRocketShip::onDisable() {
    // Marks the ship dead so that runDeath cannot announce a death for it afterwards. Taking it
    // out of sm_instances below keeps the list free of dangling pointers.
    m_dead = true;
    ROVOD_StopAllLoops();
    for (int slot = 0; slot < 2; ++slot)
        ROVOD_RemoveSpecialWeaponVisualization(slot);
    std::erase(sm_instances, this);
}

void scriptRocketShip::start() {
    m_lastHitByPlayer = m_ownPlayerID;
    m_lastHitByPlayerIndex = m_localPlayerIndex;
    // Needed before the first step: if the ship starts out touching land, runAntiTunnelling puts
    // it back at this position.
    m_oldPosition = Position();
    m_specialActivated = {GunIds::GUN_NONE, GunIds::GUN_NONE};
    m_specialTimeLeft = {0.0f, 0.0f};
    if (!m_initialized)
        ROVOD_Initialize();
    m_started = true;
}

void scriptRocketShip::fixedUpdate() {
    ROVOD_Step(engine().clock().deltaTime);
}

// Moves the effects to the ship's position after its steps, as they are placed here by hand. The
// flame is switched only when its state differs from what ROVOD_RunSFXAndParticles decided.
void scriptRocketShip::lateUpdate() {
    const engine::Vec3 p = Position();
    for (engine::GameObject* effect : m_specialWeaponVisualizations)
        if (effect)
            effect->transform().setPosition(p);
    if (m_flame && m_flame->activeSelf() != m_thrustShown)
        m_flame->setActive(m_thrustShown);
}

void scriptRocketShip::play(Sound s, float intensity) {
    // A playSound hook takes over completely, so the sound manager is not used as well.
    if (m_hooks.playSound) {
        m_hooks.playSound(s, intensity, Position());
        return;
    }
    const engine::Vec3 p = Position();
    switch (s) {
        case Sound::Collision:
            scriptSFXManager::PlayCollision(intensity, p.x, p.y, p.z);
            break;
        case Sound::Bounce:
            scriptSFXManager::PlayBounce(intensity, p.x, p.y, p.z);
            break;
        case Sound::WaterSplash:
            scriptSFXManager::PlayWaterSplash(intensity, p.x, p.y, p.z);
            break;
        case Sound::Dock:
            // Docking is played on the ship object and ignores the intensity, unlike the impact
            // sounds, which play at a point.
            scriptSFXManager::Play(SoundEffectIds::SFX_DOCK, &gameObject(), false);
            break;
    }
}
