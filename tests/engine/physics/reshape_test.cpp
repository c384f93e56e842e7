// A polygon given a new shape in place answers collisions and queries as one made from scratch,
// keeps its handle, and leaves contacts on the chains the change did not reach.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/physics_world.h"
#include "physics_test_util.h"

namespace engine {
namespace {

// A wobbly disc of n vertices, radius about 500 (to stay within float-exact integers, as land is).
std::vector<Vec2> disc(int n) {
    // The radius swings between 460 and 540 in five lobes, and the points run counter-clockwise.
    // With n = 60, vertex 3 has a = 18 degrees, so 5a is 90 degrees, r is 540 and the rounded
    // point is (514, 167). Rounding to whole numbers keeps the coordinates exact in float.
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        const double a = i * 2.0 * 3.14159265358979 / n;
        const double r = 500.0 + 40.0 * std::sin(5.0 * a);
        p.push_back({std::round(static_cast<float>(r * std::cos(a))),
                     std::round(static_cast<float>(r * std::sin(a)))});
    }
    return p;
}

// The outline with vertices [from, to) replaced by a notch towards the centre.
std::vector<Vec2> bitten(const std::vector<Vec2>& o, size_t from, size_t to) {
    // Needs from < to <= o.size(), since o[from] and o[to - 1] are both read. Three points take
    // the place of to - from, so bitten(base, 10, 16) on 60 vertices gives 57. The middle point is
    // 0.6 of the way from the centre to the midpoint of a and b, because (a + b) * 0.3 is twice
    // the midpoint times 0.3.
    std::vector<Vec2> p(o.begin(), o.begin() + static_cast<std::ptrdiff_t>(from));
    const Vec2 a = o[from], b = o[to - 1];
    p.push_back(a * 0.8f);
    p.push_back((a + b) * 0.3f);
    p.push_back(b * 0.8f);
    p.insert(p.end(), o.begin() + static_cast<std::ptrdiff_t>(to), o.end());
    return p;
}

// Compares two worlds purely by what queries return, so their handles may differ. The 72 rays
// start every 5 degrees on a circle of radius 900, outside the disc's largest radius of 540, and
// aim through the centre. Hits are matched by index, so both worlds must also report them in the
// same order.
void expectSameAnswers(const PhysicsWorld& a, const PhysicsWorld& b) {
    std::vector<RayHit> ha, hb;
    for (int k = 0; k < 72; ++k) {
        const float ang = static_cast<float>(k) * 5.0f * 3.14159265f / 180.0f;
        const Vec2 from{900.0f * std::cos(ang), 900.0f * std::sin(ang)};
        a.rayCastAll(from, -from, 2000.0f, ha);
        b.rayCastAll(from, -from, 2000.0f, hb);
        // Fatal, because the loop below indexes hb with the size of ha.
        ASSERT_EQ(ha.size(), hb.size()) << "ray " << k;
        for (size_t i = 0; i < ha.size(); ++i) {
            EXPECT_NEAR(ha[i].distance, hb[i].distance, 1e-3f) << "ray " << k;
            EXPECT_NEAR(ha[i].normal.x, hb[i].normal.x, 1e-4f) << "ray " << k;
            EXPECT_NEAR(ha[i].normal.y, hb[i].normal.y, 1e-4f) << "ray " << k;
        }
    }
    std::vector<OverlapHit> oa, ob;
    // The grid has 25 by 25 points, and steps of 50 are exact in float, so the row and column at
    // 600 are included. It reaches past the outline, so points outside are compared as well as
    // points inside.
    for (float y = -600.0f; y <= 600.0f; y += 50.0f)
        for (float x = -600.0f; x <= 600.0f; x += 50.0f) {
            a.overlapPoint({x, y}, oa);
            b.overlapPoint({x, y}, ob);
            ASSERT_EQ(oa.size(), ob.size()) << x << "," << y;
        }
}

TEST(PhysicsReshape, AnswersAsAFreshColliderAndKeepsItsHandle) {
    const std::vector<Vec2> base = disc(60);
    // The same cycle of 60 points, started at vertex 17, so a match between old and new outline
    // cannot rely on equal indices.
    std::vector<Vec2> rotated(base.begin() + 17, base.end());
    rotated.insert(rotated.end(), base.begin(), base.begin() + 17);
    std::vector<Vec2> reversed(base.rbegin(), base.rend());
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        std::vector<std::vector<Vec2>> holes;
    };
    const Case cases[] = {
        {"same", base, {}},
        {"bitten", bitten(base, 10, 16), {}},
        {"bitten twice", bitten(bitten(base, 40, 44), 3, 9), {}},
        {"another first vertex", rotated, {}},
        {"other winding", reversed, {}},
        {"with a hole", bitten(base, 20, 30), {test::boxOutline(-50, -50, 50, 50)}},
        {"much smaller", test::boxOutline(-100, -100, 100, 100), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld inPlace, fresh;
        BodyDef bd;
        bd.type = BodyType::Static;
        PolygonDef pd;
        pd.outline = base;
        const ColliderId id = inPlace.createPolygon(inPlace.createBody(bd), pd);
        inPlace.setUserData(id, 42);
        // One step with the old shape first, so the change is made to a world that has already
        // run.
        inPlace.step(test::kStep);
        // The same definition is used for the reshaped collider and the fresh one, so a difference
        // in answers can come only from how the shape got there.
        pd.outline = c.outline;
        pd.holes = c.holes;
        ASSERT_TRUE(inPlace.setPolygonShape(id, pd));
        fresh.createPolygon(fresh.createBody(bd), pd);
        EXPECT_TRUE(inPlace.isValid(id));
        // The value 42 was set before the change, so reading it back shows that the handle still
        // leads to the same collider data.
        EXPECT_EQ(inPlace.userData(id), 42u);
        expectSameAnswers(inPlace, fresh);
        // A second change from the kept chains still answers the same.
        pd.outline = bitten(base, 30, 35);
        // The "with a hole" case left its hole in pd, and the second change is meant to have none.
        pd.holes.clear();
        // This change starts from the case's outline, not from base, so it also covers growing
        // back from the small box and from the reversed winding.
        ASSERT_TRUE(inPlace.setPolygonShape(id, pd));
        PhysicsWorld fresh2;
        fresh2.createPolygon(fresh2.createBody(bd), pd);
        expectSameAnswers(inPlace, fresh2);
    }
}

TEST(PhysicsReshape, ABallRestingAwayFromTheChangeKeepsItsContact) {
    PhysicsWorld w;
    BodyDef bd;
    bd.type = BodyType::Static;
    PolygonDef pd;
    // A long floor whose top is many short edges: the ball rests at the left, the cut is at the right.
    for (int x = -1000; x <= 1000; x += 50)
        pd.outline.push_back({static_cast<float>(x), 0.0f});
    // The top has 41 points from -1000 to 1000 at y = 0. These two corners close the floor 200
    // below it.
    pd.outline.push_back({1000.0f, -200.0f});
    pd.outline.push_back({-1000.0f, -200.0f});
    const ColliderId floor = w.createPolygon(w.createBody(bd), pd);
    // With radius 20 and its centre at 30, the ball starts 10 above the floor and should settle
    // with its centre near y = 20.
    const BodyId ball = test::ball(w, {-800.0f, 30.0f}, 20.0f);
    test::run(w, 100);
    const float restingY = w.position(ball).y;
    ASSERT_NEAR(restingY, 20.0f, 2.0f);

    // Drops the seven top points from 650 to 950. The points at 600 and 1000 stay, so one edge of
    // 400 replaces eight short ones, far from the ball at -800.
    std::vector<Vec2> cut;
    for (const Vec2& p : pd.outline)
        if (!(p.x > 600.0f && p.x < 1000.0f && p.y == 0.0f))
            cut.push_back(p);
    pd.outline = cut;
    ASSERT_TRUE(w.setPolygonShape(floor, pd));
    // A single step, so the events read below belong to the first step after the change.
    w.step(test::kStep);
    bool stayed = false;
    for (const ContactEvent& e : w.contactEvents()) {
        // A contact that was thrown away and found again would show up here as Begin instead of
        // Stay.
        EXPECT_NE(e.phase, ContactPhase::Begin);
        stayed = stayed || (e.phase == ContactPhase::Stay && (e.colliderA == floor || e.colliderB == floor));
    }
    EXPECT_TRUE(stayed);
    // Twenty more steps show that the ball neither sinks nor is pushed off after the change.
    test::run(w, 20);
    EXPECT_NEAR(w.position(ball).y, restingY, 0.5f);
}

TEST(PhysicsReshape, ADegenerateShapeIsRefused) {
    PhysicsWorld w;
    BodyDef bd;
    bd.type = BodyType::Static;
    PolygonDef pd;
    pd.outline = test::boxOutline(0, 0, 100, 100);
    const ColliderId id = w.createPolygon(w.createBody(bd), pd);
    // Three points on one line enclose no area, so there is no polygon to build.
    pd.outline = {{0, 0}, {100, 0}, {200, 0}};
    EXPECT_FALSE(w.setPolygonShape(id, pd));
    EXPECT_EQ(w.pieceCount(id), 1);  // left as it was
    EXPECT_FALSE(w.setPolygonShape(ColliderId{}, pd));
}

}  // namespace
}  // namespace engine
