// Bases (landing, refuelling, sizes), spawn points (lists and the choice away from ships),
// decorations (types, sizes, depth and flips) and the modal control switch of panels.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/random.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "level_objects_fixture.h"
#include "world/script_disable_colliders.h"

namespace {

using F = scriptLevelObjectFactory;
using engine::Vec3;

// The result is dereferenced unchecked, so a refused creation crashes the test here instead of
// failing an expectation.
scriptBase& addBase(scriptLevelItemTemplates& t, Vec3 at, int type, float scale) {
    engine::GameObject* o = F::AddNewObject(F::ADD_BASE, at, t, type, scale);
    return *o->getComponent<scriptBase>();
}
scriptSpawnPoint* addSpawn(scriptLevelItemTemplates& t, Vec3 at, int type = scriptSpawnPoint::TYPE_PLAYER) {
    return F::AddNewObject(F::ADD_SPAWN_POINT, at, t, type)->getComponent<scriptSpawnPoint>();
}
scriptDecoration& addDecoration(scriptLevelItemTemplates& t, int type, float scale) {
    return *F::AddNewObject(F::ADD_DECORATION, {}, t, type, scale)->getComponent<scriptDecoration>();
}

// ---------------------------------------------------------------- bases

TEST_F(LevelObjectsTest, AShipRestingOnABaseForTwoSecondsIsLandedThere) {
    scriptBase& base = addBase(*templates, {0, 0, 0}, scriptBase::TYPE_REPAIR_SHOP, 100);
    // Placed 300 above the pad, out of contact, so the touches counted are those the test makes by
    // hand.
    scriptRocketShip& s = ship({0, 300, 0});
    steps(1);
    s.Body()->setVelocity({0, 0});
    // 99 touches of 0.02 s make 1.98 s, just short of the 2 s needed to land.
    for (int i = 0; i < 99; ++i)
        base.ROVOD_ShipTouches(s, 0.02f);
    EXPECT_EQ(s.m_landedBase, nullptr);
    // The hundredth step reaches 2 s up to rounding; the next one is past it.
    base.ROVOD_ShipTouches(s, 0.02f);
    base.ROVOD_ShipTouches(s, 0.02f);
    // 101 touches of 0.02 s: the timer keeps counting after the landing and is not reset by it.
    EXPECT_NEAR(s.m_landingTimer, 2.02f, 1e-4f);
    EXPECT_EQ(s.m_landedBase, &base.gameObject());
    EXPECT_EQ(s.m_landedBaseType, scriptBase::TYPE_REPAIR_SHOP);
    EXPECT_FLOAT_EQ(s.m_landedBaseRefuelSpeed, base.m_refuelHealthSpeed);
    EXPECT_TRUE(s.m_collidingWithABase);
}

// A touch while resting adds its time to the landing timer, and a faster touch sets the timer back
// to zero. With (1, 2.99) the squared speed is 1 + 8.9401 = 9.9401, so 0.5 becomes 0.52; with (1,
// 3) it is exactly 10, which already counts as moving.
TEST_F(LevelObjectsTest, OnlyASquaredSpeedBelowTheThresholdCountsAsResting) {
    scriptBase& base = addBase(*templates, {0, 0, 0}, scriptBase::TYPE_BASE, 100);
    scriptRocketShip& s = ship({0, 300, 0});
    steps(1);
    // (1, 3) has a squared speed of exactly 10.
    const std::pair<engine::Vec2, float> cases[] = {
        {{1.0f, 2.99f}, 0.52f}, {{1.0f, 3.0f}, 0.0f}, {{0.0f, 0.0f}, 0.52f}, {{-1.0f, -3.01f}, 0.0f}};
    for (auto [velocity, timerAfter] : cases) {
        s.m_landingTimer = 0.5f;
        s.Body()->setVelocity(velocity);
        // The cases sit right at the threshold, so any rounding in the body would make them test
        // something else.
        ASSERT_EQ(s.Body()->velocity(), velocity) << "the body keeps the speed exactly";
        base.ROVOD_ShipTouches(s, 0.02f);
        EXPECT_NEAR(s.m_landingTimer, timerAfter, 1e-5f) << velocity.x << ", " << velocity.y;
        // The pad brakes whatever touches it.
        EXPECT_NEAR(s.Body()->velocity().y, 0.8f * velocity.y, 1e-4f);
    }
}

TEST_F(LevelObjectsTest, AShipSettlingOnAPadLandsAndRefuelsAtThePadsRate) {
    // Gravity is off in the fixture, so the fall onto the pad needs its own. The 150 steps make 3
    // s, enough to drop from 60 and then rest for the 2 s of landing.
    engine::PhysicsScene::of(engine).world().setGravity({0.0f, -200.0f});
    scriptBase& base = addBase(*templates, {0, 0, 0}, scriptBase::TYPE_BASE, 100);
    scriptRocketShip& s = ship({0, 60, 0});
    steps(150);
    ASSERT_TRUE(s.m_landed);
    EXPECT_EQ(s.m_landedBase, &base.gameObject());
    EXPECT_EQ(s.m_landedBaseType, scriptBase::TYPE_BASE);
    s.m_fuel = 5.0f;
    // 50 steps of 0.02 s are one second, so the gain equals the refuel speed itself. The tolerance
    // leaves room for a few steps more or less.
    steps(50);
    EXPECT_NEAR(s.m_fuel, 5.0f + base.m_refuelHealthSpeed, 0.3f);
}

TEST_F(LevelObjectsTest, OnlyTheLandingFaceOfAPadDocksAShipBeneathItJustBumpsIntoIt) {
    // A pad over a blasted-away crater: a ship pressed against its underside (by thrust, here by
    // the world's pull) must neither land there nor be braked, or it stays pinned beneath it.
    // Under upward gravity the underside is the landing face.
    engine::PhysicsScene::of(engine).world().setGravity({0.0f, 200.0f});
    struct Case {
        const char* what;
        // Written to the ship's own m_gravity. It decides which face counts as the landing face,
        // while the physics world pulls upward in both cases so that the ship stays pressed to the
        // underside.
        float levelGravity;
        bool lands;
    };
    const Case cases[] = {{"beneath, gravity down", 100.0f, false}, {"beneath, gravity up", -100.0f, true}};
    for (const Case& c : cases) {
        scriptBase& base = addBase(*templates, {0, 0, 0}, scriptBase::TYPE_BASE, 100);
        scriptRocketShip& s = ship({0, -60, 0});
        s.m_gravity = c.levelGravity;
        // 3 s, longer than the 2 s a landing takes, so a ship that has not landed by now was
        // refused and not merely early.
        steps(150);
        EXPECT_EQ(s.m_landed, c.lands) << c.what;
        EXPECT_EQ(s.m_collidingWithABase, c.lands) << c.what;
        EXPECT_EQ(s.m_landedBase, c.lands ? &base.gameObject() : nullptr) << c.what;
        // Pushed sideways, a ship beneath a pad slides on (friction only); one on the landing
        // face is braked to a stop.
        s.Body()->setVelocity({80.0f, 0.0f});
        // The two limits, 10 and 40, lie far apart, so the check separates braking from friction
        // without depending on either exact strength.
        steps(10);
        if (c.lands)
            EXPECT_LT(s.Body()->velocity().x, 10.0f) << c.what;
        else
            EXPECT_GT(s.Body()->velocity().x, 40.0f) << c.what;
        // Both cases use the same positions, so the old ship and pad must be gone before the next
        // pair is made.
        engine.destroyImmediate(&s.gameObject());
        engine.destroyImmediate(&base.gameObject());
    }
}

// The scale is held between 30 and 500, and the transform is five times that: 600 becomes 500 and
// gives 2500, while 10 becomes 30 and gives 150.
TEST_F(LevelObjectsTest, BaseSizesAreClampedAndAMatchDropsTheBuildingsCollider) {
    scriptBase& base = addBase(*templates, {0, 0, 0}, scriptBase::TYPE_BASE, 600);
    EXPECT_FLOAT_EQ(base.m_scale, 500.0f);
    EXPECT_FLOAT_EQ(base.transform().localScale().x, 2500.0f);
    base.SetScale(10);
    EXPECT_FLOAT_EQ(base.transform().localScale().x, 150.0f);
    engine::GameObject* building = base.m_building.get();
    ASSERT_NE(building, nullptr);
    // Read after the base shrank to its smallest size, so this is the building's height for scale
    // 30.
    EXPECT_FLOAT_EQ(building->transform().position().y, 50.0f);
    ASSERT_NE(building->getComponent<engine::Collider>(), nullptr);
    // The collider is still there right after creation and goes in the first step.
    steps(1);
    EXPECT_EQ(building->getComponent<engine::Collider>(), nullptr);
    // The reference turns false once its object is destroyed, which shows that the building goes
    // together with its base.
    engine::Ref<engine::GameObject> ref(building);
    engine.destroyImmediate(&base.gameObject());
    EXPECT_FALSE(ref);
    EXPECT_TRUE(scriptBase::sm_instances.empty());
}

// ---------------------------------------------------------------- spawn points

TEST_F(LevelObjectsTest, SpawnPointListsFollowTheirPointsAndIdsWrapBothWays) {
    scriptSpawnPoint* a = addSpawn(*templates, {0, 0, 0});
    scriptSpawnPoint* b = addSpawn(*templates, {100, 0, 0});
    scriptSpawnPoint* u = addSpawn(*templates, {0, 100, 0}, scriptSpawnPoint::TYPE_UFO);
    EXPECT_EQ(scriptSpawnPoint::sm_instances.size(), 3u);
    // Ids wrap by the length of the list for that type. With two player points, 3 and -1 both give
    // index 1, which is b, and -2 gives index 0, which is a; with one U.F.O. point every id gives
    // u.
    EXPECT_EQ(scriptSpawnPoint::GetSpawnPoint(3, scriptSpawnPoint::TYPE_PLAYER), b);
    EXPECT_EQ(scriptSpawnPoint::GetSpawnPoint(-1, scriptSpawnPoint::TYPE_PLAYER), b);
    EXPECT_EQ(scriptSpawnPoint::GetSpawnPoint(-2, scriptSpawnPoint::TYPE_PLAYER), a);
    EXPECT_EQ(scriptSpawnPoint::GetSpawnPoint(7, scriptSpawnPoint::TYPE_UFO), u);
    // An unknown type gives null, not an index into some other list.
    EXPECT_EQ(scriptSpawnPoint::GetSpawnPoint(0, 5), nullptr);
    EXPECT_EQ(scriptSpawnPoint::GetMyInstancesList(2), nullptr);
    // An inactive point is passed over by both random choices, so with no other point of its type
    // the result is null.
    u->gameObject().setActive(false);
    engine::Random r(1);
    EXPECT_EQ(scriptSpawnPoint::GetRandomSpawnPointNonPlayer(scriptSpawnPoint::TYPE_UFO, r), nullptr);
    EXPECT_EQ(scriptSpawnPoint::GetRandomSpawnPointPlayer(scriptSpawnPoint::TYPE_UFO, r), nullptr);
    u->gameObject().setActive(true);
    EXPECT_EQ(scriptSpawnPoint::GetRandomSpawnPointNonPlayer(scriptSpawnPoint::TYPE_UFO, r), u);
    // Changing the type moves the point to the other list.
    a->ChangeType(1);
    // Only b is left among the players, and a has joined u in the U.F.O. list.
    EXPECT_EQ(scriptSpawnPoint::sm_instancesPlayer.size(), 1u);
    EXPECT_EQ(scriptSpawnPoint::sm_instancesUFO.size(), 2u);
}

TEST_F(LevelObjectsTest, WithNoShipsThePlayerSpawnChoiceIsTheFirstRandomPoint) {
    for (int k = 0; k < 5; ++k)
        addSpawn(*templates, {1000.0f * static_cast<float>(k), 0, 0});
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        // Two generators with the same seed: expected replays the draw that the choice should make
        // with chooser.
        engine::Random chooser(seed), expected(seed);
        scriptSpawnPoint* first = scriptSpawnPoint::GetSpawnPoint(expected.range(0, 5), 0);
        EXPECT_EQ(scriptSpawnPoint::GetRandomSpawnPointPlayer(0, chooser), first) << seed;
        // Equal next values mean that both generators have advanced equally far. A second draw
        // inside the choice would shift every later random result for that seed.
        EXPECT_EQ(chooser.nextU32(), expected.nextU32()) << "one draw only";
    }
}

