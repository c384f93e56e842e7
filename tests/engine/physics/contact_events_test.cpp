/*
 * Checks the contact events that a world reports after each step, and the collision filtering
 * behind them. A touching pair gives one begin, then a stay per step, then one end, and each step
 * replaces the list, so the tests read or copy it before stepping again. Two helpers count events
 * by phase and check their order. Some tests name colliders by hand from the order of creation, so
 * adding a shape earlier in such a test shifts those handles. The last test changes the world
 * while its events are being read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/physics/physics_world.h"
#include "physics_test_util.h"

namespace engine {
namespace {

using test::kStep;

// Covers the latest step only. A caller that wants a total over time has to add up after each
// step.
int countPhase(const PhysicsWorld& w, ContactPhase phase) {
    return static_cast<int>(std::count_if(w.contactEvents().begin(), w.contactEvents().end(),
                                          [&](const ContactEvent& e) { return e.phase == phase; }));
}

// Begins, then stays, then ends, each group in collider-pair order.
void expectOrdered(const PhysicsWorld& w) {
    const auto& ev = w.contactEvents();
    // Neighbours are compared, so starting at 1 lets empty and single-event lists pass.
    for (size_t i = 1; i < ev.size(); ++i) {
        const ContactEvent& a = ev[i - 1];
        const ContactEvent& b = ev[i];
        // Relies on the enum values rising from Begin through Stay to End.
        ASSERT_LE(static_cast<int>(a.phase), static_cast<int>(b.phase));
        if (a.phase == b.phase) {
            // The comparison is strict, so the same pair listed twice in one phase fails as well.
            ASSERT_TRUE(a.colliderA.index < b.colliderA.index ||
                        (a.colliderA.index == b.colliderA.index && a.colliderB.index < b.colliderB.index));
        }
    }
}

TEST(ContactEvents, BallOnGroundReportsPointNormalAndImpactSpeed) {
    // Created in both orders, so the ball is once A and once B of the pair.
    for (bool groundFirst : {true, false}) {
        SCOPED_TRACE(groundFirst ? "ground first" : "ball first");
        PhysicsWorld w(WorldDef{{0, -1000}});
        BodyId ground;
        BodyId b;
        if (groundFirst) {
            ground = test::staticBox(w, -1000, -100, 1000, 0, 0, 77);
            b = test::ball(w, {0, 200}, 20, {0, -500});
        } else {
            b = test::ball(w, {0, 200}, 20, {0, -500});
            ground = test::staticBox(w, -1000, -100, 1000, 0, 0, 77);
        }
        w.setUserData(b, 42);

        Vec2 velocityBefore;
        std::vector<ContactEvent> begins;
        // The ball has 180 units to fall and needs about 14 steps, so the limit of 100 only ends
        // the loop when no contact is ever reported.
        for (int i = 0; i < 100 && begins.empty(); ++i) {
            // The event reports the approach speed from before the collision was resolved, so it
            // has to be saved before the step changes it.
            velocityBefore = w.velocity(b);
            w.step(kStep);
            for (const ContactEvent& e : w.contactEvents()) {
                if (e.phase == ContactPhase::Begin) {
                    begins.push_back(e);
                }
            }
        }
        ASSERT_EQ(begins.size(), 1u);
        // The lower collider index is always A, which is why creation order decides the sides.
        EXPECT_LT(begins[0].colliderA.index, begins[0].colliderB.index);
        EXPECT_EQ(begins[0].bodyA, groundFirst ? ground : b);
        // Seen from the ground's side.
        const ContactEvent e = begins[0].bodyA == ground ? begins[0] : begins[0].flipped();
        EXPECT_FALSE(e.isTrigger);
        EXPECT_EQ(e.bodyB, b);
        // 77 belongs to the ground's collider and 42 to the ball's body. Flipping must carry both
        // kinds of user data to the right side.
        EXPECT_EQ(e.userDataA, 77u);
        EXPECT_EQ(e.bodyUserDataB, 42u);
        ASSERT_GE(e.pointCount, 1);
        EXPECT_NEAR(e.points[0].x, 0.0f, 2.0f);
        EXPECT_NEAR(e.points[0].y, 0.0f, 3.0f);
        EXPECT_NEAR(e.normal.x, 0.0f, 1e-3f);
        EXPECT_NEAR(e.normal.y, 1.0f, 1e-3f);  // from the ground to the ball
        // A minus B: the ground is still, the ball comes down at its speed before the step.
        EXPECT_NEAR(e.relativeVelocity.y, -velocityBefore.y, 0.03f * velocityBefore.magnitude());
        // A positive product means the two approach: A minus B points up here, and so does the
        // normal from A to B.
        EXPECT_GT(dot(e.relativeVelocity, e.normal), 0.0f);

        // While it rests: one stay per step, no more begins.
        for (int i = 0; i < 20; ++i) {
            w.step(kStep);
            EXPECT_EQ(countPhase(w, ContactPhase::Begin), 0);
            EXPECT_EQ(countPhase(w, ContactPhase::Stay), 1);
        }
        const ContactEvent stay =
            w.contactEvents()[0].bodyA == ground ? w.contactEvents()[0] : w.contactEvents()[0].flipped();
        EXPECT_NEAR(stay.normal.y, 1.0f, 1e-3f);
        // Lifted away: one end.
        w.setPosition(b, {0, 2000});
        // The teleport itself reports nothing that is checked; the end arrives with the next step.
        w.step(kStep);
        ASSERT_EQ(w.contactEvents().size(), 1u);
        EXPECT_EQ(w.contactEvents()[0].phase, ContactPhase::End);
        // An end is reported once and not repeated.
        w.step(kStep);
        EXPECT_TRUE(w.contactEvents().empty());
    }
}

TEST(ContactEvents, TriggerReportsEnterStayExitWithoutResponse) {
    PhysicsWorld w(WorldDef{{0, 0}});
    BodyDef zoneDef;
    zoneDef.type = BodyType::Static;
    const BodyId zone = w.createBody(zoneDef);
    CircleDef trigger;
    trigger.radius = 100;
    trigger.isTrigger = true;
    ASSERT_FALSE(w.createCircle(zone, trigger).isNull());
    const BodyId b = test::ball(w, {-300, 0}, 10, {500, 0});

    std::vector<ContactPhase> seen;
    // 80 steps carry the ball 800 units, from -300 to 500, so it enters the zone and leaves it
    // again. They touch while the centres are within 100 + 10 units.
    for (int i = 0; i < 80; ++i) {
        w.step(kStep);
        for (const ContactEvent& e : w.contactEvents()) {
            EXPECT_TRUE(e.isTrigger);
            // A trigger pair is reported without contact points, so a handler must not read
            // points[0] before checking the count.
            EXPECT_EQ(e.pointCount, 0);
            seen.push_back(e.phase);
        }
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), ContactPhase::Begin);
    EXPECT_EQ(seen.back(), ContactPhase::End);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ContactPhase::Begin), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ContactPhase::End), 1);
    EXPECT_GE(std::count(seen.begin(), seen.end(), ContactPhase::Stay), 15);  // 220 units at 10 per step
    // The speed is unchanged after the crossing, so the trigger pushed nothing.
    EXPECT_NEAR(w.velocity(b).x, 500.0f, 1e-3f);
    EXPECT_NEAR(w.velocity(b).y, 0.0f, 1e-3f);
}

TEST(ContactEvents, StaticTriggerPolygonSeesABodyWhollyInside) {
    // Water: a body resting deep inside never crosses the outline, yet must be reported.
    PhysicsWorld w(WorldDef{{0, 0}});
    BodyDef bd;
    bd.type = BodyType::Static;
    const BodyId water = w.createBody(bd);
    PolygonDef pd;
    pd.outline = {{0, 0}, {1000, 0}, {1000, 500}, {600, 500}, {600, 300}, {400, 300}, {400, 500}, {0, 500}};
    pd.isTrigger = true;
    ASSERT_FALSE(w.createPolygon(water, pd).isNull());
    // The nearest edge is 190 units from the ball's rim, so a test against the edge loop alone
    // would find nothing.
    test::ball(w, {200, 200}, 10);
    w.step(kStep);
    ASSERT_EQ(w.contactEvents().size(), 1u);
    EXPECT_EQ(w.contactEvents()[0].phase, ContactPhase::Begin);
    // With no gravity the ball stays where it is, so the second step must continue the contact and
    // not begin a new one.
    w.step(kStep);
    ASSERT_EQ(w.contactEvents().size(), 1u);
    EXPECT_EQ(w.contactEvents()[0].phase, ContactPhase::Stay);
}

TEST(ContactEvents, LayersThatMustNotCollidePassThrough) {
    struct Case {
        bool collide;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        PhysicsWorld w(WorldDef{{0, -1000}});
        w.setLayersCollide(9, 8, c.collide);
        // Set as (9, 8) and read as (8, 9): the rule is symmetric.
        EXPECT_EQ(w.layersCollide(8, 9), c.collide);
        test::staticBox(w, -500, -50, 500, 0, 8);
        const BodyId b = test::ball(w, {0, 100}, 10, {}, 9);
        int events = 0;
        for (int i = 0; i < 60; ++i) {
            w.step(kStep);
            events += static_cast<int>(w.contactEvents().size());
        }
        if (c.collide) {
            // At rest the centre is one radius above the ground.
            EXPECT_NEAR(w.position(b).y, 10.0f, 2.0f);
            EXPECT_GT(events, 0);
        } else {
            // In 1.2 s of free fall the ball drops about 730 units, far below the slab.
            EXPECT_LT(w.position(b).y, -200.0f);
            EXPECT_EQ(events, 0);
        }
    }
}

TEST(ContactEvents, ChangingLayerOrIgnoringAPairEndsTheContact) {
    PhysicsWorld w(WorldDef{{0, -1000}});
    w.setLayersCollide(8, 9, false);
    test::staticBox(w, -500, -50, 500, 0, 8);
    const BodyId a = test::ball(w, {-100, 30}, 10, {}, 8);
    const BodyId b = test::ball(w, {100, 30}, 10, {}, 8);
    // Both balls have only 20 units to fall, about 10 steps, so they are resting by now.
    test::run(w, 30);
    EXPECT_EQ(countPhase(w, ContactPhase::Stay), 2);

    // Warp-like layer change: the first ball drops through the ground, with an end event.
    w.setLayer(ColliderId{1, 1}, 9);
    // Colliders are numbered by creation: 0 is the ground, 1 the first ball, 2 the second. This
    // ball keeps its layer and loses only its pair with the ground.
    w.setIgnoreCollision(ColliderId{0, 1}, ColliderId{2, 1});
    w.step(kStep);
    // Both changes act on contacts that already exist, and both ends come in the same step.
    EXPECT_EQ(countPhase(w, ContactPhase::End), 2);
    test::run(w, 30);
    EXPECT_LT(w.position(a).y, -100.0f);
    EXPECT_LT(w.position(b).y, -100.0f);
}

TEST(ContactEvents, ContinuousCollisionStopsAFastSmallBodyAtAThinWall) {
    struct Case {
        const char* name;
        BodyType wallType;
    };
    for (const Case c : {Case{"static", BodyType::Static}, Case{"dynamic", BodyType::Dynamic}}) {
        PhysicsWorld w(WorldDef{{0, 0}});
        BodyDef wallDef;
        wallDef.type = c.wallType;
        wallDef.mass = 1000;
        wallDef.useGravity = false;
        const BodyId wall = w.createBody(wallDef);
        PolygonDef thin;
        thin.outline = test::boxOutline(500, -200, 504, 200);
        ASSERT_FALSE(w.createPolygon(wall, thin).isNull());

        BodyDef bd;
        bd.continuousCollision = true;
        // 60 units per step. The small circle overlaps the thin wall only while its centre is
        // between 495 and 509, so plain stepping would go from 480 to 540 and never touch it.
        bd.linearVelocity = {3000, 0};
        // Against a wall of mass 1000 the bullet barely moves it, so the fixed limit of 500 also
        // holds for the dynamic wall.
        bd.mass = 0.1f;
        const BodyId bullet = w.createBody(bd);
        CircleDef cd;
        cd.radius = 5;
        w.createCircle(bullet, cd);

        bool hit = false;
        for (int i = 0; i < 30; ++i) {
            w.step(kStep);
            // Collected over all steps, because the begin is gone from the list one step later.
            hit = hit || countPhase(w, ContactPhase::Begin) > 0;
        }
        EXPECT_TRUE(hit) << c.name;
        EXPECT_LT(w.position(bullet).x, 500.0f) << c.name;
    }
}

TEST(ContactEvents, DestroyingAndCreatingWhileReadingEventsIsSafe) {
    PhysicsWorld w(WorldDef{{0, -1000}});
    test::staticBox(w, -2000, -50, 2000, 0);
    for (int i = 0; i < 30; ++i) {
        test::ball(w, {static_cast<float>(i * 25 - 375), 30.0f + (i % 3) * 22.0f}, 12);
    }
    // Counts bodies, not colliders: the ground and the 30 balls.
    int created = 31;
    int destroyed = 0;
    // The generation is part of the key because slots are reused, so an index alone could also
    // name a living collider.
    std::set<std::pair<uint32_t, uint32_t>> dead;
    for (int round = 0; round < 40; ++round) {
        w.step(kStep);
        expectOrdered(w);
        const size_t before = w.contactEvents().size();
        w.forEachContact([&](const ContactEvent& e) {
            // The callback must not be given an event whose collider was destroyed earlier in the
            // same pass.
            EXPECT_EQ(dead.count({e.colliderA.index, e.colliderA.generation}), 0u);
            EXPECT_EQ(dead.count({e.colliderB.index, e.colliderB.generation}), 0u);
            for (BodyId body : {e.bodyA, e.bodyB}) {
                if (w.isValid(body)) {
                    // Remember the colliders of the body, then destroy it.
                    for (ColliderId c : {e.colliderA, e.colliderB}) {
                        // Has to run before the body is destroyed, since afterwards the collider
                        // no longer leads to it.
                        if (w.body(c) == body) {
                            dead.insert({c.index, c.generation});
                        }
                    }
                    w.destroyBody(body);
                    ++destroyed;
                }
            }
            w.step(kStep);  // refused while reading
            const BodyId fresh = test::ball(w, {0, 400}, 8);
            ++created;
            PolygonDef box;
            box.outline = test::boxOutline(-5, -5, 5, 5);
            w.createPolygon(fresh, box);
        });
        // Destroying, creating and the refused step must all leave the list being read as it was.
        EXPECT_EQ(w.contactEvents().size(), before);
        // Also by plain iteration with a stale check.
        for (const ContactEvent& e : w.contactEvents()) {
            // Plain iteration does not skip dead entries, so the reader checks. Destroying a body
            // kills its colliders, so later events that name them fail this test and no body is
            // counted twice.
            if (w.isValid(e.colliderA) && w.isValid(e.colliderB)) {
                w.destroyBody(e.bodyB);
                ++destroyed;
            }
        }
        if (round % 10 == 0) {
            // The callback destroys both bodies of a contact, the ground included, so a new floor
            // is added now and then to keep contacts coming.
            test::staticBox(w, -2000, -50 - round, 2000, -round);
            ++created;
        }
    }
    EXPECT_EQ(w.bodyCount(), created - destroyed);
}

}  // namespace
}  // namespace engine
