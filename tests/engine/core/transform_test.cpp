/*
 * Checks how a child's world placement is derived from its parent's position, rotation and scale,
 * and how it is kept when the parent changes.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

namespace {
// Compares each axis with a small tolerance, since rotation leaves rounding errors in floats.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}
}  // namespace

TEST(Transform, ChildFollowsParentRotationScaleAndPosition) {
    Engine e;
    GameObject& p = e.createObject("p");
    p.transform().setPosition({100, 0, 5});
    p.transform().setRotation(90);
    p.transform().setLocalScale({2, 2, 1});
    GameObject& c = e.createObject("c", &p);
    c.transform().setLocalPosition({10, 0, 0});
    // Scale, then rotation, then position: (10, 0, 0) becomes (20, 0, 0), turns by 90 degrees to
    // (0, 20, 0) and moves to (100, 20, 5).
    expectNear(c.transform().position(), {100, 20, 5});
    EXPECT_NEAR(c.transform().rotation(), 90, 1e-4);
    expectNear(c.transform().inverseTransformPoint({100, 20, 5}), {0, 0, 0});
    // The same steps undone in reverse: subtracting the position gives (0, 20, 0), turning back
    // gives (20, 0, 0), and halving gives 10.
    expectNear(p.transform().inverseTransformPoint({100, 20, 5}), {10, 0, 0});
    // A direction of length 1, so the parent's scale of 2 does not show in it.
    EXPECT_NEAR(c.transform().right().y, 1.0f, 1e-5f);
}

TEST(Transform, ReparentingKeepsWorldPlacementAndRefusesCycles) {
    Engine e;
    GameObject& a = e.createObject("a");
    a.transform().setPosition({50, 50, 0});
    a.transform().setRotation(30);
    GameObject& b = e.createObject("b");
    b.transform().setPosition({10, -10, 0});
    // The world placement stays, so the local values must change to make up for the parent's
    // offset and 30 degree turn.
    b.setParent(&a);
    expectNear(b.transform().position(), {10, -10, 0});
    EXPECT_NEAR(b.transform().rotation(), 0, 1e-4);
    a.setParent(&b);  // b is under a: refused
    EXPECT_EQ(a.parent(), nullptr);
    b.setParent(nullptr);
    expectNear(b.transform().position(), {10, -10, 0});
}
