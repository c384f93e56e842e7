// Level objects: sizing and creation, damage and death, splitting, exploding objects and their
// chain reactions, mines, balloons, fireball emitters and gravity fields.
#include <gtest/gtest.h>

#include <cmath>

#include "common/identifiers/bullet_types.h"
#include "common/identifiers/weapons.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"
#include "level_objects_fixture.h"
#include "world/script_collision_transmitter.h"
#include "world/script_fireball_emitter.h"
#include "world/script_gravity_field.h"
#include "world/script_mesh_explosion.h"

namespace {

using P = scriptEditorPhysicsObject;
using engine::Vec3;

TEST_F(LevelObjectsTest, ScaleAboveTheMaximumGivesExactlyTheLargestSizeOfEachType) {
    for (int t = 0; t < P::TYPES_MAX; ++t) {
        // Far above any maximum, so the clamp decides. The stored scale is the largest size
        // divided by the type's modifier, and the transform multiplies it back to that size.
        P& o = make(t, {0, 0, 0}, 100000.0f);
        const float mod = P::SCALE_MODIFIER[static_cast<size_t>(t)];
        EXPECT_FLOAT_EQ(o.m_scale, P::SCALE_MAX[static_cast<size_t>(t)] / mod) << P::TYPE_STRINGS[t];
        EXPECT_FLOAT_EQ(o.transform().localScale().x, P::SCALE_MAX[static_cast<size_t>(t)]) << t;
    }
    // Health and mass grow with the cube of the scale.
    P& rock = make(P::TYPE_ROCK_BREAKABLE, {0, 0, 0}, 100.0f);
    EXPECT_FLOAT_EQ(rock.m_health, 200.0f);
    EXPECT_NEAR(rock.Body()->mass(), 200.0f, 0.01f);
}

// Kinematic kinds ignore the gravity bit. Among the others the breakable rock obeys it, while the
// mine and the U.F.O. stay movable bodies without gravity.
TEST_F(LevelObjectsTest, WeightlessKindsAreKinematicAndOthersFollowTheirGravityBit) {
    struct Case {
        int type;
        int bits;
        bool kinematic;
        bool gravity;
    };
    const Case cases[] = {
        {P::TYPE_STAR, P::MISC_BITS_USE_GRAVITY, true, false},
        {P::TYPE_FIREBALL_EMITTER, P::MISC_BITS_USE_GRAVITY, true, false},
        {P::TYPE_GRAVITY_FIELD, P::MISC_BITS_USE_GRAVITY, true, false},
        {P::TYPE_ROCK_BREAKABLE, P::MISC_BITS_USE_GRAVITY, false, true},
        {P::TYPE_ROCK_BREAKABLE, 0, false, false},
        // A mine and a U.F.O. are never pulled down, whatever the level says.
        {P::TYPE_MINE, P::MISC_BITS_USE_GRAVITY | P::MISC_BITS_IS_STATIC, false, false},
        {P::TYPE_UFO, P::MISC_BITS_USE_GRAVITY, false, false},
    };
    for (const Case& c : cases) {
        P& o = make(c.type, {0, 0, 0}, 60.0f, c.bits);
        EXPECT_EQ(o.Body()->isKinematic(), c.kinematic) << o.GetTypeString();
        EXPECT_EQ(o.Body()->useGravity(), c.gravity) << o.GetTypeString();
    }
}

TEST_F(LevelObjectsTest, AStaticObjectStaysPutWhenPushed) {
    P& fixed = make(P::TYPE_ROCK_BREAKABLE, {0, 0, 0}, 60.0f, P::MISC_BITS_IS_STATIC);
    P& loose = make(P::TYPE_ROCK_BREAKABLE, {500, 0, 0}, 60.0f, 0);
    steps(1);
    // Ten steps are 0.2 s, so 300 units a second would carry either rock about 60 units. The loose
    // one passes 550, and the fixed one must stay within half a unit.
    fixed.Body()->setVelocity({300, 0});
    loose.Body()->setVelocity({300, 0});
    steps(10);
    EXPECT_NEAR(fixed.transform().position().x, 0.0f, 0.5f);
    EXPECT_GT(loose.transform().position().x, 550.0f);
}

// A piece gets 0.464 of the rock's scale. From 100 that is 46.4; from 60 it is 27.84, which is
// still sent as it is and raised to 30 on creation; from 46.4 it would be about 21.5, and no
// pieces are made.
TEST_F(LevelObjectsTest, ADividingRockSplitsIntoThreeUntilThePiecesWouldBeTooSmall) {
    struct Case {
        float scale;
        int pieces;
        float pieceScale;  // asked for
        float madeScale;   // after the creation's clamp
    };
    const Case cases[] = {{100.0f, 3, 46.4f, 46.4f}, {46.4f, 0, 0, 0}, {60.0f, 3, 27.84f, 30.0f}};
    for (const Case& c : cases) {
        // The record belongs to the whole fixture, so it must be emptied or the earlier pieces
        // would be counted again.
        match.created.clear();
        P& rock = make(P::TYPE_ROCK_BREAKABLE, {100, 200, 0}, c.scale, P::MISC_BITS_USE_GRAVITY);
        ASSERT_TRUE(rock.m_divideIntoThree);
        steps(1);
        rock.Body()->setVelocity({30, -20});
        rock.m_health = 0.0f;
        // The rock is destroyed in the next step, after which the plain reference to it must not
        // be used. This one can still be asked whether the object exists.
        engine::Ref<engine::GameObject> old(&rock.gameObject());
        steps(1);
        EXPECT_FALSE(old) << "the rock is removed at scale " << c.scale;
        ASSERT_EQ(static_cast<int>(match.created.size()), c.pieces) << c.scale;
        if (c.pieces == 0)
            continue;
        // The pieces sit at the corners of an equilateral triangle centred on the rock, two above
        // and one below. For 46.4, b is 59.16 and h about 34.16, which puts them near (40.8,
        // 234.2), (159.2, 234.2) and (100, 131.7).
        const float b = c.pieceScale * 0.51f * 2.5f;
        const float h = b / 1.732f;
        const Vec3 expected[3] = {{100 - b, 200 + h, 0}, {100 + b, 200 + h, 0}, {100, 200 - 2 * h, 0}};
        for (int k = 0; k < 3; ++k) {
            const NetworkedCreation& piece = match.created[static_cast<size_t>(k)];
            EXPECT_EQ(piece.subType, P::TYPE_ROCK_BREAKABLE);
            EXPECT_NEAR(piece.scale, c.pieceScale, 0.01f);
            EXPECT_NEAR(piece.position.x, expected[k].x, 0.01f);
            EXPECT_NEAR(piece.position.y, expected[k].y, 0.01f);
            // The pieces inherit the rock's motion. The tolerance allows for the step that runs
            // between setting the speed and the split.
            EXPECT_NEAR(piece.velocity.x, 30.0f, 0.5f);
            EXPECT_NEAR(piece.velocity.y, -20.0f, 0.5f);
            EXPECT_EQ(piece.miscBits, P::MISC_BITS_USE_GRAVITY);
            EXPECT_EQ(piece.localID, -100);
            EXPECT_TRUE(piece.allocateViewID);
        }
        // The fake match turns each recorded creation into a real object, so these are the pieces
        // after the clamp.
        for (P* piece : objectsOfType(P::TYPE_ROCK_BREAKABLE))
            EXPECT_NEAR(piece->m_scale, c.madeScale, 0.01f);
        // The list is returned by value, so destroying the pieces does not disturb the loop. They
        // have to go because the next case counts rocks again.
        for (P* piece : objectsOfType(P::TYPE_ROCK_BREAKABLE))
            engine.destroyImmediate(&piece->gameObject());
    }
}

TEST_F(LevelObjectsTest, IndestructibleKindsSurviveAnyDamage) {
    for (int type :
         {P::TYPE_ROCK_UNBREAKABLE, P::TYPE_STAR, P::TYPE_FIREBALL_EMITTER, P::TYPE_GRAVITY_FIELD}) {
        P& o = make(type, {0, 0, 0}, 90.0f);
        engine::Ref<engine::GameObject> ref(&o.gameObject());
        steps(1);
        // A blast centred on the object and far larger than it, so survival cannot be due to
        // distance.
        o.ROVOD_HandleExplosion("0", 0, 0, 100000.0f, 10.0f);
        // Further steps give a death time to be decided, since the tests for other kinds see it
        // happen in a step and not in the damage call.
        steps(3);
        EXPECT_TRUE(ref) << o.GetTypeString();
        EXPECT_TRUE(match.explosions.empty());
    }
}

TEST_F(LevelObjectsTest, ExplosionDamageFallsOffWithTheDistanceToTheSurface) {
    P& barrel = make(P::TYPE_EXPLODING_BARREL, {0, 0, 0}, 50.0f);
    steps(1);
    // Kept so that the expectations hold whatever health this scale gives.
    const float full = barrel.m_health;
    // The barrel's round collider has a radius of 25: a blast of 100 at 75 from the centre
    // reaches 50 units past the surface.
    barrel.ROVOD_HandleExplosion("0", 75, 0, 100.0f, 0.5f);
    // The surface is 75 - 25 = 50 from the centre of the blast, which leaves 50 of its radius of
    // 100. Times the strength of 0.5 that is 25 damage.
    EXPECT_NEAR(barrel.m_health, full - 25.0f, 0.5f);
    // The surface is 475 away, outside the radius of 100, so the health must stay where the first
    // blast left it.
    barrel.ROVOD_HandleExplosion("0", 500, 0, 100.0f, 1.0f);
    EXPECT_NEAR(barrel.m_health, full - 25.0f, 0.5f);
}

TEST_F(LevelObjectsTest, BarrelsSetEachOtherOffButNotOneOutOfReach) {
    // The first blast has a radius of 100. The near barrel's surface is at 90 - 25 = 65 and gets
    // hit, while the far one's is at 575, out of reach of either blast.
    P& first = make(P::TYPE_EXPLODING_BARREL, {0, 0, 0}, 50.0f);
    P& near = make(P::TYPE_EXPLODING_BARREL, {90, 0, 0}, 50.0f);
    P& far = make(P::TYPE_EXPLODING_BARREL, {600, 0, 0}, 50.0f);
    engine::Ref<engine::GameObject> nearRef(&near.gameObject());
    engine::Ref<engine::GameObject> farRef(&far.gameObject());
    steps(1);
    first.m_health = 0.0f;
    // Several steps, because the chain needs time: the first barrel dies in a step, its blast
    // damages the second, and that one's death sets off a blast of its own.
    steps(3);
    ASSERT_EQ(match.explosions.size(), 2u);
    EXPECT_EQ(match.explosions[0].bulletType, BulletTypeIds::TYPE_EXPLODING_BARREL);
    EXPECT_FLOAT_EQ(match.explosions[0].x, 0.0f);
    EXPECT_FLOAT_EQ(match.explosions[0].radius, 100.0f);
    EXPECT_TRUE(match.explosions[0].destroyLand);
    EXPECT_EQ(match.explosions[0].localOwnerIndex, -100);
    EXPECT_FALSE(nearRef);
    EXPECT_FLOAT_EQ(match.explosions[1].x, 90.0f);
    EXPECT_TRUE(farRef);
}

TEST_F(LevelObjectsTest, EachExplodingKindNamesItsOwnCause) {
    const std::pair<int, int> cases[] = {{P::TYPE_EXPLODING_BARREL, BulletTypeIds::TYPE_EXPLODING_BARREL},
                                         {P::TYPE_GAS_TANK, BulletTypeIds::TYPE_GAS_TANK},
                                         {P::TYPE_MINE, BulletTypeIds::TYPE_MINE}};
    float x = 0;
    for (auto [type, bullet] : cases) {
        // Emptied for each case so that index 0 is the blast of the object just made.
        match.explosions.clear();
        // Every object is 2000 further along, out of reach of the other blasts.
        P& o = make(type, {x += 2000, 0, 0}, 80.0f);
        steps(1);
        // Health below zero must count as dead just like exactly zero.
        o.m_health = -1.0f;
        steps(1);
        ASSERT_EQ(match.explosions.size(), 1u) << o.GetTypeString();
        EXPECT_EQ(match.explosions[0].bulletType, bullet);
    }
    // A rock breaks without a blast.
    match.explosions.clear();
    // At scale 30 the rock is also too small to split, so it simply disappears.
    P& rock = make(P::TYPE_ROCK_BREAKABLE, {x + 2000, 0, 0}, 30.0f);
    steps(1);
    rock.m_health = 0.0f;
    steps(1);
    EXPECT_TRUE(match.explosions.empty());
}

// The two bullets share a tag and differ only in their object name, so the name has to decide that
// an impulse charge leaves the mine alone.
TEST_F(LevelObjectsTest, AMineGoesOffAtAnyTouchButAnImpulseCharge) {
    struct Case {
        const char* name;
        const char* tag;
        bool goesOff;
    };
    const Case cases[] = {{"RocketShip", "Player", true},
                          {"Land Piece", "Land", true},
                          {"Bullet Machine Gun", "Bullet", true},
                          {"Bullet Impulse", "Bullet", false}};
    float x = 0;
    for (const Case& c : cases) {
        match.explosions.clear();
        P& mine = make(P::TYPE_MINE, {x += 2000, 0, 0}, 30.0f, P::MISC_BITS_IS_STATIC);
        engine::GameObject& toucher = engine.createObject(c.name);
        toucher.setTag(c.tag);
        steps(1);
        // The contact is reported by hand, as these objects have no colliders. The blast is
        // expected in the step that follows.
        mine.ROVOD_CollidedWith(&toucher, toucher.transform().position());
        steps(1);
        EXPECT_EQ(match.explosions.size(), c.goesOff ? 1u : 0u) << c.name;
    }
}

TEST_F(LevelObjectsTest, AMineTouchedInThePhysicsWorldGoesOff) {
    make(P::TYPE_MINE, {0, 0, 0}, 30.0f, P::MISC_BITS_IS_STATIC);
    scriptRocketShip& s = ship({0, 120, 0});
    steps(1);
    // At 400 units a second, 30 steps of 0.02 s cover up to 240 units, twice the starting
    // distance. The contact comes from the physics world here, not from a direct call.
    s.Body()->setVelocity({0, -400});
    steps(30);
    ASSERT_EQ(match.explosions.size(), 1u);
    EXPECT_EQ(match.explosions[0].bulletType, BulletTypeIds::TYPE_MINE);
}

// A client sees the health below zero but neither removes the object nor sends a blast or pieces;
// the device that decides has to do that.
TEST_F(LevelObjectsTest, ANetworkClientDecidesNoDeath) {
    match.m_role = MatchCalls::Role::Client;
    P& barrel = make(P::TYPE_EXPLODING_BARREL, {0, 0, 0}, 50.0f);
    engine::Ref<engine::GameObject> ref(&barrel.gameObject());
    steps(1);
    barrel.m_health = -5.0f;
    steps(5);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(match.explosions.empty());
    EXPECT_TRUE(match.created.empty());
}

TEST_F(LevelObjectsTest, ABalloonRisesSlowlyAndPopsWithAGrowingFlash) {
    engine::PhysicsScene::of(engine).world().setGravity({0.0f, -500.0f});
    P& balloon = make(P::TYPE_BALLOON, {0, 0, 0}, 20.0f, P::MISC_BITS_USE_GRAVITY);
    // 50 steps of 0.02 s make one second, so the expected rise is about 25 units. The limits of 15
    // and 40 leave room for drag and rounding.
    steps(50);
    const float y = balloon.transform().position().y;
    // A tenth of gravity upward: about 0.5 x 50 x 1 s squared.
    EXPECT_GT(y, 15.0f);
    EXPECT_LT(y, 40.0f);

    balloon.m_health = 0.0f;
    steps(1);
    std::vector<engine::GameObject*> flashes;
    engine.findObjectsWithTag("Effect", flashes);
    ASSERT_EQ(flashes.size(), 1u);
    ASSERT_NE(flashes[0]->getComponent<scriptMeshExplosion>(), nullptr);
    // Taken while the flash exists, because it removes itself during the steps below.
    engine::Ref<engine::GameObject> flash(flashes[0]);
    const float before = flash->transform().localScale().x;
    steps(2);
    ASSERT_TRUE(flash);
    // The flash grows by 5 percent a step, so two steps multiply its size by 1.1025.
    EXPECT_NEAR(flash->transform().localScale().x, before * 1.05f * 1.05f, 0.01f);
    // The flash must have removed itself by the end of these steps.
    steps(14);
    EXPECT_FALSE(flash);
    EXPECT_TRUE(match.explosions.empty());
}

TEST_F(LevelObjectsTest, AFireballEmitterFiresAlongItsUpDirectionOnTheDecidingDeviceOnly) {
    P& emitter = make(P::TYPE_FIREBALL_EMITTER, {10, 20, 0}, 100.0f, 0, 90.0f);
    auto* e = emitter.gameObject().getComponent<scriptFireballEmitter>();
    ASSERT_NE(e, nullptr);
    steps(1);
    // The next step brings the timer to 5.01, past the interval of 5 s. The 0.01 left afterwards
    // shows that the interval is subtracted and the timer not set to zero, so late steps do not
    // stretch the rhythm.
    e->m_emitTimer = 4.99f;
    steps(1);
    const auto shots = match.shots(GunIds::GUN_FIREBALL);
    ASSERT_EQ(shots.size(), 1u);
    // Turned a quarter left, the emitter's up points along -x.
    EXPECT_NEAR(shots[0].velocity.x, -572.96f, 0.5f);
    EXPECT_NEAR(shots[0].velocity.y, 0.0f, 0.5f);
    // The shot points along its flight, at 180 degrees: the emitter's turn of 90 plus the 90 of
    // its own up direction.
    EXPECT_NEAR(shots[0].rotation, 180.0f, 0.01f);
    EXPECT_EQ(shots[0].localID, -100);
    EXPECT_NEAR(e->m_emitTimer, 0.01f, 1e-4f);

    match.m_role = MatchCalls::Role::Client;
    e->m_emitTimer = 4.99f;
    steps(5);
    // Still the one shot from before: on a client the timer passes the interval without a new one.
    EXPECT_EQ(match.shots(GunIds::GUN_FIREBALL).size(), 1u);
}

// One step of 0.02 s gives a speed of 40 times (1 - distance / 300), so 150 gives 20, and 300 or
// more gives nothing. At distance 0 there is no direction, and the result must be zero and not an
// invalid number.
TEST_F(LevelObjectsTest, TheGravityFieldPullsLinearlyLessTowardItsEdge) {
    P& field = make(P::TYPE_GRAVITY_FIELD, {0, 0, 0}, 200.0f);  // reach 300
    auto* pull = field.gameObject().getComponent<scriptGravityField>();
    ASSERT_NE(pull, nullptr);
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {150.0f, 20.0f}, {300.0f, 0.0f}, {450.0f, 0.0f}};
    for (auto [distance, gained] : cases) {
        engine::GameObject& o = engine.createObject("Thing");
        o.transform().setPosition({distance, 0, 0});
        auto& body = o.addComponent<engine::RigidBody>();
        pull->ROVOD_Pull(body, 0.02f);
        EXPECT_NEAR(-body.velocity().x, gained, 0.01f) << distance;
    }
    // At the centre the pull is strongest, but with no direction to pull in.
    engine::GameObject& o = engine.createObject("Thing");
    // One unit off the centre there is a direction again, and 40 x (1 - 1/300) is about 39.87,
    // within the tolerance.
    o.transform().setPosition({1, 0, 0});
    auto& body = o.addComponent<engine::RigidBody>();
    pull->ROVOD_Pull(body, 0.02f);
    EXPECT_NEAR(-body.velocity().x, 40.0f, 0.2f);
}

