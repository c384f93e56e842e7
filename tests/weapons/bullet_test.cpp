// Projectiles on their own: lifetime and the one explosion report, water, reflector land,
// cluster fragments, the contact rules between projectiles, seeker steering and mines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/identifiers/land_types.h"
#include "common/identifiers/weapons.h"
#include "common/match_calls.h"
#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"
#include "ships/rocket_ship_factory.h"
#include "ships/script_rocket_ship.h"
#include "weapons/bullet_tables.h"
#include "weapons/bullet_templates.h"
#include "weapons/script_bullet.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

namespace {

using G = GunIds;
using T = BulletTypeIds;

// The match as a projectile sees it: what it reports is recorded, nothing travels.
class RecordingCalls : public MatchCalls {
public:
    // Fields stand in the order of SendExplosion's parameters, because the push_back below fills
    // them by position. x, y and radius are all floats, so swapping two of them would still
    // compile and record wrong values.
    struct Explosion {
        int localOwnerIndex;
        float x, y, radius;
        bool destroyLand;
        int bulletType;
    };
    Role role() const override { return Role::None; }
    // Returning null means that fragments a cluster bomb asks for exist only as entries in
    // creations: they never fly, collide or count as live bullets.
    engine::GameObject* SendCreateObject(const NetworkedCreation& c) override {
        creations.push_back(c);
        return nullptr;
    }
    void SendExplosion(int localOwnerIndex, float x, float y, float radius, bool destroyLand,
                       int bulletType) override {
        explosions.push_back({localOwnerIndex, x, y, radius, destroyLand, bulletType});
    }
    // The same id is the default owner in fire(), so a shot fired without naming an owner belongs
    // to this device.
    std::string MyPlayerID() const override { return "me"; }

    std::vector<NetworkedCreation> creations;
    std::vector<Explosion> explosions;
};

class BulletTest : public ::testing::Test {
protected:
    // The polygon manager is made from the engine inside the initialiser list, which works because
    // engine is declared before manager.
    BulletTest() : manager(createPolygonManager(engine, 0, 0.0f)) {
        scriptRocketShip::sm_instances.clear();
        scriptMatchData::sm_ownBulletsCollideWithEachOthers = false;
        engine.provideService<MatchCalls>(calls);
        // Without gravity a shot keeps the velocity a test gave it, so positions can be worked out
        // as speed times time.
        engine::PhysicsScene::of(engine).world().setGravity({0.0f, 0.0f});
        BulletTemplates::Register(engine);
    }
    ~BulletTest() override {
        // calls is declared after engine and so is destroyed before it; the service has to be
        // withdrawn here, while both still exist.
        engine.withdrawService<MatchCalls>(calls);
        scriptRocketShip::sm_instances.clear();
        scriptMatchData::sm_ownBulletsCollideWithEachOthers = false;
    }

