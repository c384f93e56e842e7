/*
 * Checks how a physics world treats its bodies: units, mass, forces, body types, frozen axes,
 * shape acceptance and dead handles. Each test builds its own world, so no state carries over from
 * one to the next. The usual path is to fill a definition, create the body, attach a collider
 * through the returned handle, step in slices of 0.02 s and read the state back within a
 * tolerance. A refused creation shows up as a null handle, which is what the shape tests look at.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_world.h"
#include "physics_test_util.h"

namespace engine {
namespace {

using test::kStep;

// Values go in and come out in world units, so the expected numbers are the same for all three
// scales, and a missed or doubled conversion would show as a result that depends on the scale. The
// moving body covers 500 * 0.02 = 10 units in its one step.
TEST(PhysicsUnits, VelocityAndGravityRoundTripAtEveryScale) {
    for (float scale : {0.01f, 0.002f, 0.05f}) {
        WorldDef wd;
        wd.metresPerUnit = scale;
        wd.gravity = {0.0f, -1000.0f};
        PhysicsWorld w(wd);
        EXPECT_NEAR(w.gravity().y, -1000.0f, 0.01f);

        BodyDef moving;
        moving.useGravity = false;
        moving.linearVelocity = {500.0f, 0.0f};
        const BodyId a = w.createBody(moving);
        BodyDef falling;
        falling.position = {0.0f, 1000.0f};
        const BodyId b = w.createBody(falling);
        w.step(kStep);
        EXPECT_NEAR(w.position(a).x, 10.0f, 1e-3f) << scale;
        EXPECT_NEAR(w.velocity(a).x, 500.0f, 1e-2f) << scale;
        // One semi-implicit step: v = g dt, x = v dt.
        EXPECT_NEAR(w.velocity(b).y, -20.0f, 1e-2f) << scale;
        // The 0.4 is the new speed times the step, 20 * 0.02. Moving with the old velocity would
        // leave the body at 1000 after this first step.
        EXPECT_NEAR(w.position(b).y, 1000.0f - 0.4f, 1e-2f) << scale;
    }
}

TEST(PhysicsUnits, AngularVelocityIsInDegrees) {
    PhysicsWorld w;
    BodyDef bd;
    bd.useGravity = false;
    // Drag would eat into the spin, and the check below allows a loss of only 0.01 degrees per
    // second after 50 steps.
    bd.angularDrag = 0.0f;
    bd.angularVelocityDegrees = 90.0f;
    const BodyId b = w.createBody(bd);
    CircleDef cd;
    cd.radius = 20;
    w.createCircle(b, cd);
    test::run(w, 50);  // one second
    EXPECT_NEAR(w.angle(b), 90.0f, 0.5f);
    EXPECT_NEAR(w.angularVelocity(b), 90.0f, 0.01f);
}

TEST(PhysicsBodies, ForceModesChangeVelocityByTheirOwnRule) {
    struct Case {
        ForceMode mode;
        float amount;
        float expectedDv;  // for mass 6 over one 0.02 s step
    };
    // Impulse divides by mass: 600 / 6 = 100. VelocityChange is taken as it is. Force is scaled by
    // time and mass, 600 * 0.02 / 6 = 2, and Acceleration by time alone, 100 * 0.02 = 2.
    const Case cases[] = {
        {ForceMode::Impulse, 600.0f, 100.0f},
        {ForceMode::VelocityChange, 50.0f, 50.0f},
        {ForceMode::Force, 600.0f, 2.0f},
        {ForceMode::Acceleration, 100.0f, 2.0f},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        BodyDef bd;
        bd.useGravity = false;
        bd.mass = 6.0f;
        const BodyId b = w.createBody(bd);
        CircleDef cd;
        cd.radius = 30;
        w.createCircle(b, cd);
        // The expected values divide by 6, so stop here if attaching the circle replaced the
        // explicit mass.
        ASSERT_FLOAT_EQ(w.mass(b), 6.0f);
        w.addForce(b, {c.amount, 0.0f}, c.mode);
        w.step(kStep);
        // The tolerance is 0.1 percent of the expected change, so the small results are held as
        // tightly as the large ones.
        EXPECT_NEAR(w.velocity(b).x, c.expectedDv, 1e-3f * c.expectedDv) << static_cast<int>(c.mode);
    }
}

TEST(PhysicsBodies, ExplicitMassKeepsTheShapeCentroidAndSpinsOffCentreImpulses) {
    PhysicsWorld w;
    BodyDef bd;
    bd.useGravity = false;
    bd.position = {100, 100};
    bd.mass = 6.0f;
    const BodyId b = w.createBody(bd);
    CircleDef cd;
    cd.center = {10, 0};
    cd.radius = 20;
    w.createCircle(b, cd);
    EXPECT_FLOAT_EQ(w.mass(b), 6.0f);
    // Body position plus the circle's local centre: (100, 100) + (10, 0). An explicit mass must
    // not pull the centre back to the body's origin.
    EXPECT_NEAR(w.worldCenterOfMass(b).x, 110.0f, 1e-3f);
    EXPECT_NEAR(w.worldCenterOfMass(b).y, 100.0f, 1e-3f);
    // Push at the top of the circle: it moves and turns clockwise.
    w.addForceAtPoint(b, {60, 0}, {110, 120}, ForceMode::Impulse);
    w.step(kStep);
    // Linear part: 60 / 6 = 10, the same as for a push through the centre.
    EXPECT_NEAR(w.velocity(b).x, 10.0f, 0.01f);
    // The arm from the centre of mass to the push is (0, 20), and its cross product with (60, 0)
    // is -1200. Negative means clockwise.
    EXPECT_LT(w.angularVelocity(b), -1.0f);
    // Back to density-derived mass.
    w.setMass(b, 0.0f);
    // Zero selects the derived mass: the area of a circle of radius 20, pi * 400, times the
    // default density.
    EXPECT_NEAR(w.mass(b), kPi * 400.0f * PhysicsMaterial{}.density, 1e-3f);
}

TEST(PhysicsBodies, KinematicBodiesIgnoreGravityAndForces) {
    PhysicsWorld w(WorldDef{{0, -1000}});
    const BodyId b = test::ball(w, {0, 0}, 10);
    w.setBodyType(b, BodyType::Kinematic);
    EXPECT_TRUE(w.isKinematic(b));
    w.setVelocity(b, {100, 0});
    // With the ball's mass of 1 this would add 100000 to the upward speed, so even a small leak
    // would show in the y check.
    w.addForce(b, {0, 100000}, ForceMode::Impulse);
    test::run(w, 50);
    EXPECT_NEAR(w.position(b).x, 100.0f, 0.01f);
    EXPECT_NEAR(w.position(b).y, 0.0f, 0.01f);
    w.setBodyType(b, BodyType::Dynamic);
    // The mass given at creation must survive the time spent as a kinematic body.
    EXPECT_FLOAT_EQ(w.mass(b), 1.0f);
    w.step(kStep);
    // Gravity acts again from the first step after the switch, adding about -20 here.
    EXPECT_LT(w.velocity(b).y, -1.0f);
    w.setUseGravity(b, false);
    const float vy = w.velocity(b).y;
    w.step(kStep);
    EXPECT_FLOAT_EQ(w.velocity(b).y, vy);
}

TEST(PhysicsBodies, FrozenAxesStayPutWhileTheBodyTurns) {
    struct Case {
        bool freezeX, freezeY;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        PhysicsWorld w(WorldDef{{0, -1000}});
        BodyDef bd;
        bd.position = {100, 200};
        bd.freezePositionX = c.freezeX;
        bd.freezePositionY = c.freezeY;
        bd.mass = 1;
        const BodyId b = w.createBody(bd);
        PolygonDef pd;
        pd.outline = test::boxOutline(-20, -20, 20, 20);
        ASSERT_FALSE(w.createPolygon(b, pd).isNull());
        w.setVelocity(b, {300, 0});
        w.setAngularVelocity(b, 180);
        // Half a second. A free x axis would travel about 150 units to 250 and a free y axis would
        // fall about 130 to 70, so the loose limits below leave room for other effects.
        test::run(w, 25);
        const Vec2 p = w.position(b);
        if (c.freezeX) {
            EXPECT_NEAR(p.x, 100.0f, 0.5f);
        } else {
            EXPECT_GT(p.x, 150.0f);
        }
        if (c.freezeY) {
            EXPECT_NEAR(p.y, 200.0f, 0.5f);
        } else {
            EXPECT_LT(p.y, 100.0f);
        }
        // Freezing position must not freeze rotation: 180 degrees per second for half a second is
        // far above 10.
        EXPECT_GT(std::fabs(w.angle(b)), 10.0f);
        // A teleport moves the anchor with it.
        w.setPosition(b, {500, 500});
        test::run(w, 5);
        if (c.freezeX) {
            EXPECT_NEAR(w.position(b).x, 500.0f, 0.5f);
        }
    }
}

TEST(PhysicsBodies, RestsInsideAConcaveStaticCup) {
    PhysicsWorld w(WorldDef{{0, -1000}});
    BodyDef ground;
    ground.type = BodyType::Static;
    const BodyId cupBody = w.createBody(ground);
    PolygonDef cup;
    // Clockwise on purpose: the world fixes the winding.
    cup.outline = {{-300, 300}, {-250, 300}, {-250, 50}, {250, 50},
                   {250, 300},  {300, 300},  {300, 0},   {-300, 0}};
    const ColliderId cupCollider = w.createPolygon(cupBody, cup);
    ASSERT_FALSE(cupCollider.isNull());

    // A ball and a dynamic concave box (decomposed into convex pieces) dropped in.
    const BodyId b = test::ball(w, {-100, 700}, 30, {150, 0});
    BodyDef bd;
    bd.position = {100, 900};
    bd.mass = 2;
    const BodyId l = w.createBody(bd);
    PolygonDef lShape;
    lShape.outline = {{0, 0}, {80, 0}, {80, 20}, {20, 20}, {20, 80}, {0, 80}};
    const ColliderId lc = w.createPolygon(l, lShape);
    ASSERT_FALSE(lc.isNull());
    // The L has one inward corner, so no single convex piece can cover it.
    EXPECT_GE(w.pieceCount(lc), 2);

    // Eight seconds, enough to fall, bounce and settle.
    test::run(w, 400);
    for (BodyId body : {b, l}) {
        // This is the body's origin, which for the L is its outer corner and not its middle.
        const Vec2 p = w.position(body);
        EXPECT_GT(p.x, -250.0f);
        EXPECT_LT(p.x, 250.0f);
        EXPECT_GT(p.y, 50.0f);
        EXPECT_LT(p.y, 300.0f);
        // Being inside the cup is not enough: both bodies must also have come to rest.
        EXPECT_LT(w.velocity(body).magnitude(), 5.0f);
    }
}

TEST(PhysicsBodies, PolygonsSwitchBetweenEdgeLoopAndConvexPiecesWithTheBodyType) {
    PhysicsWorld w;
    BodyDef bd;
    bd.type = BodyType::Static;
    const BodyId b = w.createBody(bd);
    PolygonDef pd;
    pd.outline = {{-300, 0}, {300, 0},   {300, 300},  {250, 300},
                  {250, 50}, {-250, 50}, {-250, 300}, {-300, 300}};
    pd.holes = {test::boxOutline(-20, 10, 20, 30)};
    const ColliderId c = w.createPolygon(b, pd);
    // For a static body the count is of edge loops, for a dynamic one of convex pieces, so the
    // same collider gives different numbers as the type changes.
    EXPECT_EQ(w.pieceCount(c), 2);  // outline and hole loops
    w.setBodyType(b, BodyType::Dynamic);
    // The floor and the two walls need at least three pieces, and the hole in the floor can only
    // add more.
    EXPECT_GE(w.pieceCount(c), 3);
    EXPECT_GT(w.mass(b), 0.0f);
    w.setBodyType(b, BodyType::Kinematic);
    EXPECT_EQ(w.pieceCount(c), 2);
}

TEST(PhysicsBodies, DegenerateShapesAreRejectedOrCleanedNeverAbort) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        int valid;  // 1 valid, 0 rejected, -1 either (only must not abort)
    };
    // The bow tie is rejected by its signed area: its shoelace terms are 0, -10000, 10000 and 0,
    // which cancel. The two shapes marked 1 have flaws that can be cleaned away with a usable
    // outline left.
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"two points", {{0, 0}, {100, 0}}, 0},
        {"collinear", {{0, 0}, {50, 0}, {100, 0}}, 0},
        {"zero area", {{0, 0}, {100, 0}, {100, 0}, {0, 0}}, 0},
        {"tiny", {{0, 0}, {0.2f, 0}, {0.2f, 0.2f}, {0, 0.2f}}, 0},
        {"nan", {{0, 0}, {100, 0}, {NAN, 100}}, 0},
        {"bow tie without net area", {{0, 0}, {100, 100}, {100, 0}, {0, 100}}, 0},
        {"near duplicates",
         {{0, 0}, {0.01f, 0}, {100, 0}, {100, 0.3f}, {100, 100}, {99.8f, 100}, {0, 100}, {0, 99.9f}},
         1},
        {"sliver triangle spike",
         {{0, 0}, {100, 0}, {100, 50}, {400, 50.1f}, {100, 50.2f}, {100, 100}, {0, 100}},
         1},
        {"self-intersecting", {{0, 0}, {200, 0}, {200, 100}, {100, -50}, {0, 100}}, -1},
    };
    // Both types are needed because static polygons become edge loops while dynamic ones go
    // through the convex decomposition.
    for (BodyType type : {BodyType::Static, BodyType::Dynamic}) {
        PhysicsWorld w(WorldDef{{0, -1000}});
        for (const Case& c : cases) {
            BodyDef bd;
            bd.type = type;
            const BodyId b = w.createBody(bd);
            PolygonDef pd;
            pd.outline = c.outline;
            pd.holes = {{{10, 10}, {10.1f, 10}, {10, 10.1f}}};  // a degenerate hole is dropped
            const ColliderId id = w.createPolygon(b, pd);
            if (c.valid >= 0) {
                EXPECT_EQ(!id.isNull(), c.valid == 1) << c.name << " type " << static_cast<int>(type);
            }
        }
        CircleDef bad;
        bad.radius = 0.0f;
        EXPECT_TRUE(w.createCircle(w.createBody({}), bad).isNull());
        bad.radius = 5.0f;
        // The radius is valid now, so the refusal must come from the layer. Masks are built as 1u
        // << layer, which leaves 0 to 31 as usable numbers.
        bad.layer = 32;
        EXPECT_TRUE(w.createCircle(w.createBody({}), bad).isNull());
        BodyDef nanBody;
        nanBody.position = {NAN, 0};
        EXPECT_TRUE(w.createBody(nanBody).isNull());
        test::ball(w, {50, 400}, 10);
        // The accepted shapes are still in the world, so stepping also exercises the simulation
        // with whatever the cleaning kept.
        test::run(w, 30);
    }
}

TEST(PhysicsBodies, StaleAndNullHandlesAreHarmless) {
    PhysicsWorld w(WorldDef{{0, -1000}});
    const BodyId old = test::ball(w, {0, 0}, 10);
    // The ball helper returns only the body, so the handle is written by hand: the first collider
    // of a new world has index 0 and generation 1. The assert below guards that assumption.
    const ColliderId oldCollider{0, 1};
    ASSERT_TRUE(w.isValid(oldCollider));
    w.destroyBody(old);
    EXPECT_FALSE(w.isValid(old));
    EXPECT_FALSE(w.isValid(oldCollider));
    EXPECT_EQ(w.bodyCount(), 0);
    EXPECT_EQ(w.colliderCount(), 0);

    // The slot is reused by a new body: the old handle must not reach it.
    const BodyId fresh = test::ball(w, {100, 0}, 10);
    EXPECT_EQ(fresh.index, old.index);
    EXPECT_NE(fresh.generation, old.generation);
    // Three kinds of dead handle: a stale one whose slot is in use again, a null one, and one
    // whose index was never handed out.
    for (BodyId id : {old, BodyId{}, BodyId{99, 1}}) {
        w.setVelocity(id, {1000, 0});
        w.setPosition(id, {5000, 5000});
        w.addForce(id, {1e6f, 0}, ForceMode::Impulse);
        w.setBodyType(id, BodyType::Static);
        w.setMass(id, 50);
        w.setFreezePosition(id, true, true);
        w.setEnabled(id, false);
        w.destroyBody(id);
        EXPECT_EQ(w.position(id), Vec2{});
        EXPECT_EQ(w.mass(id), 0.0f);
        EXPECT_TRUE(w.createCircle(id, CircleDef{}).isNull());
    }
    for (ColliderId id : {oldCollider, ColliderId{}}) {
        w.setLayer(id, 3);
        w.setTrigger(id, true);
        w.setEnabled(id, false);
        w.destroyCollider(id);
        EXPECT_TRUE(w.body(id).isNull());
        EXPECT_EQ(w.pieceCount(id), 0);
    }
    w.step(kStep);
    EXPECT_NEAR(w.position(fresh).x, 100.0f, 1e-3f);
    // The new body still falls, so none of the calls through the old handle froze it, disabled it
    // or made it static.
    EXPECT_LT(w.velocity(fresh).y, 0.0f);
    EXPECT_EQ(w.mass(fresh), 1.0f);
}

}  // namespace
}  // namespace engine