TEST_F(LevelObjectsTest, ShipsAndProjectilesInsideAFieldAreDrawnInButFixedBodiesAreNot) {
    make(P::TYPE_GRAVITY_FIELD, {0, 0, 0}, 300.0f);
    scriptRocketShip& s = ship({250, 0, 0});
    engine::GameObject& stone = engine.createObject("Kinematic");
    stone.transform().setPosition({-250, 0, 0});
    // Kinematic bodies do not answer to forces, so the field has to leave this one exactly in
    // place. It has a collider and lies as far out as the ship, on the other side.
    engine::BodyDef def;
    def.type = engine::BodyType::Kinematic;
    stone.addComponent<engine::RigidBody>(def);
    stone.addComponent<engine::SphereCollider>();
    steps(20);
    EXPECT_LT(s.transform().position().x, 240.0f);
    EXPECT_FLOAT_EQ(stone.transform().position().x, -250.0f);
}

TEST_F(LevelObjectsTest, InTheLevelEditorObjectsStayInert) {
    // An empty scene is enough, since the level objects are made by hand below. Its name is what
    // sets this test apart from a match.
    engine.registerScene("sceneEditor", [](engine::Engine&) {});
    engine.loadScene("sceneEditor");
    steps(1);
    engine::PhysicsScene::of(engine).world().setGravity({0.0f, -500.0f});
    // Made anew after the change of scene. The match keeps its own pointer to the set, so both
    // have to be updated.
    templates = &createLevelItemTemplateSet(engine, false);
    match.m_templates = templates;
    P& rock = make(P::TYPE_ROCK_BREAKABLE, {0, 0, 0}, 60.0f, P::MISC_BITS_USE_GRAVITY);
    P& mine = make(P::TYPE_MINE, {500, 0, 0}, 30.0f, P::MISC_BITS_IS_STATIC);
    engine::Ref<engine::GameObject> rockRef(&rock.gameObject());
    steps(1);
    // In a match, zero health would break the rock and the touch would set off the mine. Here
    // neither may have any effect, and the rock must not fall despite the gravity.
    rock.m_health = 0.0f;
    mine.ROVOD_CollidedWith(&rock.gameObject(), {});
    steps(20);
    ASSERT_TRUE(rockRef);
    EXPECT_FLOAT_EQ(rock.transform().position().y, 0.0f);
    EXPECT_TRUE(match.explosions.empty());
    EXPECT_TRUE(match.created.empty());
}