    // Builds a shot the way a device would see it: the gun's template, then the owner's id, then
    // the velocity. The gun must be one that has a template, since the EXPECT does not stop the
    // function. The returned reference is valid only while the object lives, so tests that expect
    // a removal keep an engine::Ref instead.
    scriptBullet& fire(int gun, engine::Vec3 at, engine::Vec2 velocity, std::string owner = "me",
                       int index = 0, float rotation = 0.0f) {
        engine::GameObject* o = engine.instantiate(BulletTemplates::TemplateName(gun), at, rotation);
        EXPECT_NE(o, nullptr) << gun;
        o->addComponent<scriptNetworkID>(owner, index);
        o->getComponent<engine::RigidBody>()->setVelocity(velocity);
        return *o->getComponent<scriptBullet>();
    }
    // One step is 0.02 s, so 5 steps are a tenth of a second and 50 a whole one.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(0.02f);
    }
    // Takes two opposite corners, lower left first, and lists the four points counter-clockwise
    // with y pointing up.
    void wall(int landType, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        manager.ROVOD_CreateLandPiece({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0, 0, 0, landType);
    }
    // Counts by tag, so a shot that is already dying but still waits for its removal is included.
    size_t liveBullets() const {
        std::vector<engine::GameObject*> objects;
        engine.findObjectsWithTag("Bullet", objects);
        return objects.size();
    }

    // Must stay the first member: the constructor hands it to createPolygonManager to obtain the
    // reference stored in manager.
    engine::Engine engine{11};
    RecordingCalls calls;
    scriptPolygonManager& manager;
};

TEST(BulletTables, ExplosionsWithoutATypeCountInFullAndNeverPush) {
    EXPECT_FLOAT_EQ(BulletTables::DamageMultiplier(T::TYPE_NONE), 1.0f);
    EXPECT_FALSE(BulletTables::GeneratesImpulse(T::TYPE_NONE));
    // A type from the network outside the tables reads as no type, never past the arrays.
    EXPECT_FLOAT_EQ(BulletTables::DamageMultiplier(22), 1.0f);
    EXPECT_FALSE(BulletTables::GeneratesImpulse(1000));
    EXPECT_TRUE(BulletTables::IsImpulseOnly(T::TYPE_GAS_TANK));
    EXPECT_FLOAT_EQ(BulletTables::DamageMultiplier(T::TYPE_ROCKETSHIP_SUICIDE), 2.0f);
    // Every gun that fires something has a template of its own type; the rest fire nothing.
    for (int gun : {G::GUN_ELECTRIFIER, G::GUN_WARP, G::GUN_CAMOUFLAGE, G::GUN_HEAL, G::GUN_NONE, 95})
        EXPECT_TRUE(BulletTemplates::TemplateName(gun).empty()) << gun;
    // Gun ids and bullet type ids are separate sets of constants; these pairs pin the mapping
    // between them for a fragment, a turret and a seeker.
    EXPECT_EQ(BulletTemplates::ForGun(G::GUN_CLUSTER_BOMB_FRAGMENT)->type, T::TYPE_CLUSTER_BOMB_FRAGMENT);
    EXPECT_EQ(BulletTemplates::ForGun(G::GUN_TURRET_ROCKET)->type, T::TYPE_TURRET_ROCKET);
    EXPECT_EQ(BulletTemplates::ForGun(G::GUN_SEEKER_MISSILE)->type, T::TYPE_SEEKER_MISSILE);
}

// Two like shots with the same lifetime differ in their owner, and just the one owned by
// MyPlayerID() may report. Eight steps are 0.16 s, past the 0.1 s that both have left.
TEST_F(BulletTest, AnExpiredShotReportsOneExplosionOnlyOnItsOwnersDevice) {
    scriptBullet& mine = fire(G::GUN_BIG_ROCKET, {0, 0, 0}, {100, 0}, "me", 2);
    scriptBullet& theirs = fire(G::GUN_BIG_ROCKET, {0, 500, 0}, {100, 0}, "other", 1);
    mine.m_lifeTimeS = 0.1f;
    theirs.m_lifeTimeS = 0.1f;
    // Copied before stepping, because the object behind mine is gone once the shot has exploded.
    const float radius = mine.m_explosionRadius;
    steps(8);
    ASSERT_EQ(calls.explosions.size(), 1u);
    const RecordingCalls::Explosion& e = calls.explosions[0];
    EXPECT_EQ(e.localOwnerIndex, 2);
    EXPECT_EQ(e.bulletType, T::TYPE_BIG_ROCKET);
    EXPECT_FLOAT_EQ(e.radius, radius);
    EXPECT_TRUE(e.destroyLand);
    // At 100 per second a step covers 2 units, so a tolerance of 3 allows the explosion to come a
    // step early or late.
    EXPECT_NEAR(e.x, 0.1f * 100.0f, 3.0f);
    // The other device's copy waits for its owner's removal, and gives up after a second.
    EXPECT_TRUE(theirs.m_dying);
    EXPECT_EQ(liveBullets(), 1u);
    // Together with the first 8 steps this makes 1.2 s, past the 0.1 s lifetime plus the one
    // second of waiting.
    steps(52);
    EXPECT_EQ(liveBullets(), 0u);
    EXPECT_EQ(calls.explosions.size(), 1u);
}

TEST_F(BulletTest, ARemovalTheDeviceDidNotDecideShowsAndSendsNothing) {
    scriptBullet& bullet = fire(G::GUN_MINI_ROCKETS, {0, 0, 0}, {0, 0});
    steps(1);
    // The removal comes from outside the bullet. The shot is owned by this device and would report
    // its own expiry, so the silence has to come from the way it was removed.
    engine.destroy(&bullet.gameObject());
    steps(1);
    EXPECT_TRUE(calls.explosions.empty());
}

TEST_F(BulletTest, WaterSlowsShotsGraduallyAndPutsOutFlamesAndFireballs) {
    // The pool is large enough to hold all four shots, which start at rest inside it.
    wall(LandTypeIds::TYPE_WATER, -2000, -1000, 2000, 1000);
    scriptBullet& rocket = fire(G::GUN_BIG_ROCKET, {0, 0, 0}, {0, 0});
    // A Ref tests false once its object is destroyed, so the checks below can ask about a flame
    // that no longer exists.
    const engine::Ref<engine::GameObject> flame = &fire(G::GUN_FLAMER, {100, 0, 0}, {0, 0}).gameObject();
    const engine::Ref<engine::GameObject> fireball =
        &fire(G::GUN_FIREBALL, {-100, 0, 0}, {0, 0}).gameObject();
    scriptBullet& mine = fire(G::GUN_MINES, {300, 0, 0}, {0, 0});
    int refreshes = 0;
    // Replaces the navigation refresh with a counter, so the test needs no navigation of its own.
    mine.m_refreshNavigation = [&](float, float, float radius) {
        ++refreshes;
        EXPECT_GT(radius, 1.0f);
    };
    steps(3);
    // Put out silently; the rocket keeps flying.
    EXPECT_FALSE(flame);
    EXPECT_FALSE(fireball);
    EXPECT_FALSE(rocket.m_dead);
    EXPECT_TRUE(calls.explosions.empty());
    // 500 per second toward 0.65 of the top speed, not at once.
    const float top = rocket.m_maxSpeed;
    EXPECT_LT(rocket.m_runningMaxSpeed, top);
    // Three steps of 0.02 s at 500 per second can take off at most 30; a sudden drop to 0.65 of
    // the top speed would fall below this bound.
    EXPECT_GE(rocket.m_runningMaxSpeed, top - 3 * 0.02f * 500.0f);
    // With the first three steps, 63 steps allow 630 of slowing, enough for the limit to settle at
    // its lower value.
    steps(60);
    EXPECT_FLOAT_EQ(rocket.m_runningMaxSpeed, 0.65f * top);
    rocket.SetVelocity({2000, 0});
    // The limit is applied during a step, so the speed of 2000 is cut down only after this one.
    steps(1);
    EXPECT_LE(rocket.Velocity().magnitude(), 0.65f * top + 1.0f);

    // A mine that dies silently still refreshes the pilots' navigation.
    mine.m_quit = true;
    mine.m_die = true;
    steps(2);
    // Exactly one refresh: none while the mine was merely lying in the water, and no second one in
    // the step after its death.
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(calls.explosions.empty());
}

TEST_F(BulletTest, ReflectorLandSendsAShotBackAtMostOncePerTenthOfASecond) {
    wall(LandTypeIds::TYPE_REFLECTOR, 200, -500, 600, 500);
    scriptBullet& shot = fire(G::GUN_MACHINE_GUN, {100, 0, 0}, {800, 0});
    // The face of the wall is 100 away and a step covers 16, so the hit comes in about the seventh
    // step and leaves a few to fly back.
    steps(12);
    EXPECT_FALSE(shot.m_dead);
    const engine::Vec2 v = shot.Velocity();
    EXPECT_LT(v.x, 0.0f) << "flying back";
    // Within 45 degrees of straight back.
    EXPECT_LE(scriptMisc::GetShortestAngle(v, {-1, 0}), 45.5f);
    EXPECT_LT(shot.transform().position().x, 200.0f);

    // Two reflector contacts in one tenth of a second turn it once.
    shot.m_skipReflectTimer = 0.0f;
    // Flying along the wall's face keeps the shot from touching the reflector by itself, so the
    // contacts are just the ones set by hand through m_reflect.
    shot.SetVelocity({0, 300});
    steps(1);
    shot.m_reflect = true;
    steps(1);
    const engine::Vec2 once = shot.Velocity();
    shot.m_reflect = true;
    steps(1);
    // A second turn would send the shot within 45 degrees of straight back and make this product
    // negative. The two contacts are one step, 0.02 s, apart.
    EXPECT_GT(engine::dot(shot.Velocity(), once), 0.0f) << "the second contact within 0.1 s is skipped";
}

TEST_F(BulletTest, ClusterBombFragmentsFlyOffTheWallOrFallAlongThePath) {
    wall(LandTypeIds::TYPE_STONE, 300, -500, 700, 500);
    const engine::Ref<engine::GameObject> bomb =
        &fire(G::GUN_CLUSTER_BOMB, {0, 0, 0}, {600, 0}, "me", 3).gameObject();
    // The bomb needs 0.5 s, or 25 steps, to cover the 300 to the wall; 40 steps leave time for the
    // burst and the removal.
    steps(40);
    ASSERT_FALSE(bomb);
    // The number of fragments varies between 4 and 5. Asserting the lower bound also keeps the
    // loop below from passing on an empty list.
    ASSERT_GE(calls.creations.size(), 4u);
    ASSERT_LE(calls.creations.size(), 5u);
    for (const NetworkedCreation& c : calls.creations) {
        EXPECT_EQ(c.subType, G::GUN_CLUSTER_BOMB_FRAGMENT);
        EXPECT_EQ(c.playerID, "me");
        EXPECT_EQ(c.localID, 3);
        // Off the wall at 30 % of the speed, spread by 15 degrees and 0.7 .. 1.3 in length.
        EXPECT_LT(c.velocity.x, 0.0f);
        const float speed = c.velocity.xy().magnitude();
        // With a bomb speed of 600 the fragments lie between 126 and 234, and 1 either way is
        // allowed.
        EXPECT_GE(speed, 0.3f * 600.0f * 0.7f - 1.0f);
        EXPECT_LE(speed, 0.3f * 600.0f * 1.3f + 1.0f);
        EXPECT_LE(scriptMisc::GetShortestAngle(c.velocity.xy(), {-1, 0}), 15.5f);
    }

    // Drops the first bomb's fragments, so that the count and directions below belong to the
    // second.
    calls.creations.clear();
    // Starts above the wall's top edge at 500 and flies upward, so it ends by its lifetime of 0.2
    // s and not by a contact.
    scriptBullet& expiring = fire(G::GUN_CLUSTER_BOMB, {0, 800, 0}, {0, 400});
    expiring.m_lifeTimeS = 0.2f;
    steps(15);
    ASSERT_GE(calls.creations.size(), 4u);
    for (const NetworkedCreation& c : calls.creations)
        EXPECT_GT(c.velocity.y, 0.0f) << "along its path";
}

// One row is one contact, seen from the first shot, which belongs to "me". dies is the expected
// m_die of that shot; the other one's fate is not checked.
struct ContactCase {
    const char* what;
    int gun;
    int otherGun;
    bool otherSamePlayer;
    bool otherMakesExplode;
    bool ownCollide;  // the match setting for one player's shots
    bool dies;
};

TEST_F(BulletTest, ContactRulesBetweenProjectiles) {
    // The last two rows differ in the match setting as well as in the gun: own rockets spare each
    // other with it on, own fireballs hit each other with it off.
    const ContactCase cases[] = {
        {"own impulse charges pass through each other", G::GUN_IMPULSE, G::GUN_IMPULSE, true, true, false,
         false},
        {"another player's impulse charge hits", G::GUN_IMPULSE, G::GUN_IMPULSE, false, true, false, true},
        {"an impulse charge hits shots that make nothing explode", G::GUN_IMPULSE, G::GUN_MACHINE_GUN, false,
         false, false, true},
        {"an impulse charge hits its own player's other shots", G::GUN_IMPULSE, G::GUN_BIG_ROCKET, true, true,
         false, true},
        {"shots that make nothing explode are ignored", G::GUN_BIG_ROCKET, G::GUN_MACHINE_GUN, false, false,
         false, false},
        {"another player's rocket hits", G::GUN_BIG_ROCKET, G::GUN_BIG_ROCKET, false, true, false, true},
        {"own rockets ignore each other", G::GUN_BIG_ROCKET, G::GUN_BIG_ROCKET, true, true, true, false},
        {"fireballs hit their own kind when they do not ignore them", G::GUN_FIREBALL, G::GUN_FIREBALL, true,
         true, false, true},
    };
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.what);
        scriptMatchData::sm_ownBulletsCollideWithEachOthers = c.ownCollide;
        scriptBullet& a = fire(c.gun, {0, 0, 0}, {0, 0}, "me", 0);
        // Placed 2000 away, so physics never brings the two together and the contact passed in by
        // hand is the one being judged.
        scriptBullet& b = fire(c.otherGun, {0, 2000, 0}, {0, 0}, c.otherSamePlayer ? "me" : "other", 0);
        steps(1);
        // Set after the step and over the template's own value, so a row can combine any gun with
        // either answer.
        b.m_makeOtherBulletsExplode = c.otherMakesExplode;
        // Ends the time in which a fresh shot skips collisions; otherwise that grace could decide
        // the row instead of the contact rules.
        a.m_skipCollisionsTimeS = 0.0f;
        a.ROVOD_CollidedWith(&b.gameObject());
        EXPECT_EQ(a.m_die, c.dies);
        // Both shots are removed and a step is run, so the next row starts with none left over.
        engine.destroy(&a.gameObject());
        engine.destroy(&b.gameObject());
        steps(1);
    }
}

