/*
 * Guards the numbering that the identifier tables share. Relations between constants are checked
 * by static_assert, so a broken one stops the build before a test runs. The runtime tests then
 * probe the functions that sort a plain int into a range and convert it to a table index or slot,
 * with values on both sides of the range edges. Numbers outside the ranges have to come back as -1
 * or as the table's "none" value.
 */
#include <gtest/gtest.h>

#include <climits>

#include "common/identifiers/base_types.h"
#include "common/identifiers/bullet_types.h"
#include "common/identifiers/land_types.h"
#include "common/identifiers/level_ids.h"
#include "common/identifiers/music_ids.h"
#include "common/identifiers/network_id_kinds.h"
#include "common/identifiers/physics_object_types.h"
#include "common/identifiers/player_numbers.h"
#include "common/identifiers/rocket_ship_types.h"
#include "common/identifiers/scene_tags.h"
#include "common/identifiers/sound_effect_ids.h"
#include "common/identifiers/spawn_point_types.h"
#include "common/identifiers/weapons.h"

namespace {

// A gun's number is its projectile's type: firing creates the projectile by the gun id.
using B = BulletTypeIds;
using G = GunIds;
static_assert(B::TYPE_NONE == G::GUN_NONE);
// Renumbering a gun or a projectile alone breaks this build. Both tables have to change together,
// since the gun id is used directly as the projectile type.
static_assert(B::TYPE_MACHINE_GUN == G::GUN_MACHINE_GUN && B::TYPE_BIG_ROCKET == G::GUN_BIG_ROCKET &&
              B::TYPE_RUBBER_BALL == G::GUN_RUBBER_BALL && B::TYPE_FLAMER == G::GUN_FLAMER &&
              B::TYPE_MINI_ROCKETS == G::GUN_MINI_ROCKETS && B::TYPE_CLUSTER_BOMB == G::GUN_CLUSTER_BOMB &&
              B::TYPE_SEEKER_MISSILE == G::GUN_SEEKER_MISSILE && B::TYPE_MINE == G::GUN_MINES &&
              B::TYPE_ELECTRIFIER == G::GUN_ELECTRIFIER && B::TYPE_IMPULSE == G::GUN_IMPULSE &&
              B::TYPE_WARP == G::GUN_WARP && B::TYPE_MEGATHRUST == G::GUN_MEGATHRUST &&
              B::TYPE_CAMOUFLAGE == G::GUN_CAMOUFLAGE && B::TYPE_HEAL == G::GUN_HEAL);
// The projectile types that are no gun's start right after the guns.
static_assert(B::TYPE_CLUSTER_BOMB_FRAGMENT == G::GUNS_MAX);

// Each table length is one past its last entry, so arrays sized by it cover every kind.
static_assert(G::GUNS_MAX == G::GUN_HEAL + 1);
// An entry appended to a table moves its TYPES_MAX and trips the matching line here until the new
// last name is put in.
static_assert(B::TYPES_MAX == B::TYPE_TURRET_ROCKET + 1);
static_assert(RocketShipTypeIds::TYPES_MAX == RocketShipTypeIds::TYPE_D + 1);
static_assert(LandTypeIds::TYPES_MAX == LandTypeIds::TYPE_BACKGROUND_MASK + 1);
static_assert(PhysicsObjectTypeIds::TYPES_MAX == PhysicsObjectTypeIds::TYPE_UFO + 1);
static_assert(SpawnPointTypeIds::TYPES_MAX == SpawnPointTypeIds::TYPE_UFO + 1);
static_assert(BaseTypeIds::TYPES_MAX == BaseTypeIds::TYPE_REPAIR_SHOP + 1);
static_assert(MusicIds::BGM_MAX == MusicIds::BGM_JINGLE_MATCH_END + 1);
static_assert(SoundEffectIds::SFX_MAX == SoundEffectIds::SFX_RICOCHET_3 + 1);

// Misc bits combine into one int, so they must not overlap.
static_assert((PhysicsObjectTypeIds::MISC_BITS_USE_GRAVITY & PhysicsObjectTypeIds::MISC_BITS_IS_STATIC) == 0);

// Owners inherit their identifiers; several tables in one class must still compile.
struct FakeController : GunIds {};
// The constant is read through the derived struct, the way an owner class reaches it.
static_assert(FakeController::GUN_WARP == 10);
struct FakeBullet : BulletTypeIds, NetworkIdKinds, SceneTags {};
// A name present in two of the three bases would be ambiguous when used, so TYPE_BULLET and
// TAG_BULLET must each come from a single base.
static_assert(FakeBullet::TYPE_BULLET == 2 && FakeBullet::TAG_BULLET == "Bullet");

}  // namespace

TEST(GunIds, SpecialWeaponsAreExactlyWarpToHeal) {
    // The loop starts below the first gun and runs well past the last, so both edges of 0 to 13
    // are crossed: -1 and 14 must not count as guns.
    for (int gun = -1; gun <= 95; ++gun) {
        const bool special =
            gun == G::GUN_WARP || gun == G::GUN_MEGATHRUST || gun == G::GUN_CAMOUFLAGE || gun == G::GUN_HEAL;
        EXPECT_EQ(G::isSpecialWeapon(gun), special) << gun;
        EXPECT_EQ(G::isGun(gun), gun >= 0 && gun <= 13) << gun;
    }
}

