// Which sound a weapon makes: firing sounds by gun, explosion sounds by cause.
#include "weapons/weapon_sounds.h"

#include <gtest/gtest.h>

#include "common/identifiers/bullet_types.h"
#include "common/identifiers/sound_effect_ids.h"
#include "common/identifiers/weapons.h"

namespace {

using S = SoundEffectIds;
using G = GunIds;
using B = BulletTypeIds;
using WeaponSounds::ExplosionSound;

// Rows with SFX_NONE pin down guns that must stay silent here. GUN_TURRET_ROCKET shares the sound
// of GUN_MINI_ROCKETS, and 12345, an id outside the list, must fall back to silence.
TEST(WeaponSounds, FiringSoundsByGun) {
    struct Row {
        int gun, sound;
    };
    // One expectation serves the whole table, so the gun id is streamed into the message to tell
    // which row failed. EXPECT rather than ASSERT lets the remaining rows still run.
    for (Row r :
         {Row{G::GUN_MACHINE_GUN, S::SFX_NONE}, Row{G::GUN_BIG_ROCKET, S::SFX_FIRE_BIG_ROCKET},
          Row{G::GUN_RUBBER_BALL, S::SFX_FIRE_RUBBER_BALL}, Row{G::GUN_FLAMER, S::SFX_NONE},
          Row{G::GUN_MINI_ROCKETS, S::SFX_FIRE_MINI_ROCKET},
          Row{G::GUN_CLUSTER_BOMB, S::SFX_FIRE_CLUSTER_BOMB},
          Row{G::GUN_SEEKER_MISSILE, S::SFX_FIRE_SEEKER_MISSILE}, Row{G::GUN_MINES, S::SFX_FIRE_MINE},
          Row{G::GUN_IMPULSE, S::SFX_FIRE_IMPULSE_GUN}, Row{G::GUN_MEGATHRUST, S::SFX_NONE},
          Row{G::GUN_CLUSTER_BOMB_FRAGMENT, S::SFX_NONE}, Row{G::GUN_FIREBALL, S::SFX_NONE},
          Row{G::GUN_TURRET_GUN, S::SFX_FIRE_TURRET_GUN}, Row{G::GUN_TURRET_ROCKET, S::SFX_FIRE_MINI_ROCKET},
          Row{G::GUN_NONE, S::SFX_NONE}, Row{12345, S::SFX_NONE}})
        EXPECT_EQ(WeaponSounds::FiringSoundID(r.gun), r.sound) << r.gun;
}

// The fallback is the reverse of the firing one: an unlisted cause such as 999, and TYPE_NONE too,
// must give the ordinary explosion. Silence has to be chosen explicitly, as for the rubber ball
// and the flamer.
TEST(WeaponSounds, ExplosionSoundsByCause) {
    struct Row {
        int type;
        ExplosionSound sound;
    };
    for (Row r :
         {Row{B::TYPE_NONE, ExplosionSound::Explosion},
          Row{B::TYPE_MACHINE_GUN, ExplosionSound::MachineGunHit},
          Row{B::TYPE_RUBBER_BALL, ExplosionSound::None}, Row{B::TYPE_FLAMER, ExplosionSound::None},
          Row{B::TYPE_IMPULSE, ExplosionSound::Impulse}, Row{B::TYPE_GAS_TANK, ExplosionSound::Impulse},
          Row{B::TYPE_BIG_ROCKET, ExplosionSound::Explosion},
          Row{B::TYPE_ROCKETSHIP_DEATH, ExplosionSound::Explosion}, Row{999, ExplosionSound::Explosion}})
        EXPECT_EQ(WeaponSounds::ExplosionSoundFor(r.type), r.sound) << r.type;
}

}  // namespace
