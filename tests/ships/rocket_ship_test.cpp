// The ship's flight model and state: values per type, thrust and fuel, the speed limit, water,
// landing, damage, attribution and death.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/identifiers/bullet_types.h"
#include "common/identifiers/land_types.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "ships/rocket_ship_factory.h"
#include "ships/script_rocket_ship.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

namespace {

using Contact = scriptRocketShip::Contact;

// Drives one rocket ship directly, without a level, and checks its numbers after each call. The
// fixture puts the ship on a bare engine object and replaces its outgoing hooks with lambdas that
// append to lists, so a test calls ship methods, advances time with steps(), then reads ship
// fields and the recorded events. Contacts and explosions are passed in by hand instead of coming
// from physics. A second fixture further down adds real land, for the case where a ship ends a
// step inside it.
class RocketShipTest : public ::testing::Test {
protected:
    RocketShipTest() {
        // The instance list is static and outlives a test, so it is emptied here and again in the
        // destructor. Otherwise a ship of an earlier test would still be listed.
        scriptRocketShip::sm_instances.clear();
        engine::GameObject& o = engine.createObject("Ship");
        ship = &o.addComponent<scriptRocketShip>();
        ship->m_ownPlayerID = "me";
        ship->m_localPlayerIndex = 0;
        ship->m_hooks.sendMyDeath = [this](const std::string& killer, int killerIndex, int own) {
            deaths.push_back({killer, killerIndex, own});
        };
        // Only radius and type are kept. The position and the last argument are dropped because no
        // test here checks them.
        ship->m_hooks.sendExplosion = [this](float, float, float radius, int type, int) {
            explosions.push_back({radius, type});
        };
        ship->m_hooks.sendSpecialWeaponDeactivated = [this](int slot, int) { specialEnds.push_back(slot); };
        ship->m_hooks.playSound = [this](scriptRocketShip::Sound s, float, engine::Vec3) {
            sounds.push_back(s);
        };
        // Tests that pick no type rely on type B: 100 health, 81 fuel, speed limit 850, thrust 11
        // and explosion radius 60. The literals further down come from these values.
        ship->ROVOD_SetType(scriptRocketShip::TYPE_B);
        ship->ROVOD_Initialize();
    }
    ~RocketShipTest() override { scriptRocketShip::sm_instances.clear(); }

    // At the default step of 0.02 s, 50 steps make one second. Timer tests count on this.
    void steps(int n, float dt = 0.02f) {
        for (int k = 0; k < n; ++k)
            ship->ROVOD_Step(dt);
    }
    int count(scriptRocketShip::Sound s) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), s));
    }
    // The speed goes in along x. Damage is applied inside the call, while the tests run a step
    // before they count the contact's sounds.
    void hitLand(int type, float speed) {
        ship->ROVOD_HandleContact({Contact::Kind::Land, type}, {}, {speed, 0.0f});
    }

    struct Death {
        std::string killer;
        int killerIndex;
        int own;
    };
    struct Blast {
        float radius;
        int type;
    };
    engine::Engine engine;
    scriptRocketShip* ship = nullptr;
    std::vector<Death> deaths;
    std::vector<Blast> explosions;
    std::vector<int> specialEnds;
    std::vector<scriptRocketShip::Sound> sounds;
};