TEST_F(LevelObjectsTest, ThePlayerSpawnChoiceKeepsAwayFromShips) {
    scriptSpawnPoint* crowded = addSpawn(*templates, {0, 0, 0});
    scriptSpawnPoint* roomier = addSpawn(*templates, {3000, 0, 0});
    scriptSpawnPoint* roomiest = addSpawn(*templates, {6000, 0, 0});
    // The nearest ships are now 40, 100 and 130 away from the three points, so the third wins
    // whatever order the points are drawn in.
    ship({40, 0, 0});
    ship({3100, 0, 0});
    ship({6000, 130, 0});
    // Every point has a ship within 150: the farthest nearest ship wins.
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        engine::Random r(seed);
        EXPECT_EQ(scriptSpawnPoint::GetRandomSpawnPointPlayer(0, r), roomiest) << seed;
    }
    // A point with nobody within 1000 is taken as soon as it is drawn.
    scriptSpawnPoint* free = addSpawn(*templates, {0, 5000, 0});
    // The nearest ship to the new point is about 5000 away, while the other three points still
    // have one within 150. It must therefore be chosen for every seed, also when a crowded point
    // is drawn first.
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        engine::Random r(seed);
        EXPECT_EQ(scriptSpawnPoint::GetRandomSpawnPointPlayer(0, r), free) << seed;
    }
    (void)crowded;
    (void)roomier;
}