// The ranges are 1 to 9 built in, 100 bonus, -1 to -10 user levels, and -100 downwards generator
// presets. Numbers in the gaps, such as 10, 99, -11 and -99, belong to none of them.
TEST(LevelIds, EveryRangeIsRecognisedAndIndexed) {
    struct Row {
        int id;
        bool builtIn, bonus, user, generator;
        int index;  // row or slot in the matching table, -1 when none
    };
    // Negative ranges count away from zero, so -10 is slot -1 - (-10) = 9 and -103 is preset -100
    // - (-103) = 3. For INT_MIN the subtraction gives 2147483548, which fits an int, whereas
    // negating INT_MIN first would overflow.
    const Row rows[] = {
        {0, false, false, false, false, -1},       {1, true, false, false, false, 0},
        {9, true, false, false, false, 8},         {10, false, false, false, false, -1},
        {99, false, false, false, false, -1},      {100, false, true, false, false, 0},
        {101, false, false, false, false, -1},     {-1, false, false, true, false, 0},
        {-10, false, false, true, false, 9},       {-11, false, false, false, false, -1},
        {-99, false, false, false, false, -1},     {-100, false, false, false, true, 0},
        {-103, false, false, false, true, 3},      {INT_MIN, false, false, false, true, -100 - INT_MIN},
        {INT_MAX, false, false, false, false, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(LevelIds::isNone(r.id), r.id == 0);
        EXPECT_EQ(LevelIds::isBuiltIn(r.id), r.builtIn);
        EXPECT_EQ(LevelIds::isBonus(r.id), r.bonus);
        EXPECT_EQ(LevelIds::isUserLevel(r.id), r.user);
        EXPECT_EQ(LevelIds::isGeneratorPreset(r.id), r.generator);
        // A row's index applies only to the function that matches its flag. The other three must
        // return -1, so an id can't be used to index the wrong table.
        EXPECT_EQ(LevelIds::builtInIndex(r.id), r.builtIn ? r.index : -1);
        EXPECT_EQ(LevelIds::bonusIndex(r.id), r.bonus ? r.index : -1);
        EXPECT_EQ(LevelIds::userLevelSlot(r.id), r.user ? r.index : -1);
        EXPECT_EQ(LevelIds::generatorPresetIndex(r.id), r.generator ? r.index : -1);
    }
}

TEST(LevelIds, UserSlotAndIdAreInverse) {
    for (int slot = 0; slot < LevelIds::LEVEL_USER_SLOTS; ++slot) {
        EXPECT_EQ(LevelIds::userLevelSlot(LevelIds::userLevelId(slot)), slot);
    }
    // Slots just outside 0 to 9 give LEVEL_NONE. Carrying the pattern on would turn slot -1 into
    // id 0 and slot 10 into -11, which lies in a gap.
    EXPECT_EQ(LevelIds::userLevelId(-1), LevelIds::LEVEL_NONE);
    EXPECT_EQ(LevelIds::userLevelId(10), LevelIds::LEVEL_NONE);
}

// Profiles are 0 to 4, local AI pilots 11 to 13, and other AI pilots start at 14. The numbers 5 to
// 10 are neither, and a local AI pilot's slot is its number minus 10.
TEST(PlayerNumbers, ClassifiesProfilesAndAiPilots) {
    struct Row {
        int n;
        bool profile, localAi, otherAi;
        int aiSlot;
    };
    const Row rows[] = {
        {-1, false, false, false, -1}, {0, true, false, false, -1},   {4, true, false, false, -1},
        {5, false, false, false, -1},  {10, false, false, false, -1}, {11, false, true, false, 1},
        {13, false, true, false, 3},   {14, false, false, true, -1},  {99, false, false, true, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        EXPECT_EQ(PlayerNumbers::isProfile(r.n), r.profile);
        EXPECT_EQ(PlayerNumbers::isLocalAiPilot(r.n), r.localAi);
        EXPECT_EQ(PlayerNumbers::isOtherAiPilot(r.n), r.otherAi);
        // The general AI check must equal the union of the two specific ones, so a new kind of AI
        // pilot has to be added here as well.
        EXPECT_EQ(PlayerNumbers::isAiPilot(r.n), r.localAi || r.otherAi);
        EXPECT_EQ(PlayerNumbers::localAiSlot(r.n), r.aiSlot);
    }
    EXPECT_EQ(PlayerNumbers::localAiPlayerNumber(1), 11);
    EXPECT_EQ(PlayerNumbers::localAiPlayerNumber(3), 13);
    // Slots run from 1 to 3, not from 0. Slot 4 must be refused because 10 + 4 = 14 is already the
    // number of another AI pilot.
    EXPECT_EQ(PlayerNumbers::localAiPlayerNumber(0), PlayerNumbers::PLAYER_NONE);
    EXPECT_EQ(PlayerNumbers::localAiPlayerNumber(4), PlayerNumbers::PLAYER_NONE);
}