TEST_F(RocketShipTest, ConfigurationGivesTheFlightValuesOfEachType) {
    struct Row {
        int type;
        float health, fuel, speed, size, thrust, turn, mass, explosion;
    };
    // Some columns are tied together: mass is 6 times size and explosion radius 60 times size, so
    // size 1.2 gives 7.2 and 72.
    const Row rows[] = {
        {0, 115, 90, 750, 1.2f, 9, 2.55f, 7.2f, 72},
        {1, 100, 81, 850, 1.0f, 11, 3.0f, 6.0f, 60},
        {2, 85, 72, 950, 0.8f, 13, 3.45f, 4.8f, 48},
        {3, 115, 63, 850, 0.8f, 7, 3.0f, 4.8f, 48},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        // The same ship goes through every row, so these two calls must replace everything the
        // previous type left behind.
        ship->ROVOD_SetType(r.type);
        ship->ROVOD_Initialize();
        EXPECT_FLOAT_EQ(ship->m_healthMax, r.health);
        EXPECT_FLOAT_EQ(ship->m_health, r.health);
        EXPECT_FLOAT_EQ(ship->m_fuelMax, r.fuel);
        EXPECT_FLOAT_EQ(ship->m_fuel, r.fuel);
        EXPECT_FLOAT_EQ(ship->m_speedMax, r.speed);
        EXPECT_FLOAT_EQ(ship->m_size, r.size);
        EXPECT_FLOAT_EQ(ship->m_thrustPower, r.thrust);
        EXPECT_FLOAT_EQ(ship->m_turnSpeed, r.turn);
        EXPECT_FLOAT_EQ(ship->m_mass, r.mass);
        EXPECT_FLOAT_EQ(ship->m_explosionRadius, r.explosion);
    }
    ship->m_chineseRegion = true;
    ship->ROVOD_SetType(0);
    // The region flag cuts type 0's 115 health to 86.25. Only the maximum is checked, as
    // ROVOD_Initialize has not run again since the type was set.
    EXPECT_FLOAT_EQ(ship->m_healthMax, 115.0f * 0.75f);
    // A bad type never reads past the tables.
    ship->ROVOD_SetType(42);
    EXPECT_EQ(ship->m_type, scriptRocketShip::TYPE_B);
}

TEST_F(RocketShipTest, TypeChangeCyclesThroughTheFirstThreeTypes) {
    ship->ROVOD_SetType(scriptRocketShip::TYPE_C);
    EXPECT_EQ(ship->ROVOD_ChangeType(+1), scriptRocketShip::TYPE_A);
    // This starts from the type the call before stored: -1 from A wraps back to C. Had that call
    // only returned its result, the ship would still be C and this would give B.
    EXPECT_EQ(ship->ROVOD_ChangeType(-1), scriptRocketShip::TYPE_C);
    ship->ROVOD_SetType(scriptRocketShip::TYPE_D);
    // Type D lies outside the cycle, and stepping forward from it enters at A.
    EXPECT_EQ(ship->ROVOD_ChangeType(+1), scriptRocketShip::TYPE_A);
}