// ---------------------------------------------------------------- decorations

TEST_F(LevelObjectsTest, DecorationTypesNamesAndSizes) {
    // ValidateType clamps to 0 to 11, while ChangeType further down wraps around the same range.
    EXPECT_EQ(scriptDecoration::ValidateType(15), 11);
    EXPECT_EQ(scriptDecoration::ValidateType(-3), 0);
    scriptDecoration& d = addDecoration(*templates, 9, 10);
    // Names count from one with two digits, so type 9 reads as 10 and type 0 as 01.
    EXPECT_EQ(d.GetTypeString(), "Decoration 10");
    // The asked scale of 10 is raised to the minimum of 30, and the transform is five times that,
    // 150.
    EXPECT_FLOAT_EQ(d.m_scale, 30.0f);
    EXPECT_FLOAT_EQ(d.transform().localScale().x, 150.0f);
    d.m_type = 0;
    EXPECT_EQ(d.GetTypeString(), "Decoration 01");
    // One step down from type 0 wraps to 11, and one step up from there returns to 0.
    d.ChangeType(-1);
    EXPECT_EQ(d.m_type, 11);
    d.ChangeType(1);
    EXPECT_EQ(d.m_type, 0);
}

// Depths up to and including 5 put the decoration behind, at z 50 with draw order 50. Anything
// above goes in front, at z -50 with draw order 4000. Position and draw order must change
// together.
TEST_F(LevelObjectsTest, DecorationsGoInFrontOrBehindByTheirDepth) {
    struct Case {
        float depth;
        float z;
        int drawOrder;
    };
    const Case cases[] = {{5.0f, 50.0f, 50}, {5.01f, -50.0f, 4000}, {-2.0f, 50.0f, 50}, {9.0f, -50.0f, 4000}};
    scriptDecoration& d = addDecoration(*templates, 3, 60);
    steps(1);
    EXPECT_EQ(d.gameObject().getComponent<engine::Collider>(), nullptr) << "no picking in a match";
    for (const Case& c : cases) {
        // The field is written directly, so the change has to be picked up by the next step.
        d.m_depth = c.depth;
        steps(1);
        EXPECT_FLOAT_EQ(d.transform().position().z, c.z) << c.depth;
        EXPECT_EQ(d.gameObject().getComponent<engine::MeshRenderer>()->materials()[0].drawOrder, c.drawOrder);
    }
}

