#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "physics_test_util.h"

namespace engine {
namespace {

// Four 50 x 50 boxes centred at x = 100, 300, 500, 700 on y = 0, alternating fixed (edge loop)
// and moving (convex piece) bodies; userData is the box number.
class RowOfBoxes : public ::testing::Test {
protected:
    RowOfBoxes() : w(WorldDef{{0, 0}}) {
        for (int i = 0; i < 4; ++i) {
            BodyDef bd;
            bd.type = i % 2 == 0 ? BodyType::Static : BodyType::Dynamic;
            bd.position = {100.0f + 200.0f * static_cast<float>(i), 0.0f};
            bd.useGravity = false;
            const BodyId b = w.createBody(bd);
            PolygonDef pd;
            pd.outline = test::boxOutline(-25, -25, 25, 25);
            pd.userData = static_cast<uint64_t>(i);
            pd.layer = i == 2 ? 5 : 0;
            ids.push_back(w.createPolygon(b, pd));
        }
    }
    PhysicsWorld w;
    std::vector<ColliderId> ids;
    std::vector<RayHit> hits;
};

TEST_F(RowOfBoxes, RayCastReturnsEveryHitInOrder) {
    w.rayCastAll({0, 0}, {2, 0}, 1000, hits);
    ASSERT_EQ(hits.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hits[i].userData, i);
        EXPECT_EQ(hits[i].collider, ids[i]);
        EXPECT_NEAR(hits[i].distance, 75.0f + 200.0f * static_cast<float>(i), 1.5f);
        EXPECT_NEAR(hits[i].point.x, hits[i].distance, 1e-2f);
        EXPECT_NEAR(hits[i].normal.x, -1.0f, 1e-3f);
    }
    // Limited length, layer mask.
    w.rayCastAll({0, 0}, {1, 0}, 400, hits);
    EXPECT_EQ(hits.size(), 2u);
    w.rayCastAll({0, 0}, {1, 0}, 1000, hits, QueryFilter{~(1u << 5), false});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[2].userData, 3u);
    // Bad input gives nothing rather than a crash.
    w.rayCastAll({0, 0}, {0, 0}, 1000, hits);
    EXPECT_TRUE(hits.empty());
    w.rayCastAll({0, 0}, {1, 0}, NAN, hits);
    EXPECT_TRUE(hits.empty());
}

TEST_F(RowOfBoxes, CircleCastSweepsAndCountsStartingOverlap) {
    w.circleCastAll({0, 0}, 10, {1, 0}, 1000, hits);
    ASSERT_EQ(hits.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hits[i].userData, i);
        EXPECT_NEAR(hits[i].distance, 65.0f + 200.0f * static_cast<float>(i), 2.0f);
        EXPECT_NEAR(hits[i].normal.x, -1.0f, 1e-2f);
        EXPECT_NEAR(hits[i].point.x, 75.0f + 200.0f * static_cast<float>(i), 2.0f);
    }
    // A sweep that passes just above the boxes misses; one that grazes them hits.
    w.circleCastAll({0, 40}, 10, {1, 0}, 1000, hits);
    EXPECT_TRUE(hits.empty());
    w.circleCastAll({0, 30}, 10, {1, 0}, 1000, hits);
    EXPECT_EQ(hits.size(), 4u);
    // Starting inside the first box (an edge loop: only the inside touches it).
    w.circleCastAll({100, 0}, 5, {1, 0}, 200, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].userData, 0u);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_NEAR(hits[1].distance, 170.0f, 2.0f);
}

TEST_F(RowOfBoxes, RayAgainstOneCollider) {
    RayHit hit;
    ASSERT_TRUE(w.rayCastCollider(ids[2], {0, 10}, {1, 0}, 1000, hit));
    EXPECT_NEAR(hit.distance, 475.0f, 1.0f);
    EXPECT_NEAR(hit.point.y, 10.0f, 1e-3f);
    EXPECT_FALSE(w.rayCastCollider(ids[2], {0, 10}, {1, 0}, 400, hit));
    EXPECT_FALSE(w.rayCastCollider(ColliderId{}, {0, 10}, {1, 0}, 1000, hit));
}