TEST_F(RocketShipTest, ThrustBurnsFuelAndAShipWithoutFuelKeepsAFifth) {
    // The arguments after the direction are fuel burn, power multiplier and time step. Velocity
    // gains 11 x 1 x 0.5 x 100 = 550, and fuel drops by 1 x 0.5.
    ship->ROVOD_Thrust({0.0f, 1.0f}, 1.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(ship->Velocity().y, 11.0f * 0.5f * 100.0f);
    EXPECT_FLOAT_EQ(ship->m_fuel, 81.0f - 0.5f);

    ship->m_fuel = 0.0f;
    // Velocity is cleared so that the next check sees this push alone: a fifth of 550, which is
    // 110.
    ship->SetVelocity({});
    ship->ROVOD_Thrust({0.0f, 1.0f}, 1.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(ship->Velocity().y, 11.0f * 0.2f * 0.5f * 100.0f);
    EXPECT_FLOAT_EQ(ship->m_fuel, 0.0f);
    ship->ROVOD_Step(0.02f);
    EXPECT_EQ(ship->m_flags & scriptRocketShip::FLAG_NO_FUEL, scriptRocketShip::FLAG_NO_FUEL);

    // Megathrust pushes without burning, so it keeps its full multiplier on an empty tank.
    ship->SetVelocity({});
    ship->ROVOD_Thrust({0.0f, 1.0f}, 0.0f, 2.5f, 0.5f);
    // This gives 1375, above the 850 limit. Thrust itself does not clip the speed; that is left to
    // ROVOD_EnforceSpeedLimit.
    EXPECT_FLOAT_EQ(ship->Velocity().y, 11.0f * 2.5f * 0.5f * 100.0f);
}

TEST_F(RocketShipTest, CamouflageBurnsDoubleAndEndsWhenTheTankRunsDry) {
    ship->ROVOD_ActivateSpecialWeapon(1, GunIds::GUN_CAMOUFLAGE, 30.0f);
    ship->ROVOD_Thrust({0.0f, 1.0f}, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ship->m_fuel, 81.0f - 2.0f);
    EXPECT_TRUE(specialEnds.empty());
    // One second now costs 2 units but only 1 is left. The fuel must stop at zero, and slot 1 must
    // report its end from within the thrust call, as no step runs here.
    ship->m_fuel = 1.0f;
    ship->ROVOD_Thrust({0.0f, 1.0f}, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ship->m_fuel, 0.0f);
    EXPECT_EQ(specialEnds, std::vector<int>{1});
}

TEST_F(RocketShipTest, WaterLowersTheSpeedLimitGraduallyAndSplashesOnEntryAndExit) {
    const float limit = 850.0f;
    const float inWater = limit * scriptRocketShip::SPEED_IN_WATER_MULTIPLIER;
    for (int k = 0; k < 10; ++k) {
        // The contact is repeated before every step because a single step without one counts as
        // leaving the water. Ten contacts in a row still make one entry splash.
        hitLand(LandTypeIds::TYPE_WATER, 50.0f);
        ship->ROVOD_Step(0.1f);
        if (k == 0) {
            // The limit moves by 50 in a 0.1 s step, from 850 to 800, and stops at the water
            // limit. Out of the water it climbs back at the same rate.
            EXPECT_FLOAT_EQ(ship->m_speedMax, limit - 50.0f);
        }
    }
    EXPECT_FLOAT_EQ(ship->m_speedMax, inWater);
    EXPECT_FLOAT_EQ(ship->m_health, ship->m_healthMax);  // water does not hurt
    EXPECT_EQ(count(scriptRocketShip::Sound::WaterSplash), 1);

    steps(1, 0.1f);  // out of the water
    EXPECT_EQ(count(scriptRocketShip::Sound::WaterSplash), 2);
    EXPECT_FLOAT_EQ(ship->m_speedMax, inWater + 50.0f);

    // The limit is enforced by scaling the velocity, keeping its direction.
    ship->SetVelocity({3000.0f, 4000.0f});
    ship->ROVOD_EnforceSpeedLimit();
    EXPECT_NEAR(ship->Velocity().x, (inWater + 50.0f) * 0.6f, 1e-2);
    EXPECT_NEAR(ship->Velocity().y, (inWater + 50.0f) * 0.8f, 1e-2);
}

TEST_F(RocketShipTest, LandContactDamageFollowsTheLandTypes) {
    struct Row {
        int type;
        float speed;
        float damage;
    };
    const Row rows[] = {
        {LandTypeIds::TYPE_STONE, 400.0f, 2.0f},   // 0.02 x 200 x 1 x 0.5
        {LandTypeIds::TYPE_GRASS, 400.0f, 1.0f},   // half the stone's multiplier
        {LandTypeIds::TYPE_STONE, 150.0f, 0.0f},   // under the threshold
        {LandTypeIds::TYPE_LAVA, 30.0f, 30.0f},    // always, the full impact speed
        {LandTypeIds::TYPE_RUBBER, 900.0f, 0.0f},  // bounces
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        ship->m_health = 100.0f;
        hitLand(r.type, r.speed);
        EXPECT_NEAR(ship->m_health, 100.0f - r.damage, 1e-3);
        EXPECT_TRUE(ship->m_collided);
        EXPECT_EQ(ship->m_playSFXCollisionType, r.type);
        ship->ROVOD_Step(0.02f);
        // Without this reset the skip time started by one row would swallow the next row's sound,
        // and the counts below would fall short. The slow stone hit is counted too, although it
        // does no damage.
        ship->m_playSFXCollisionSkipperS = 0.0f;
    }
    EXPECT_EQ(count(scriptRocketShip::Sound::Bounce), 1);
    EXPECT_EQ(count(scriptRocketShip::Sound::Collision), 4);

    // Collision sounds wait out the skip time.
    sounds.clear();
    hitLand(LandTypeIds::TYPE_STONE, 10.0f);
    ship->ROVOD_Step(0.02f);
    hitLand(LandTypeIds::TYPE_STONE, 10.0f);
    ship->ROVOD_Step(0.02f);
    EXPECT_EQ(count(scriptRocketShip::Sound::Collision), 1);

    ship->ROVOD_HandleContact({Contact::Kind::PhysicsObject, -1, true, 1.0f, 0.0f}, {}, {});
    // Health is not clamped at zero, so a fatal contact can leave it negative.
    EXPECT_FLOAT_EQ(ship->m_health, -100.0f);
}

TEST_F(RocketShipTest, OnlyTheOwnerAppliesDamageAndDies) {
    ship->m_isMine = false;
    hitLand(LandTypeIds::TYPE_LAVA, 500.0f);
    ship->ROVOD_HandleExplosion("other", 0, 0.0f, 0.0f, 100.0f, 1.0f, 1);
    ship->ROVOD_HandleElectrifierZap("other", 0, {});
    EXPECT_FLOAT_EQ(ship->m_health, ship->m_healthMax);
    // Even health below zero must not kill a ship that another player owns: no death is sent and
    // it is not marked dead.
    ship->m_health = -5.0f;
    steps(2);
    EXPECT_TRUE(deaths.empty());
    EXPECT_FALSE(ship->m_dead);
}

TEST_F(RocketShipTest, AnAttackersClaimLapsesAfterThreeSeconds) {
    ship->ROVOD_HitByPlayer("enemy", 2);
    steps(100);  // 2 s
    ship->m_health = 0.0f;
    steps(1);
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0].killer, "enemy");
    EXPECT_EQ(deaths[0].killerIndex, 2);

    deaths.clear();
    explosions.clear();
    // The ship is revived by hand before the new claim. A dead ship ignores claims, so with the
    // flag still set the check for a lapsed claim would pass without testing anything.
    ship->m_dead = false;
    ship->m_health = ship->m_healthMax;
    ship->ROVOD_HitByPlayer("enemy", 2);
    steps(151);  // a little over 3 s
    ship->m_health = 0.0f;
    steps(1);
    ASSERT_EQ(deaths.size(), 1u);
    // After 151 steps, 3.02 s, the claim has lapsed and the death is credited to the ship's own
    // player.
    EXPECT_EQ(deaths[0].killer, "me");
    EXPECT_EQ(deaths[0].killerIndex, 0);
    EXPECT_EQ(deaths[0].own, 0);
    EXPECT_EQ(explosions.back().type, BulletTypeIds::TYPE_ROCKETSHIP_DEATH);
    EXPECT_FLOAT_EQ(explosions.back().radius, 60.0f);

    // Dead ships and non-player sources make no claims.
    ship->ROVOD_HitByPlayer("late", 1);
    ship->m_dead = false;
    ship->m_health = 50.0f;
    ship->ROVOD_HitByPlayer("turret", -100);
    EXPECT_EQ(ship->m_lastHitByPlayer, "me");
}

