// Firing: when a gun may fire and how often, what one shot does (recoil, heat, spread, launch
// velocity, muzzle), the electrifier's target, and the special weapons switched on and off on
// every device through the remote calls.
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/identifiers/land_types.h"
#include "common/identifiers/network_id_kinds.h"
#include "core/rpc_args.h"
#include "core/script_camera_light_manager.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "core/script_player.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/net/network.h"
#include "engine/physics_scene/physics_scene.h"
#include "players/script_player_profiles.h"
#include "ships/script_rocket_ship.h"
#include "weapons/bullet_tables.h"
#include "weapons/bullet_templates.h"
#include "weapons/script_bullet.h"
#include "weapons/special_effects.h"
#include "weapons/weapon_sounds.h"
#include "world/script_land.h"

using rpc_args::arg;
using rpc_args::dropMalformed;

// The ship class and BulletTables each hold a copy of the electrifier's damage multiplier and
// range. The build stops if the copies drift apart, so a change to one must be made in the other
// too.
static_assert(scriptRocketShip::ELECTRIFIER_DAMAGE_MULTIPLIER ==
              BulletTables::BULLET_DAMAGE_MULTIPLIER[BulletTables::TYPE_ELECTRIFIER]);
// fireGunElectrifier picks its targets by the BulletTables copy of the range; this keeps code that
// reads the ship's copy in step with it.
static_assert(scriptRocketShip::ELECTRIFIER_RANGE == BulletTables::ELECTRIFIER_RANGE);