class Terrain : public ::testing::Test {
protected:
    Terrain() {
        // A 1000 x 1000 block of ground with a 200 x 200 cave in the middle.
        BodyDef bd;
        bd.type = BodyType::Static;
        ground = w.createBody(bd);
        PolygonDef pd;
        pd.outline = test::boxOutline(0, 0, 1000, 1000);
        pd.holes = {test::boxOutline(400, 400, 600, 600)};
        pd.layer = 8;
        pd.userData = 1;
        groundCollider = w.createPolygon(ground, pd);
        // A dynamic rock, big enough that a small circle fits inside it.
        BodyDef rd;
        rd.position = {2000, 0};
        rd.useGravity = false;
        rd.angleDegrees = 30;
        rock = w.createBody(rd);
        PolygonDef rp;
        rp.outline = {{-200, -200}, {200, -200}, {200, 200}, {0, 50}, {-200, 200}};  // concave
        rp.userData = 2;
        rockCollider = w.createPolygon(rock, rp);
        // A trigger zone away from both.
        BodyDef zd;
        zd.type = BodyType::Static;
        zd.position = {-500, 0};
        const BodyId zone = w.createBody(zd);
        CircleDef zc;
        zc.radius = 100;
        zc.isTrigger = true;
        zc.userData = 3;
        w.createCircle(zone, zc);
    }
    PhysicsWorld w;
    BodyId ground, rock;
    ColliderId groundCollider, rockCollider;
    std::vector<OverlapHit> hits;
};

TEST_F(Terrain, OverlapCircleCountsTheInsideOfPolygons) {
    struct Case {
        const char* name;
        Vec2 center;
        float radius;
        uint64_t expected;  // userData of the one hit, 0 for none
        bool centreInside;  // whether the centre alone is inside something
    };
    const Case cases[] = {
        {"deep inside terrain", {100, 100}, 10, 1, true},
        {"inside the cave", {500, 500}, 10, 0, false},
        {"straddling the cave wall", {405, 500}, 10, 1, false},
        {"outside everything", {1500, 500}, 10, 0, false},
        {"inside the rotated rock", {2000, -100}, 10, 2, true},
        {"in the rock's notch", {2000, 150}, 10, 0, false},
        {"trigger skipped by default", {-500, 0}, 10, 0, false},
    };
    for (const Case& c : cases) {
        w.overlapCircle(c.center, c.radius, hits);
        if (c.expected == 0) {
            EXPECT_TRUE(hits.empty()) << c.name;
        } else {
            ASSERT_EQ(hits.size(), 1u) << c.name;
            EXPECT_EQ(hits[0].userData, c.expected) << c.name;
        }
        // Points follow the same inside rule.
        w.overlapPoint(c.center, hits);
        EXPECT_EQ(!hits.empty(), c.centreInside) << c.name;
    }
    w.overlapCircle({-500, 0}, 10, hits, QueryFilter{kAllLayers, true});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].userData, 3u);
    w.overlapCircle({100, 100}, 10, hits, QueryFilter{~(1u << 8), false});
    EXPECT_TRUE(hits.empty());
}

TEST_F(Terrain, InsideFollowsTheBodyAndItsState) {
    // The terrain moved by a teleport after queries knew it: its inside moves with it.
    w.overlapPoint({100, 100}, hits);
    ASSERT_EQ(hits.size(), 1u);
    w.setTransform(ground, {0, 5000}, 0);
    w.overlapCircle({100, 100}, 10, hits);
    EXPECT_TRUE(hits.empty());
    w.overlapCircle({100, 5100}, 10, hits);
    EXPECT_EQ(hits.size(), 1u);
    // Made to move on its own: its inside goes where the steps take it.
    w.setBodyType(ground, BodyType::Kinematic);
    w.setVelocity(ground, {0, -1000});
    for (int i = 0; i < 50; ++i)
        w.step(0.02f);
    w.overlapPoint({100, 5100}, hits);
    EXPECT_TRUE(hits.empty());
    w.overlapPoint({100, 4100}, hits);
    EXPECT_EQ(hits.size(), 1u);
    w.setVelocity(ground, {0, 0});
    w.setBodyType(ground, BodyType::Static);
    w.setTransform(ground, {0, 5000}, 0);
    // Switched off, then destroyed: gone from queries.
    w.setEnabled(groundCollider, false);
    w.overlapCircle({100, 5100}, 10, hits);
    EXPECT_TRUE(hits.empty());
    w.setEnabled(groundCollider, true);
    w.destroyCollider(groundCollider);
    w.overlapCircle({100, 5100}, 10, hits);
    EXPECT_TRUE(hits.empty());
    // A big circle reports each collider once.
    w.overlapCircle({1000, 0}, 5000, hits, QueryFilter{kAllLayers, true});
    EXPECT_EQ(hits.size(), 2u);
}

}  // namespace
}  // namespace engine