TEST_F(RocketShipTest, SuicideDiesOnceWithADoubledExplosion) {
    ship->ROVOD_Suicide();
    steps(3);
    ASSERT_EQ(deaths.size(), 1u);
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0].type, BulletTypeIds::TYPE_ROCKETSHIP_SUICIDE);
    // Twice type B's radius of 60. The extra steps show that a dead ship does not die or explode
    // again.
    EXPECT_FLOAT_EQ(explosions[0].radius, 120.0f);
    EXPECT_TRUE(ship->m_dead);
}

TEST_F(RocketShipTest, MegathrustSoftensDamageAndEndsInABlastThatSparesItsShip) {
    ship->ROVOD_ActivateSpecialWeapon(0, GunIds::GUN_MEGATHRUST, 5.0f);
    // Unlike water, which moves the limit by 50 a step, this takes it to 2125 immediately.
    EXPECT_FLOAT_EQ(ship->m_speedMax, 850.0f * 2.5f);  // at once
    hitLand(LandTypeIds::TYPE_STONE, 900.0f);
    EXPECT_FLOAT_EQ(ship->m_health, 100.0f);
    ship->ROVOD_HandleExplosion("other", 1, 0.0f, 0.0f, 40.0f, 1.0f, 1);
    EXPECT_FLOAT_EQ(ship->m_health, 100.0f - 40.0f * 0.25f);
    // The same blast strength as before, but with the ship's own player ID and the megathrust
    // type, so health stays at 90.
    ship->ROVOD_HandleExplosion("me", 0, 0.0f, 0.0f, 40.0f, 1.0f, BulletTypeIds::TYPE_MEGATHRUST);
    EXPECT_FLOAT_EQ(ship->m_health, 90.0f);
    ship->ROVOD_Step(0.02f);
    EXPECT_EQ(specialEnds, std::vector<int>{0});
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_EQ(explosions[0].type, BulletTypeIds::TYPE_MEGATHRUST);
    EXPECT_GT(ship->m_gunOverheat1, ship->m_gunOverheatMax1);  // its gun is locked
    EXPECT_LT(ship->m_gunOverheat2, ship->m_gunOverheatMax2);
}