namespace {

// Timers add up step lengths; this much short of the fire interval still counts as reached.
constexpr float kFireTimerSlack = 1e-4f;
// Compared with m_aliveTimeS in ROVOD_FireStep. A ship younger than this is treated like one whose
// gun is refused: no shot, button state -1 and the fail sound.
constexpr float kMinAliveToFireS = 0.5f;
constexpr float kMuzzleDistance = 60.0f;  // times the ship's size

// Plain 2D rotation that keeps the vector's length; positive degrees turn the x axis towards the y
// axis, so (1, 0) by 90 gives (0, 1).
engine::Vec2 rotated(engine::Vec2 v, float degrees) {
    const float a = degrees * engine::kDegToRad;
    return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// The ship answers with the slot the special runs in, or a negative number for none. Slot 0 is a
// valid answer, so the result must be compared with 0 and not used as a truth value.
bool active(const scriptRocketShip& ship, int gun) {
    return ship.ROVOD_IsSpecialWeaponActivated(gun) >= 0;
}

}  // namespace

// ---------------------------------------------------------------- rules

bool scriptGameController::ROVOD_GunMayFire(const scriptRocketShip& ship, int gun, int slot) {
    // Both values pick array entries or per-slot fields further on, so anything out of range is
    // refused before it is used.
    if (!isGun(gun) || (slot != 0 && slot != 1))
        return false;
    // Camouflage needs fuel only to be switched on. Switching it off goes through its own clause
    // below, which ignores gunFree, so a ship that has run dry or has its guns locked can still
    // drop its cloak.
    const bool gunFree = !(ship.m_gunsLockedTimer > 0.0f) && (gun != GUN_CAMOUFLAGE || ship.m_fuel > 0.0f);
    // Heat is tested before the shot adds its own, so the last shot may overshoot the limit: at
    // heat 9 of 10 a shot costing 3 is allowed and leaves 12, and the slot then stays blocked
    // until its heat is below 10 again.
    const float heat = slot == 0 ? ship.m_gunOverheat1 : ship.m_gunOverheat2;
    const float heatMax = slot == 0 ? ship.m_gunOverheatMax1 : ship.m_gunOverheatMax2;
    const bool megathrust = active(ship, GUN_MEGATHRUST);
    // An active special can always be fired again to switch it off; under megathrust nothing
    // else fires.
    bool may = (active(ship, GUN_WARP) && gun == GUN_WARP) || (!megathrust && heat < heatMax && gunFree) ||
               (megathrust && gun == GUN_MEGATHRUST) || (active(ship, GUN_HEAL) && gun == GUN_HEAL) ||
               (active(ship, GUN_CAMOUFLAGE) && gun == GUN_CAMOUFLAGE);
    // The ship's own step clears its water mark each step, so the last step's mark counts too.
    const bool inWater =
        ship.m_insideLand == LandTypeIds::TYPE_WATER || ship.m_insideLandOld == LandTypeIds::TYPE_WATER;
    // Applied last so that it overrides every clause above: a flamer never fires in water, however
    // cool the gun is.
    if (gun == GUN_FLAMER && inWater)
        may = false;
    return may;
}

// Adds the ship's velocity to the shot's but never lets the speed along the gun fall below
// launchSpeed. With direction (1, 0) and speed 10, a ship moving (5, 3) gives (15, 3); one moving
// (-4, 3) would give only 6 along the gun, so the result is (10, 0) and the sideways drift is
// dropped as well. The direction must have length 1, or the comparison with launchSpeed no longer
// holds.
engine::Vec2 scriptGameController::LaunchVelocity(engine::Vec2 direction, float launchSpeed,
                                                  engine::Vec2 shipVelocity) {
    const engine::Vec2 v = direction * launchSpeed + shipVelocity;
    // Measured along the gun: a ship flying backwards faster than its shot would otherwise send
    // the shot out backwards, into its own hull.
    if (engine::dot(v, direction) < launchSpeed)
        return direction * launchSpeed;
    return v;
}

// Fire timers are kept per local player index, and a negative index falls back to entry 0. The
// list grows on demand, to at least one entry per player, so a missing entry is created here.
// Growing may move the entries: don't hold a returned reference across a call for another player.
scriptGameController::GunFireState& scriptGameController::fireState(const scriptPlayer& player) {
    const size_t index = static_cast<size_t>(std::max(0, player.m_localPlayerIndex));
    if (m_gunFire.size() <= index)
        m_gunFire.resize(std::max(index + 1, m_players.size()));
    return m_gunFire[index];
}

// Not a pure read: asking for a player who has no entry yet creates one.
const scriptGameController::GunFireState& scriptGameController::FireState(const scriptPlayer& player) {
    return fireState(player);
}

// ---------------------------------------------------------------- the fire step

void scriptGameController::ROVOD_FireStep(scriptPlayer& player, scriptRocketShip& ship, int slot,
                                          bool request, float dt) {
    // The slot indexes the timer, alpha and button arrays below, which are used for slots 0 and 1
    // only.
    if (slot != 0 && slot != 1)
        return;
    const auto k = static_cast<size_t>(slot);
    const int gun = slot == 0 ? player.m_gun1 : player.m_gun2;
    // An empty or invalid slot reports no button and leaves its timer as it was.
    if (!isGun(gun)) {
        ship.m_gunButtonStates[k] = -1;
        return;
    }
    GunFireState& state = fireState(player);
    const float interval = GUN_FIRE_SPEED[static_cast<size_t>(gun)];
    // The timer advances only in steps where the trigger is held and the gun may fire. A refused
    // step leaves it standing, so a held trigger resumes the count where it stopped.
    if (request) {
        if (ROVOD_GunMayFire(ship, gun, slot) && ship.m_aliveTimeS >= kMinAliveToFireS) {
            state.timer[k] += dt;
            // The remainder is dropped, so the real rate is rounded up to whole steps. With an
            // interval of 0.25 and steps of 0.1, a fresh press starts at 0.25 and fires at once;
            // the timer then runs 0.1, 0.2, 0.3 and the next shot comes on the third step, 0.3 s
            // later.
            if (state.timer[k] + kFireTimerSlack >= interval) {
                state.timer[k] = 0.0f;
                ROVOD_FireGun(gun, ship.Position(), ship.Forward(), ship, slot, player);
            }
            // Set on every allowed step, including those that only wait for the interval, so it
            // tells which gun is being held and not that a shot was just fired.
            ship.m_gunButtonStates[k] = gun;
        } else {
            ship.m_gunButtonStates[k] = -1;
            // Reached on each refused step while the trigger is held, not once per press. The flag
            // is true for a human pilot.
            WeaponSounds::PlayWeaponFail(ship, !player.m_ai);
        }
    } else {
        // A fresh press fires at once.
        state.timer[k] = interval;
        ship.m_gunButtonStates[k] = -1;
    }
    // Uses the same slack as the firing test, so 1.0 appears exactly when the timer counts as
    // full: 0.5 right after a shot, 1.0 after a release.
    state.alpha[k] = state.timer[k] + kFireTimerSlack < interval ? 0.5f : 1.0f;
}

// Carries out one shot without asking whether it is allowed; ROVOD_GunMayFire and the interval are
// the caller's business. Returns the created object for guns that launch one, and null for an
// invalid gun, a special weapon or the electrifier.
engine::GameObject* scriptGameController::ROVOD_FireGun(int g, engine::Vec3 pos, engine::Vec2 forward,
                                                        scriptRocketShip& ship, int gunID,
                                                        scriptPlayer& player) {
    if (!isGun(g))
        return nullptr;
    const auto gi = static_cast<size_t>(g);
    // Test mode keeps its shots out of the profile. Otherwise each trigger counts, even one that
    // only switches an active special off.
    if (!m_testMode)
        scriptPlayerProfiles::RecordGunshot(player.m_usedPlayerProfileID, g);
    ship.ROVOD_ApplyRecoil(forward * (-FIRE_RECOIL[gi] * 5.0f));
    // Special weapons pay their heat in ROVOD_SpecialWeaponActivated instead. Only there is it
    // known whether the trigger starts the special or ends it, and ending it costs nothing.
    if (!GUN_IS_SPECIAL_WEAPON[gi]) {
        float& heat = gunID == 0 ? ship.m_gunOverheat1 : ship.m_gunOverheat2;
        heat += GUN_OVERHEAT_MULTIPLIER[gi];
    }
    engine::Random& random = engine().random();
    // FIRE_SPREAD is the full angle of the cone in degrees, hence the half: a spread of 10 turns
    // the shot by anything from -5 to 5.
    const engine::Vec2 dir = rotated(forward, FIRE_SPREAD[gi] * 0.5f * random.range(-1.0f, 1.0f));
    const float launchSpeed = static_cast<float>(GUN_BULLET_LAUNCH_SPEED[gi]);
    const engine::Vec2 v = LaunchVelocity(dir, launchSpeed, ship.Velocity());
    // Starts the shot ahead of the hull, further out for larger ships: size 1 gives 60 units, size
    // 1.5 gives 90.
    const float reach = ship.m_size * kMuzzleDistance;
    const engine::Vec3 muzzle{pos.x + dir.x * reach, pos.y + dir.y * reach, pos.z};
    const int slotIndex = player.m_localPlayerIndex;

    if (GUN_IS_SPECIAL_WEAPON[gi]) {
        // RpcMode::All runs the handler on this device too, so the direct call is only for when
        // nothing was sent. Doing both would activate the special and at once switch it off again,
        // since a second activation is a toggle. The int32_t values match the types the handler
        // reads.
        engine::NetworkView* view = this->view();
        if (!view || !view->rpc("RPCSpecialWeaponActivated", engine::RpcMode::All, myPlayerId(),
                                int32_t{slotIndex}, int32_t{g}, int32_t{gunID}))
            ROVOD_SpecialWeaponActivated(ship, myPlayerId(), slotIndex, g, gunID, nullptr);
        return nullptr;
    }
    // The electrifier creates no bullet; it strikes a ship directly, so it leaves before the
    // creation record is filled.
    if (g == GUN_ELECTRIFIER) {
        fireGunElectrifier(ship, gunID, player);
        return nullptr;
    }
    NetworkedCreation c;
    c.objectType = NetworkIdKinds::TYPE_BULLET;
    c.subType = g;
    c.position = muzzle;
    c.rotation = ship.Rotation();
    c.velocity = {v.x, v.y, 0.0f};
    c.localID = slotIndex;
    // Only the object's rotation is random; its velocity still follows the spread direction.
    if (g == GUN_FLAMER) {
        c.rotation = random.range(0.0f, 360.0f);
    } else if (g == GUN_MINES) {
        // Dropped behind the ship, where it stays.
        c.position = {pos.x - dir.x * reach, pos.y - dir.y * reach, pos.z};
        c.rotation = random.range(0.0f, 360.0f);
        c.velocity = {};
    }
    engine::GameObject* object = SendCreateObject(c);
    // The owner is set only on the object created here, and only if it really is a bullet;
    // SendCreateObject's result may be something without one.
    if (scriptBullet* bullet = scriptBullet::FromObject(object))
        bullet->m_owner = &ship.gameObject();
    return object;
}

// Strikes one random ship within range. The list is kept between calls to reuse its memory, but
// its pointers are valid only during the call, so it is cleared first.
void scriptGameController::fireGunElectrifier(scriptRocketShip& ship, int gunID, scriptPlayer& player) {
    static thread_local std::vector<scriptRocketShip*> inRange;
    inRange.clear();
    const engine::Vec3 at = ship.Position();
    for (scriptRocketShip* other : scriptRocketShip::sm_instances) {
        // Ships in warp cannot be hit, just as shots pass through them by the layer rules in
        // registerFireCalls.
        if (!other || other == &ship || other->m_dead || active(*other, GUN_WARP))
            continue;
        const engine::Vec3 p = other->Position();
        // Distance is measured in the plane only; height is ignored, and a ship exactly at the
        // range is out of reach.
        if (engine::Vec2{p.x - at.x, p.y - at.y}.magnitude() < BulletTables::ELECTRIFIER_RANGE)
            inRange.push_back(other);
    }
    // Nobody near: only the sound of a spark and the heat of the step.
    if (inRange.empty())
        return WeaponSounds::PlayElectrifier(ship, false);
    // Relies on the upper bound being exclusive: three ships in range give 0, 1 or 2.
    const int pick = engine().random().range(0, static_cast<int>(inRange.size()));
    scriptRocketShip* target = inRange[static_cast<size_t>(pick)];
    const int slotIndex = player.m_localPlayerIndex;
    engine::NetworkView* view = this->view();
    // The target is chosen once, here, and sent along, so that all devices strike the same ship.
    // It travels as player ID and local index, because a pointer means nothing on another device.
    if (!view || !view->rpc("RPCSpecialWeaponActivatedWithTarget", engine::RpcMode::All, myPlayerId(),
                            int32_t{slotIndex}, int32_t{GUN_ELECTRIFIER}, target->m_ownPlayerID,
                            int32_t{target->m_localPlayerIndex}, int32_t{gunID}))
        ROVOD_SpecialWeaponActivated(ship, myPlayerId(), slotIndex, GUN_ELECTRIFIER, gunID, target);
}

// Requests last for one step. They are cleared before the landed check, so a press made on the
// ground is not saved up for take-off. A button held down must set its flag again for each step,
// because ROVOD_FireStep takes a missing request as a release and refills the timer.
void scriptGameController::ROVOD_PlayerFireStep(scriptPlayer& player, scriptRocketShip& ship, float dt) {
    const bool request1 = player.m_rocketShipFire1;
    const bool request2 = player.m_rocketShipFire2;
    player.m_rocketShipFire1 = false;
    player.m_rocketShipFire2 = false;
    // A landed ship fires nothing.
    if (ship.m_landed) {
        ship.m_gunButtonStates = {-1, -1};
        return;
    }
    ROVOD_FireStep(player, ship, 0, request1, dt);
    // The first slot's shot may cost the player this ship. The pointer is compared before m_dead
    // is read, so a ship the player no longer has is not touched.
    if (scriptRocketShip* still = player.RocketShip(); still == &ship && !ship.m_dead)
        ROVOD_FireStep(player, ship, 1, request2, dt);
}

// ---------------------------------------------------------------- special weapons

void scriptGameController::ROVOD_SpecialWeaponActivated(scriptRocketShip& master, const std::string& masterID,
                                                        int masterLocalID, int gunType, int gunID,
                                                        scriptRocketShip* target) {
    // Only raises a flag on the ship; it takes no slot, adds no heat and plays no start sound.
    if (gunType == GUN_ROCKET_SHIP_SUICIDE) {
        master.m_suicidePressed = true;
        return;
    }
    // These values can come straight from a remote call, so they are checked before gunType
    // indexes the tables and gunID picks a slot.
    if ((gunType != GUN_ELECTRIFIER && !isSpecialWeapon(gunType)) || (gunID != 0 && gunID != 1))
        return;
    const auto gi = static_cast<size_t>(gunType);
    if (gunType != GUN_ELECTRIFIER) {
        // The slot that ends is the one the special runs in, which may differ from gunID: warp
        // running in slot 1 and fired from slot 0 ends slot 1. The early return comes before the
        // heat, so switching off is free.
        if (const int slot = master.ROVOD_IsSpecialWeaponActivated(gunType); slot >= 0) {
            // Fired again: switched off.
            ROVOD_SpecialWeaponDeactivated(master, masterLocalID, slot);
            return;
        }
        // The electrifier skips this because it acts in an instant and never occupies a slot.
        master.ROVOD_ActivateSpecialWeapon(gunID, gunType, SPECIAL_WEAPON_DURATION[gi]);
    }
    float& heat = gunID == 0 ? master.m_gunOverheat1 : master.m_gunOverheat2;
    heat += GUN_OVERHEAT_MULTIPLIER[gi];

    // Stays null when no player in m_players flies this ship; the uses below must cope with that.
    scriptPlayer* pilot = nullptr;
    for (scriptPlayer* p : m_players)
        if (p && p->RocketShip() == &master)
            pilot = p;
    // The faint own look is for a ship flown from a view of this device: a host's AI pilots are
    // seen cloaked by the host's player as by everyone else.
    const bool ownShip = pilot != nullptr && pilot->m_localPlayerIndex < localPlayerCount();
    WeaponSounds::PlaySpecialStart(gunType, master);
    switch (gunType) {
        case GUN_ELECTRIFIER:
            // Without a target there is no zap, though the heat above has already been added.
            if (target) {
                WeaponSounds::PlayElectrifier(master, true);
                ROVOD_AddElectrifierEffects(master, *target);
                target->ROVOD_HandleElectrifierZap(masterID, masterLocalID, master.Position());
            }
            break;
        case GUN_WARP:
            // The layer, the warp look and the camera hiding belong together;
            // ROVOD_SpecialWeaponDeactivated undoes all three, so anything added here needs its
            // counterpart there.
            master.SetPhysicsLayer(scriptRocketShip::LAYER_SHIP_WARP);
            master.ROVOD_TurnOnWarp(ownShip);
            ROVOD_VisibilityInOtherPlayersCameras(pilot, false);
            break;
        case GUN_MEGATHRUST:
            // The effect object is handed to the ship under this slot. Deactivating the slot
            // removes it, which is why megathrust and heal need no case of their own in
            // ROVOD_SpecialWeaponDeactivated.
            master.ROVOD_SetSpecialWeaponVisualization(
                &SpecialEffects::Megathrust(engine(), master.Position()), gunID, 0.0f);
            break;
        case GUN_CAMOUFLAGE:
            master.ROVOD_TurnOnCamouflage(ownShip);
            break;
        case GUN_HEAL:
            master.ROVOD_SetSpecialWeaponVisualization(&SpecialEffects::Heal(engine(), master.Position()),
                                                       gunID, 0.0f);
            break;
        default:
            break;
    }
}

void scriptGameController::ROVOD_SpecialWeaponDeactivated(scriptRocketShip& master, int, int gunID) {
    if (gunID != 0 && gunID != 1)
        return;
    // Must be read before the slot is deactivated, because the sound and the switch below still
    // need to know which special ended.
    const int special = master.ROVOD_GetActivatedSpecialWeapon(gunID);
    if (special != GUN_ELECTRIFIER)
        master.ROVOD_DeactivateSpecialWeapon(gunID);  // also removes the slot's effect object
    scriptPlayer* pilot = nullptr;
    for (scriptPlayer* p : m_players)
        if (p && p->RocketShip() == &master)
            pilot = p;
    WeaponSounds::PlaySpecialEnd(special, master);
    switch (special) {
        case GUN_WARP:
            master.ROVOD_TurnOffWarp();
            ROVOD_VisibilityInOtherPlayersCameras(pilot, true);
            master.SetPhysicsLayer(scriptRocketShip::LAYER_SHIP);
            // Coming out of warp inside something is fatal.
            master.m_dieIfCollisionTimer = 0.25f;
            break;
        case GUN_CAMOUFLAGE:
            master.ROVOD_TurnOffCamouflage();
            break;
        default:
            break;
    }
}

void scriptGameController::ROVOD_AddElectrifierEffects(const scriptRocketShip& master,
                                                       const scriptRocketShip& target) {
    SpecialEffects::ElectrifierHit(engine(), target.Position());
    SpecialEffects::ElectrifierZap(engine(), master.Position(), target.Position());
}

// Shows or hides a ship for the other players on this device: its name label and its picture in
// their cameras. It finds the ship through the pilot, so with no pilot, or a pilot who no longer
// has a ship, it changes nothing.
void scriptGameController::ROVOD_VisibilityInOtherPlayersCameras(scriptPlayer* player, bool show) {
    const scriptRocketShip* ship = player ? player->RocketShip() : nullptr;
    if (!ship)
        return;
    if (scriptRemotePlayer* entry =
            scriptMatchData::GetPlayerWithID(ship->m_ownPlayerID, ship->m_localPlayerIndex))
        entry->m_labelVisibility = show;
    for (scriptPlayer* other : m_players) {
        // The pilot's own camera is left out, so a warping player still sees the ship being flown.
        if (other == player || !other || !other->m_camera)
            continue;
        if (auto* cameraLights = other->m_camera->getComponent<scriptCameraLightManager>()) {
            if (show)
                cameraLights->RemoveFromHiddenList(&ship->gameObject());
            else
                cameraLights->AddToHiddenList(&ship->gameObject());
        }
    }
}

// Ends a special on every device for a ship belonging to this one; the index says which local
// player's ship, and the ID sent is always our own. As with activation, the call also comes back
// here, so the ship is changed directly only if nothing was sent.
void scriptGameController::SendSpecialWeaponDeactivated(int gunID, int localPlayerIndex) {
    engine::NetworkView* view = this->view();
    if (view && view->rpc("RPCSpecialWeaponDeactivated", engine::RpcMode::All, myPlayerId(),
                          int32_t{localPlayerIndex}, int32_t{gunID}))
        return;
    // Without a session the end still happens here.
    if (scriptRocketShip* ship = ROVOD_FindRocketShip(myPlayerId(), localPlayerIndex))
        ROVOD_SpecialWeaponDeactivated(*ship, localPlayerIndex, gunID);
}

// ---------------------------------------------------------------- remote calls

void scriptGameController::registerFireCalls() {
    BulletTemplates::Register(engine());
    // A warping ship flies through land, other ships and shots; only the border stone holds it.
    engine::PhysicsWorld& world = engine::PhysicsScene::of(engine()).world();
    // These rules act on layers, not ships: ROVOD_SpecialWeaponActivated moves a ship onto the
    // warp layer and deactivation moves it back. A new solid layer would stop warping ships unless
    // it is switched off here too.
    world.setLayersCollide(scriptRocketShip::LAYER_SHIP_WARP, scriptLand::LAYER_LAND, false);
    world.setLayersCollide(scriptRocketShip::LAYER_SHIP_WARP, scriptRocketShip::LAYER_SHIP, false);
    world.setLayersCollide(scriptRocketShip::LAYER_SHIP_WARP, BulletTemplates::LAYER_BULLET, false);
    // Each call speaks for the device's own ship, so it is taken only from that device.
    registerRpc("RPCSpecialWeaponActivated", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* master = arg<std::string>(a, 0);
        const auto* index = arg<int32_t>(a, 1);
        const auto* gunType = arg<int32_t>(a, 2);
        const auto* gunID = arg<int32_t>(a, 3);
        // A missing argument or one of another type leaves a null pointer, so this test must come
        // before any of them is read.
        if (!master || !index || !gunType || !gunID)
            return dropMalformed("RPCSpecialWeaponActivated");
        if (!rpc_args::claimedSenderIsReal(*master, info))
            return dropMalformed("RPCSpecialWeaponActivated (for another device)");
        // A ship not found on this device is skipped quietly; the call itself was well formed.
        if (scriptRocketShip* ship = ROVOD_FindRocketShip(*master, *index))
            ROVOD_SpecialWeaponActivated(*ship, *master, *index, *gunType, *gunID, nullptr);
    });
    // The argument order differs from the call without a target: the target's ID and index come
    // before gunID, which is last. It must match the order sent in fireGunElectrifier.
    registerRpc("RPCSpecialWeaponActivatedWithTarget",
                [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
                    const auto* master = arg<std::string>(a, 0);
                    const auto* index = arg<int32_t>(a, 1);
                    const auto* gunType = arg<int32_t>(a, 2);
                    const auto* target = arg<std::string>(a, 3);
                    const auto* targetIndex = arg<int32_t>(a, 4);
                    const auto* gunID = arg<int32_t>(a, 5);
                    if (!master || !index || !gunType || !target || !targetIndex || !gunID)
                        return dropMalformed("RPCSpecialWeaponActivatedWithTarget");
                    if (!rpc_args::claimedSenderIsReal(*master, info))
                        return dropMalformed("RPCSpecialWeaponActivatedWithTarget (for another device)");
                    scriptRocketShip* ship = ROVOD_FindRocketShip(*master, *index);
                    scriptRocketShip* victim = ROVOD_FindRocketShip(*target, *targetIndex);
                    // Both ships must exist on this device. If either is gone nothing happens
                    // here, not even the heat is added.
                    if (ship && victim)
                        ROVOD_SpecialWeaponActivated(*ship, *master, *index, *gunType, *gunID, victim);
                });
    registerRpc("RPCSpecialWeaponDeactivated", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* master = arg<std::string>(a, 0);
        const auto* index = arg<int32_t>(a, 1);
        const auto* gunID = arg<int32_t>(a, 2);
        if (!master || !index || !gunID)
            return dropMalformed("RPCSpecialWeaponDeactivated");
        if (!rpc_args::claimedSenderIsReal(*master, info))
            return dropMalformed("RPCSpecialWeaponDeactivated (for another device)");
        // The slot number is passed on unchecked because ROVOD_SpecialWeaponDeactivated ignores
        // anything but 0 and 1.
        if (scriptRocketShip* ship = ROVOD_FindRocketShip(*master, *index))
            ROVOD_SpecialWeaponDeactivated(*ship, *index, *gunID);
    });
}