TEST_F(BulletTest, AFreshShotSparesTheShipsOfItsOwnDevice) {
    RocketShipSetup own;
    own.position = {0, 300, 0};
    own.ownerID = "me";
    scriptRocketShip& ownShip = CreateRocketShipObject(engine, own);
    RocketShipSetup other = own;
    other.position = {0, -300, 0};
    other.ownerID = "other";
    other.isMine = false;
    scriptRocketShip& otherShip = CreateRocketShipObject(engine, other);
    // Lies at rest halfway between the two ships, 300 from each, so there is no contact beyond the
    // two calls below.
    scriptBullet& shot = fire(G::GUN_MACHINE_GUN, {0, 0, 0}, {0, 0});
    steps(1);
    // A positive time keeps the shot inside its grace period for both calls. The own ship is tried
    // first because m_die would stay set after a hit.
    shot.m_skipCollisionsTimeS = 0.05f;
    shot.ROVOD_CollidedWith(&ownShip.gameObject());
    EXPECT_FALSE(shot.m_die);
    shot.ROVOD_CollidedWith(&otherShip.gameObject());
    EXPECT_TRUE(shot.m_die);
}

TEST_F(BulletTest, SeekerMissilesSkipTheirShipAtFirstAndWarpingShipsAndSeeThroughTerrain) {
    // The missile points up (+y); the firing ship is straight ahead, another ship ahead-left far
    // behind a wall.
    wall(LandTypeIds::TYPE_STONE, -3000, 600, 3000, 800);
    RocketShipSetup a;
    a.position = {0, 400, 0};
    a.ownerID = "me";
    scriptRocketShip& firer = CreateRocketShipObject(engine, a);
    RocketShipSetup b = a;
    b.position = {-1200, 2000, 0};
    b.ownerID = "other";
    b.isMine = false;
    scriptRocketShip& target = CreateRocketShipObject(engine, b);
    steps(1);

    // An expectedTurn of zero asks for no turn to the left; how close to zero the result must be
    // depends on whether the target warps.
    struct Case {
        const char* what;
        float timer;
        bool targetWarps;
        float expectedTurn;  // sign
    };
    const Case cases[] = {
        {"young missile ignores its ship and seeks the other", 0.5f, false, +1.0f},
        {"older missile takes the nearest heading, its own ship", 1.5f, false, 0.0f},
        {"a warping ship is invisible to it", 0.5f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The missile starts below the wall, which lies between it and the target. The target is
        // about 31 degrees to the left, atan(1200 / 2000), and positive rotation turns left.
        scriptBullet& missile = fire(G::GUN_SEEKER_MISSILE, {0, 0, 0}, {0, 0}, "me", 0, 0.0f);
        // fire() attaches the owner's id but no firing ship, so the ship to be skipped has to be
        // set here.
        missile.m_owner = &firer.gameObject();
        steps(1);
        if (c.targetWarps)
            target.ROVOD_ActivateSpecialWeapon(0, G::GUN_WARP, 5.0f);
        missile.m_timerS = c.timer;
        // The step above may already have steered the missile, so it is pointed up again and the
        // single call below accounts for the whole turn.
        missile.transform().setRotation(0.0f);
        missile.ROVOD_RunSeekerMissile(0.1f);
        const float turn = missile.transform().rotation();
        if (c.expectedTurn > 0.0f)
            EXPECT_GT(turn, 1.0f) << "turned left toward the target";
        else if (c.targetWarps)
            EXPECT_NEAR(turn, 0.0f, 1e-3) << "no target at all with its own ship skipped";
        else
            EXPECT_LT(std::fabs(turn), 40.0f);
        // It always pushes along its nose.
        EXPECT_GT(missile.Velocity().y, 0.0f);
        // Ends the warp of the last row; slot 0 is cleared for the other rows too, so the target
        // starts each row visible.
        target.ROVOD_DeactivateSpecialWeapon(0);
        engine.destroy(&missile.gameObject());
        steps(1);
    }
}

TEST_F(BulletTest, ShrinkingGrowingAndSpinningLooks) {
    scriptBullet& ball = fire(G::GUN_RUBBER_BALL, {0, 0, 0}, {0, 0});
    scriptBullet& flame = fire(G::GUN_FLAMER, {0, 500, 0}, {0, 0});
    scriptBullet& mine = fire(G::GUN_MINES, {0, -500, 0}, {0, 0});
    steps(1);
    // After one step the timer is about 0.02, which gives a scale near 0.52.
    EXPECT_NEAR(flame.transform().localScale().x, 0.5f + flame.m_timerS, 1e-4)
        << "a flame starts at half size";
    EXPECT_LT(mine.transform().localScale().x, 0.5f) << "a mine grows in";
    EXPECT_NE(flame.transform().rotation(), 0.0f);
    // The next step uses up the extra 0.02 and leaves 0.2 s, which is half of the last 0.4 s.
    ball.m_lifeTimeS = 0.2f + 0.02f;
    steps(1);
    EXPECT_NEAR(ball.transform().localScale().x, 0.5f, 1e-3) << "halfway through its last 0.4 s";
    steps(13);
    // Fifteen steps in all, 0.3 s, and the mine has reached full size.
    EXPECT_NEAR(mine.transform().localScale().x, 1.0f, 1e-4);
}

}  // namespace