TEST_F(RocketShipTest, ACollisionRightAfterWarpKills) {
    ship->m_dieIfCollisionTimer = 0.25f;
    // Five steps use 0.1 s of the 0.25 s window and show that the timer alone does not kill. The
    // gentle rubber contact that follows would otherwise cost no health.
    steps(5);
    EXPECT_GT(ship->m_health, 0.0f);
    hitLand(LandTypeIds::TYPE_RUBBER, 1.0f);
    steps(1);
    EXPECT_EQ(deaths.size(), 1u);
}

TEST_F(RocketShipTest, ALandedShipDocksOnceRefuelsAndTurnsUpright) {
    struct Row {
        float gravity, startAngle, target;
    };
    // The sign of gravity decides which way is upright: 0 degrees for positive, 180 for negative.
    // The start angles lie on both sides of the target, so the ship has to turn each way.
    const Row rows[] = {
        {100.0f, 100.0f, 0.0f}, {100.0f, 270.0f, 0.0f}, {-100.0f, 100.0f, 180.0f}, {-100.0f, 300.0f, 180.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.startAngle);
        sounds.clear();
        ship->ROVOD_Initialize();
        ship->m_landed = false;
        ship->m_health = 50.0f;
        ship->m_fuel = 10.0f;
        ship->m_gravity = r.gravity;
        ship->m_landedBaseRefuelSpeed = 20.0f;
        // A full landing timer makes the next step treat the ship as docked. One second at refuel
        // speed 20 then adds 20 to both health and fuel, which stay below their maxima.
        ship->m_landingTimer = ship->m_landingTimeLimit;
        ship->m_gunButtonStates = {3, 4};
        ship->SetRotation(r.startAngle);
        steps(50);  // 1 s
        EXPECT_TRUE(ship->m_landed);
        EXPECT_EQ(count(scriptRocketShip::Sound::Dock), 1);
        EXPECT_NEAR(ship->m_health, 70.0f, 1e-3);
        EXPECT_NEAR(ship->m_fuel, 30.0f, 1e-3);
        EXPECT_NEAR(ship->Rotation(), r.target, 1e-3);
        EXPECT_EQ(ship->m_gunButtonStates[0], -1);
    }
    // Thrust leaves the base.
    ship->ROVOD_Thrust({0.0f, 1.0f}, 1.0f, 1.0f, 0.02f);
    EXPECT_FALSE(ship->m_landed);
    EXPECT_FLOAT_EQ(ship->m_landingTimer, 0.0f);
}