TEST_F(LevelObjectsTest, FlippingADecorationMirrorsOnlyItsOwnTexture) {
    scriptDecoration& a = addDecoration(*templates, 2, 60);
    scriptDecoration& b = addDecoration(*templates, 2, 60);
    steps(1);
    // Returns a copy and looks the mesh up anew on each call, so the saved original keeps its
    // values when the decoration is flipped.
    auto uvs = [](scriptDecoration& d) {
        return d.gameObject().getComponent<engine::MeshRenderer>()->mesh()->uvs;
    };
    const std::vector<engine::Vec2> original = uvs(a);
    a.Flip(-1, 1);
    EXPECT_FLOAT_EQ(a.m_flipX, -1.0f);
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_FLOAT_EQ(uvs(a)[i].x, 1.0f - original[i].x);
        EXPECT_FLOAT_EQ(uvs(a)[i].y, original[i].y);
    }
    // Both decorations are of the same type, so this fails if the flip writes to texture
    // coordinates that the two share.
    EXPECT_EQ(uvs(b), original);
    // The arguments multiply the current state instead of replacing it: x goes from -1 back to 1,
    // and y from 1 to -1. The coordinates are therefore compared with the unflipped original, not
    // with the previous flip.
    a.Flip(-1, -1);
    EXPECT_FLOAT_EQ(a.m_flipX, 1.0f);
    EXPECT_FLOAT_EQ(a.m_flipY, -1.0f);
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_FLOAT_EQ(uvs(a)[i].x, original[i].x);
        EXPECT_FLOAT_EQ(uvs(a)[i].y, 1.0f - original[i].y);
    }
}

