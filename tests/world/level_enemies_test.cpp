// Turrets and U.F.O.s: aiming, firing, flight and the U.F.O.'s replacement.
#include <gtest/gtest.h>

#include <cmath>

#include "common/identifiers/weapons.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"
#include "level_objects_fixture.h"
#include "world/script_level_item_templates.h"
#include "world/script_spawn_point.h"

namespace {

using P = scriptEditorPhysicsObject;
using engine::Vec2;
using engine::Vec3;

// Unsigned angle in degrees between the head's up direction and the line to the target: 0 is lined
// up, 180 is straight behind. The target must not coincide with the head, as that line would have
// no direction.
float headAngleTo(const P& turret, Vec3 target) {
    const Vec2 forward = turret.Head()->transform().up();
    const Vec2 d = (target - turret.Head()->transform().position()).xy();
    return std::acos(engine::dot(forward, d.normalized())) * engine::kRadToDeg;
}

// The ship is almost 90 degrees to the right of a head that starts pointing up, so the turret has
// to turn a long way before it may fire.
TEST_F(LevelObjectsTest, ATurretTurnsAtFullSpeedTowardAShipAtItsSideAndFiresOnceLinedUp) {
    P& turret = make(P::TYPE_TURRET_GUN, {0, 0, 0}, 30.0f, P::MISC_BITS_IS_STATIC);
    scriptRocketShip& s = ship({600, 3, 0});
    steps(1);
    // One step at 100 degrees per second, to the right.
    EXPECT_NEAR(turret.Head()->transform().rotation(), 358.0f, 0.05f);
    int firstShotStep = -1;
    float errorAtShot = 0.0f;
    for (int i = 0; i < 200 && firstShotStep < 0; ++i) {
        // Measured before the step, because the step may turn the head and fire; this keeps the
        // error from just before the shot.
        const float error = headAngleTo(turret, s.transform().position());
        steps(1);
        if (!match.shots(GunIds::GUN_TURRET_GUN).empty()) {
            firstShotStep = i;
            errorAtShot = error;
        }
        // At two degrees a step, the first step plus these 35 turn the head about 72 degrees. Some
        // 18 are still missing, so any shot this early was fired without aiming.
        if (firstShotStep < 0 && i < 35) {
            ASSERT_TRUE(match.created.empty()) << "fired at step " << i;
        }
    }
    ASSERT_GE(firstShotStep, 0);
    EXPECT_LT(errorAtShot, 11.6f);
    const NetworkedCreation shot = match.shots(GunIds::GUN_TURRET_GUN)[0];
    const Vec3 head = turret.Head()->transform().position();
    const Vec2 d = (s.transform().position() - head).xy().normalized();
    // The shot starts 110 units out from the head, and the next check accepts a direction within
    // about 14 degrees of the ship, since cos 14 is roughly 0.97.
    EXPECT_NEAR((shot.position - head).xy().magnitude(), 110.0f, 1.0f);
    EXPECT_NEAR(engine::dot(shot.velocity.xy().normalized(), d), 1.0f, 0.03f);
    EXPECT_NEAR(shot.velocity.magnitude(), 500.0f, 1.0f);
    EXPECT_EQ(shot.localID, -100);
    EXPECT_TRUE(shot.allocateViewID);
}

TEST_F(LevelObjectsTest, GunTurretsFireFasterThanRocketTurrets) {
    struct Case {
        int type;
        int gun;
        size_t shotsIn1500ms;
    };
    const Case cases[] = {{P::TYPE_TURRET_GUN, GunIds::GUN_TURRET_GUN, 2},
                          {P::TYPE_TURRET_ROCKET, GunIds::GUN_TURRET_ROCKET, 1}};
    for (const Case& c : cases) {
        match.created.clear();
        P& turret = make(c.type, {0, 0, 0}, 30.0f, P::MISC_BITS_IS_STATIC);
        scriptRocketShip& s = ship({0, 800, 0});
        // The ship is straight ahead, so hardly any turning is involved. Waiting for the first
        // shot starts the measurement right at the beginning of a reload.
        while (match.shots(c.gun).empty())
            steps(1);
        // A step is 0.02 seconds, so 75 steps make 1.5 seconds. With the first shot included, the
        // gun must reach three shots and the rocket turret two.
        steps(75);
        EXPECT_EQ(match.shots(c.gun).size(), 1 + c.shotsIn1500ms) << turret.GetTypeString();
        engine.destroyImmediate(&turret.gameObject());
        engine.destroyImmediate(&s.gameObject());
    }
}

// Each case has its own turret and ship, both destroyed at the end so that they cannot affect the
// next one.
TEST_F(LevelObjectsTest, ATurretIgnoresShipsBehindItWarpingOrOutOfSight) {
    struct Case {
        Vec3 at;
        bool warping;
        const char* what;
    };
    // Straight behind the head the aiming error's sine is as small as straight ahead.
    const Case cases[] = {
        {{0, -500, 0}, false, "behind"}, {{300, 600, 0}, true, "warping"}, {{0, 2100, 0}, false, "too far"}};
    for (const Case& c : cases) {
        match.created.clear();
        P& turret = make(P::TYPE_TURRET_GUN, {0, 0, 0}, 30.0f, P::MISC_BITS_IS_STATIC);
        scriptRocketShip& s = ship(c.at);
        // The turret sees the ship for one step before the warp begins and turns two degrees, from
        // 360 to 358. The head must then stay there, which shows that warping stops the aiming as
        // well as the firing.
        steps(1);
        if (c.warping)
            s.ROVOD_ActivateSpecialWeapon(0, GunIds::GUN_WARP, 100.0f);
        // Three seconds would be enough for a turn of 300 degrees, so a turret that did chase the
        // ship behind it would have had time to line up and fire.
        steps(150);
        EXPECT_TRUE(match.created.empty()) << c.what;
        if (c.warping) {
            EXPECT_NEAR(turret.Head()->transform().localRotation(), 358.0f, 0.01f) << "one step only";
        }
        engine.destroyImmediate(&turret.gameObject());
        engine.destroyImmediate(&s.gameObject());
    }
}

// The ship is about 56 degrees off, some 28 steps of turning, so 150 steps leave ample time to
// aim. Only the creation of shots is withheld from a client.
TEST_F(LevelObjectsTest, OnANetworkClientTheTurretAimsButDoesNotFire) {
    match.m_role = MatchCalls::Role::Client;
    P& turret = make(P::TYPE_TURRET_GUN, {0, 0, 0}, 30.0f, P::MISC_BITS_IS_STATIC);
    scriptRocketShip& s = ship({600, 400, 0});
    steps(150);
    EXPECT_LT(headAngleTo(turret, s.transform().position()), 2.0f);
    EXPECT_TRUE(match.created.empty());
}

TEST_F(LevelObjectsTest, AUFOClosesInOnAFarShipAndBacksOffAndFiresAtANearOne) {
    P& far = make(P::TYPE_UFO, {0, 0, 0}, 30.0f);
    ship({1500, 0, 0});
    steps(20);
    EXPECT_GT(far.Velocity().x, 50.0f);
    EXPECT_TRUE(match.created.empty());
    engine.destroyImmediate(&far.gameObject());
    // Removes the far ship so that the second U.F.O. has just the near one to react to. The loop
    // walks a copy, which stays valid even if destroying a ship changes sm_instances.
    for (scriptRocketShip* s : std::vector<scriptRocketShip*>(scriptRocketShip::sm_instances))
        engine.destroyImmediate(&s->gameObject());

    P& near = make(P::TYPE_UFO, {0, 0, 0}, 30.0f);
    ship({300, 0, 0});
    steps(15);
    EXPECT_LT(near.Velocity().x, -50.0f);
    // Together with the 15 steps before, this makes 103 steps, or 2.06 seconds, in which exactly
    // two shots must be fired.
    steps(88);
    const auto shots = match.shots(GunIds::GUN_TURRET_GUN);
    ASSERT_EQ(shots.size(), 2u);
    // Backing off, it would shoot slower than a shot's own speed: the shot gets exactly that.
    EXPECT_NEAR(shots[1].velocity.x, 500.0f, 0.01f);
    EXPECT_NEAR(shots[1].velocity.y, 0.0f, 1.0f);
    // The wide tolerance is needed because the shot's position dates from its creation, while the
    // U.F.O. has gone on moving since.
    EXPECT_NEAR(shots[1].position.x - near.transform().position().x, 80.0f, 30.0f);
}

TEST_F(LevelObjectsTest, AUFOKeepsOutOfTerrain) {
    P& ufo = make(P::TYPE_UFO, {0, 0, 0}, 30.0f);
    engine::GameObject& wall = engine.createObject("Land");
    wall.setTag("Land");
    engine::PolygonDef def;
    // The wall's near edge is 100 units to the right and reaches equally far up and down, so the
    // way out is to the left.
    def.outline = {{100, -400}, {400, -400}, {400, 400}, {100, 400}};
    wall.addComponent<engine::PolygonCollider>(def);
    steps(10);
    EXPECT_LT(ufo.Velocity().x, -20.0f);
    // Sideways drift may be no larger than the speed away from the wall, which keeps the course
    // within 45 degrees of straight left.
    EXPECT_NEAR(ufo.Velocity().y, 0.0f, std::fabs(ufo.Velocity().x));
}

TEST_F(LevelObjectsTest, ADestroyedUFOIsReplacedAtAUFOSpawnPointOnly) {
    P& first = make(P::TYPE_UFO, {0, 0, 0}, 30.0f);
    steps(1);
    first.m_health = 0.0f;
    steps(1);
    EXPECT_TRUE(match.created.empty()) << "no U.F.O. spawn point, no replacement";

    // The player spawn point is a decoy: the replacement must appear at {900, 700}, not at {0,
    // -800}.
    scriptLevelObjectFactory::AddNewObject(scriptLevelObjectFactory::ADD_SPAWN_POINT, {0, -800, 0},
                                           *templates, scriptSpawnPoint::TYPE_PLAYER);
    scriptLevelObjectFactory::AddNewObject(scriptLevelObjectFactory::ADD_SPAWN_POINT, {900, 700, 0},
                                           *templates, scriptSpawnPoint::TYPE_UFO);
    P& second = make(P::TYPE_UFO, {0, 0, 0}, 30.0f);
    steps(1);
    // The first U.F.O. died at exactly zero health and this one goes below it; both must count as
    // destroyed.
    second.m_health = -1.0f;
    steps(1);
    ASSERT_EQ(match.created.size(), 1u);
    const NetworkedCreation& c = match.created[0];
    EXPECT_EQ(c.subType, P::TYPE_UFO);
    EXPECT_FLOAT_EQ(c.position.x, 900.0f);
    EXPECT_FLOAT_EQ(c.position.y, 700.0f);
    EXPECT_FLOAT_EQ(c.scale, 30.0f);
    EXPECT_EQ(c.miscBits, 0);
    EXPECT_TRUE(c.allocateViewID);
    EXPECT_EQ(c.localID, -100);
    // Two U.F.O.s have been made and destroyed by now, yet only one object of that type may
    // remain.
    EXPECT_EQ(objectsOfType(P::TYPE_UFO).size(), 1u);
}

}  // namespace