TEST_F(RocketShipTest, SpecialSlotsToggleAndWarpTakesBothGuns) {
    EXPECT_FALSE(ship->ROVOD_ActivateSpecialWeapon(0, GunIds::GUN_HEAL, 5.0f));
    // The return value tells whether the slot already held this weapon: false on the first call,
    // true on the second, which switches it off.
    EXPECT_TRUE(ship->ROVOD_ActivateSpecialWeapon(0, GunIds::GUN_HEAL, 5.0f));
    EXPECT_FALSE(ship->ROVOD_ActivateSpecialWeapon(1, GunIds::GUN_WARP, 1.0f));
    EXPECT_EQ(ship->ROVOD_GetActivatedSpecialWeapon(0), GunIds::GUN_NONE);
    EXPECT_EQ(ship->ROVOD_IsSpecialWeaponActivated(GunIds::GUN_WARP), 1);
    ship->ROVOD_Step(0.02f);
    // Warp sits in slot 1 yet locks both guns, whereas megathrust locks only the gun of its own
    // slot.
    EXPECT_GT(ship->m_gunOverheat1, ship->m_gunOverheatMax1);
    EXPECT_GT(ship->m_gunOverheat2, ship->m_gunOverheatMax2);
    steps(50);
    // In all 51 steps, 1.02 s, have passed, just over warp's one second. The heal that was
    // switched off by hand adds no entry.
    EXPECT_EQ(specialEnds, std::vector<int>{1});  // the slot's time ran out once
}

}  // namespace

// Ships in a physics world with real land.
class RocketShipInCaveTest : public ::testing::Test {
protected:
    RocketShipInCaveTest() : manager(createPolygonManager(engine, 0, 0.0f)) {
        scriptRocketShip::sm_instances.clear();
        // A stone slab with its top surface at y = 0, reaching down to -500.
        manager.ROVOD_CreateLandPiece({{-500, -500}, {500, -500}, {500, 0}, {-500, 0}}, 0, 0, 0,
                                      LandTypeIds::TYPE_STONE);
    }
    ~RocketShipInCaveTest() override { scriptRocketShip::sm_instances.clear(); }
    // Must stay declared before manager: members are initialized in declaration order, and manager
    // is created from the engine.
    engine::Engine engine;
    scriptPolygonManager& manager;
};

TEST_F(RocketShipInCaveTest, AShipThatEndsAStepInsideLandIsPutBackAndBounced) {
    RocketShipSetup setup;
    setup.position = {0, 200, 0};
    scriptRocketShip& ship = CreateRocketShipObject(engine, setup);
    EXPECT_EQ(scriptRocketShip::sm_instances.size(), 1u);
    engine.tick(0.02f);
    // The ship is placed 100 below the surface by hand, so the position it should return to has to
    // be set as well.
    ship.m_oldPosition = {0, 200, 0};
    ship.SetPosition({0, -100, 0});
    ship.SetVelocity({0, -1000});
    ship.ROVOD_Step(0.02f);
    EXPECT_NEAR(ship.Position().y, 200.0f, 1e-3);
    // The bounce turns the velocity around and keeps 0.3 of it: -1000 becomes 300.
    EXPECT_NEAR(ship.Velocity().y, 300.0f, 1e-2);
    EXPECT_LT(ship.m_health, ship.m_healthMax);  // a 1000 hit on stone hurts

    // Warp passes through.
    ship.ROVOD_ActivateSpecialWeapon(0, GunIds::GUN_WARP, 5.0f);
    // The bounce moved the ship back up to 200, so it is put inside the slab again. With warp
    // active the step must leave it there.
    ship.SetPosition({0, -100, 0});
    ship.ROVOD_Step(0.02f);
    EXPECT_NEAR(ship.Position().y, -100.0f, 1e-3);
}
