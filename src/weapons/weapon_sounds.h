#pragma once
// The sounds of weapons: a projectile's firing sound, an explosion's sound by its cause, the
// specials starting and ending, and a refused trigger. Each plays through the sound manager
// and is silent without one.
namespace engine {
class GameObject;
}
class scriptRocketShip;

namespace WeaponSounds {

// The firing sound of a projectile made from a gun id (the replicated creation's sub type), or
// SFX_NONE for guns whose sound is a loop of the ship (machine gun, flamer) or none.
int FiringSoundID(int subType);
void PlayFiring(int subType, engine::GameObject& projectile);

// Which kind of explosion sound a cause makes, and its size.
enum class ExplosionSound { None, Explosion, MachineGunHit, Impulse };
ExplosionSound ExplosionSoundFor(int bulletType);
void PlayExplosion(int bulletType, float damageMultiplier, float radius, float x, float y);

// An electrifier shot: one of its three zaps at the firing ship with a target, the third
// without one.
void PlayElectrifier(scriptRocketShip& master, bool hasTarget);
// Warp, megathrust and camouflage starting, and warp and camouflage ending.
void PlaySpecialStart(int gunType, scriptRocketShip& master);
void PlaySpecialEnd(int gunType, scriptRocketShip& master);
// A trigger the gun refuses (hot, locked, in water): heard by the pilot at most every
// WEAPON_FAIL_SKIP_TIME.
void PlayWeaponFail(scriptRocketShip& ship, bool humanPilot);

}  // namespace WeaponSounds
