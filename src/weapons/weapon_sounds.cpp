/*
 * Turns gun ids and bullet types into sound ids or explosion kinds and hands them to the sound
 * manager with the object or position they belong to. FiringSoundID and ExplosionSoundFor only
 * choose, while PlayFiring and PlayExplosion call them and then play. The electrifier, special and
 * refusal sounds are chosen in the function that plays them, always at the ship's own object. The
 * one ship field written here is m_weaponFailSkipperS, which spaces out the refusal sound.
 */
#include "weapons/weapon_sounds.h"

#include <array>

#include "common/identifiers/bullet_types.h"
#include "common/identifiers/sound_effect_ids.h"
#include "common/identifiers/weapons.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "presentation/script_sfx_manager.h"
#include "ships/script_rocket_ship.h"
#include "weapons/bullet_tables.h"

namespace WeaponSounds {

namespace {
using S = SoundEffectIds;
using G = GunIds;

struct FiringRow {
    int subType;
    int sound;
};
// The count must match the rows: spare entries would be zero-filled and still take part in the
// search of FiringSoundID.
constexpr std::array<FiringRow, 10> kFiring = {{
    {G::GUN_BIG_ROCKET, S::SFX_FIRE_BIG_ROCKET},
    {G::GUN_RUBBER_BALL, S::SFX_FIRE_RUBBER_BALL},
    {G::GUN_MINI_ROCKETS, S::SFX_FIRE_MINI_ROCKET},
    {G::GUN_CLUSTER_BOMB, S::SFX_FIRE_CLUSTER_BOMB},
    {G::GUN_SEEKER_MISSILE, S::SFX_FIRE_SEEKER_MISSILE},
    {G::GUN_MINES, S::SFX_FIRE_MINE},
    {G::GUN_IMPULSE, S::SFX_FIRE_IMPULSE_GUN},
    {G::GUN_TURRET_GUN, S::SFX_FIRE_TURRET_GUN},
    {G::GUN_TURRET_ROCKET, S::SFX_FIRE_MINI_ROCKET},
    {G::GUN_NONE, S::SFX_NONE},
}};
}  // namespace

int FiringSoundID(int subType) {
    // The first matching row wins; the second test keeps GUN_NONE from ever counting as a match.
    for (const FiringRow& row : kFiring)
        if (row.subType == subType && row.subType != G::GUN_NONE)
            return row.sound;
    return S::SFX_NONE;
}

void PlayFiring(int subType, engine::GameObject& projectile) {
    const int id = FiringSoundID(subType);
    if (id != S::SFX_NONE)
        scriptSFXManager::Play(id, &projectile, false);
}

ExplosionSound ExplosionSoundFor(int bulletType) {
    // Order matters: an invalid type has to leave before the BulletTables lookups, and an
    // inaudible one stays silent even if a later test would match it.
    if (!BulletTypeIds::isValidType(bulletType))
        return ExplosionSound::Explosion;
    if (!BulletTables::Audible(bulletType))
        return ExplosionSound::None;
    if (bulletType == BulletTypeIds::TYPE_MACHINE_GUN)
        return ExplosionSound::MachineGunHit;
    if (BulletTables::IsImpulseOnly(bulletType))
        return ExplosionSound::Impulse;
    return ExplosionSound::Explosion;
}

void PlayExplosion(int bulletType, float m, float radius, float x, float y) {
    switch (ExplosionSoundFor(bulletType)) {
        case ExplosionSound::None:
            break;
        case ExplosionSound::MachineGunHit:
            // The size is the product of both values: m = 2 with radius 40 passes 80. The impulse
            // case below passes the radius alone.
            scriptSFXManager::PlayMachineGunHit(m * radius, x, y, 0.0f);
            break;
        case ExplosionSound::Impulse:
            scriptSFXManager::PlayImpulseExplosion(radius, x, y, 0.0f);
            break;
        case ExplosionSound::Explosion:
            scriptSFXManager::PlayExplosion(m * radius, x, y, 0.0f);
            break;
    }
}

void PlayElectrifier(scriptRocketShip& master, bool hasTarget) {
    // Stays in force without a target, so no random number is drawn then.
    int id = S::SFX_FIRE_ELECTRIFIER_3;
    if (hasTarget)
        id = scriptSFXManager::ThreeWay(scriptSFXManager::Random01(), S::SFX_FIRE_ELECTRIFIER_1,
                                        S::SFX_FIRE_ELECTRIFIER_2, S::SFX_FIRE_ELECTRIFIER_3);
    scriptSFXManager::Play(id, &master.gameObject(), false);
}

void PlaySpecialStart(int gunType, scriptRocketShip& master) {
    int id = S::SFX_NONE;
    switch (gunType) {
        case G::GUN_WARP:
            id = S::SFX_WARP_START;
            break;
        case G::GUN_MEGATHRUST:
            id = S::SFX_FIRE_MEGATHRUST;
            break;
        case G::GUN_CAMOUFLAGE:
            id = S::SFX_CAMOUFLAGE_START;
            break;
        default:
            // Returning here skips the Play call, so other gun types start silently.
            return;
    }
    scriptSFXManager::Play(id, &master.gameObject(), false);
}

void PlaySpecialEnd(int gunType, scriptRocketShip& master) {
    int id = S::SFX_NONE;
    switch (gunType) {
        case G::GUN_WARP:
            id = S::SFX_WARP_END;
            break;
        case G::GUN_CAMOUFLAGE:
            id = S::SFX_CAMOUFLAGE_END;
            break;
        // The megathrust has no case above, so its end makes no sound.
        default:
            return;
    }
    scriptSFXManager::Play(id, &master.gameObject(), false);
}

void PlayWeaponFail(scriptRocketShip& ship, bool humanPilot) {
    // A ship without a human pilot leaves here before its timer is touched. The timer is only set
    // in this function; it has to be counted down elsewhere.
    if (!humanPilot || ship.m_weaponFailSkipperS > 0.0f)
        return;
    ship.m_weaponFailSkipperS = scriptRocketShip::WEAPON_FAIL_SKIP_TIME;
    scriptSFXManager::Play(S::SFX_WEAPON_FAIL, &ship.gameObject(), false);
}

}  // namespace WeaponSounds