// The flip is written to the field as loaded data would be, without calling Flip, so the mirroring
// has to come from the first step.
TEST_F(LevelObjectsTest, StoredFlipsAreAppliedWhenTheDecorationStarts) {
    scriptDecoration& d = addDecoration(*templates, 4, 60);
    // A copy, taken before the start changes the coordinates.
    const std::vector<engine::Vec2> original =
        d.gameObject().getComponent<engine::MeshRenderer>()->mesh()->uvs;
    d.m_flipY = -1.0f;
    steps(1);
    const auto& uvs = d.gameObject().getComponent<engine::MeshRenderer>()->mesh()->uvs;
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_FLOAT_EQ(uvs[i].y, 1.0f - original[i].y);
}

// ---------------------------------------------------------------- modal panels

TEST_F(LevelObjectsTest, AnOpenPanelSwitchesEveryOtherControlOffUntilItCloses) {
    // The other buttons hang under Screen and the panel's own button under Panel, so the panel can
    // be opened and closed without touching the objects of the others.
    engine::GameObject& screen = engine.createObject("Screen");
    auto& other = engine.createObject("Other", &screen).addComponent<engine::Button>();
    engine::GameObject& panel = engine.createObject("Panel");
    auto& own = engine.createObject("Ok", &panel).addComponent<engine::Button>();
    // Closed while the disabler is added, so that the opening two lines below is the first one it
    // sees.
    panel.setActive(false);
    auto& disabler = panel.addComponent<scriptDisableColliders>();
    panel.setActive(true);
    EXPECT_TRUE(other.enabled()) << "not active yet";
    panel.setActive(false);

    disabler.CollidersToSkip.emplace_back(&own);
    scriptDisableColliders::ReInitialize(engine);
    // The panel is closed at this moment, so the activation passes it over and the test has to set
    // Active by hand.
    scriptDisableColliders::ActivateColliderDisablers(engine);
    EXPECT_FALSE(disabler.Active) << "only disablers on active objects";
    disabler.Active = true;
    // Created after ReInitialize, so a list gathered there would not contain this button. Opening
    // the panel has to collect the controls again.
    auto& later = engine.createObject("Later", &screen).addComponent<engine::Button>();
    panel.setActive(true);
    EXPECT_FALSE(other.enabled());
    EXPECT_FALSE(later.enabled()) << "the list was rebuilt";
    // This button was put in CollidersToSkip, which is what keeps the panel usable while
    // everything else is off.
    EXPECT_TRUE(own.enabled());
    panel.setActive(false);
    EXPECT_TRUE(other.enabled());
    EXPECT_TRUE(later.enabled());
}

}  // namespace