TEST_F(LevelObjectsTest, ADetachedTransmitterPassesItsContactsToItsLevelObject) {
    P& mine = make(P::TYPE_MINE, {0, 0, 0}, 30.0f, P::MISC_BITS_IS_STATIC);
    engine::GameObject& feeler = engine.createObject("Feeler", &mine.gameObject());
    feeler.transform().setPosition({400, 0, 0});
    engine::CircleDef circle;
    // The feeler is a child of the mine and inherits its scale, so dividing by that scale gives a
    // radius of 40 in world units.
    circle.radius = 40.0f / mine.transform().localScale().x;
    feeler.addComponent<engine::SphereCollider>(circle);
    auto& transmitter = feeler.addComponent<scriptCollisionTransmitter>();
    // Set before the first step, which is when the feeler leaves its parent while keeping the mine
    // in m_parent.
    transmitter.m_detachFromParent = true;
    steps(1);
    EXPECT_EQ(feeler.parent(), nullptr);
    EXPECT_EQ(transmitter.m_parent.get(), &mine);
    // Straight above the feeler and 400 to the side of the mine, so the ship can reach the feeler
    // but not the mine itself.
    scriptRocketShip& s = ship({400, 150, 0});
    steps(1);
    s.Body()->setVelocity({0, -400});
    steps(30);
    ASSERT_EQ(match.explosions.size(), 1u);
    // The blast is at the mine, not at the feeler at x 400 where the contact took place.
    EXPECT_NEAR(match.explosions[0].x, 0.0f, 0.01f);
}

// A hit on the head has to count for the turret, so the lookup gives the same level object for the
// head and for the turret's own object. For an unrelated object it gives null, which callers must
// expect.
TEST_F(LevelObjectsTest, ATurretHeadStandsForItsTurret) {
    P& turret = make(P::TYPE_TURRET_GUN, {0, 0, 0}, 30.0f);
    engine::GameObject* head = turret.Head();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->tag(), "CollisionTransmitter");
    EXPECT_EQ(scriptCollisionTransmitter::LevelObjectOf(head), &turret);
    EXPECT_EQ(scriptCollisionTransmitter::LevelObjectOf(&turret.gameObject()), &turret);
    engine::GameObject& other = engine.createObject("Other");
    EXPECT_EQ(scriptCollisionTransmitter::LevelObjectOf(&other), nullptr);
}

}  // namespace
