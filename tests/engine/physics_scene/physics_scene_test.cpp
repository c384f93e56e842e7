/*
 * Runs whole engine frames and checks that game objects and the physics world stay in step in both
 * directions. Objects get colliders and bodies as components, the engine is ticked, and the
 * results are read from transforms, from world queries and from a listener component that counts
 * contact callbacks. Transforms set between ticks must reach the world before its step, and body
 * motion must be back in the transforms after it. Each test builds its own Engine, and the physics
 * scene is looked up from that engine.
 */
#include "engine/physics_scene/physics_scene.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/collision.h"
#include "engine/physics_scene/rigid_body.h"

using namespace engine;

namespace {

// A listener put on the same object as a collider. It counts callbacks and keeps the last contact
// as seen from its own object, so the two sides of one contact can be compared.
struct ContactLog : Component, CollisionListener {
    int enters = 0;
    int stays = 0;
    int triggerEnters = 0;
    Vec2 lastNormal;
    GameObject* lastOther = nullptr;
    bool destroyOtherOnContact = false;
    // With destroyOtherOnContact set, the other object is destroyed while the contact is still
    // being reported. After that lastOther is an address to compare, not an object to use.
    void onCollisionEnter(const Collision& c) override {
        ++enters;
        lastNormal = c.normal;
        lastOther = c.other;
        if (destroyOtherOnContact)
            engine().destroyImmediate(c.other);
    }
    void onCollisionStay(const Collision&) override { ++stays; }
    void onTriggerEnter(const Collision& c) override {
        ++triggerEnters;
        lastOther = c.other;
    }
};

// The outline's top edge is at local y = 0, so y is the height of the surface. No RigidBody is
// added, and the ground stays put under gravity.
GameObject& makeGround(Engine& e, float y) {
    GameObject& ground = e.createObject("ground");
    ground.transform().setPosition({0, y, 0});
    PolygonDef def;
    def.outline = {{-1000, -50}, {1000, -50}, {1000, 0}, {-1000, 0}};
    ground.addComponent<PolygonCollider>(def);
    return ground;
}

GameObject& makeBall(Engine& e, Vec2 at, float radius = 20.0f) {
    GameObject& ball = e.createObject("ball");
    ball.transform().setPosition({at.x, at.y, 0});
    BodyDef body;
    body.mass = 1.0f;
    ball.addComponent<RigidBody>(body);
    CircleDef circle;
    circle.radius = radius;
    ball.addComponent<SphereCollider>(circle);
    return ball;
}

}  // namespace

TEST(PhysicsScene, BodiesMoveTheirObjectsAndContactsReachListeners) {
    Engine e;
    // Gravity is set per world, and each test has a new engine, so it has to be set again wherever
    // falling matters.
    PhysicsScene::of(e).world().setGravity({0, -500});
    GameObject& ground = makeGround(e, 0);
    auto& groundLog = ground.addComponent<ContactLog>();
    GameObject& ball = makeBall(e, {0, 200});
    auto& ballLog = ball.addComponent<ContactLog>();
    // This is 3 seconds. The ball falls 180 units at 500 per second squared in about 0.85 seconds,
    // which leaves roughly 2 seconds of resting contact for the stay count.
    e.runFrames(150, 0.02f);

    EXPECT_NEAR(ball.transform().position().y, 20.0f, 2.0f);  // resting on the ground
    // Exactly one enter: a resting contact that flickered would be counted again.
    EXPECT_EQ(ballLog.enters, 1);
    EXPECT_EQ(groundLog.enters, 1);
    EXPECT_GT(ballLog.stays, 10);
    EXPECT_EQ(ballLog.lastOther, &ground);
    EXPECT_GT(ballLog.lastNormal.y, 0.9f);     // from the ground toward the ball
    EXPECT_LT(groundLog.lastNormal.y, -0.9f);  // from the ball toward the ground
}

TEST(PhysicsScene, MovingAnObjectMovesItsBodyBeforeTheNextStep) {
    Engine e;
    GameObject& wall = e.createObject("wall");
    CircleDef circle;
    circle.radius = 10;
    auto& collider = wall.addComponent<SphereCollider>(circle);
    PhysicsScene& physics = PhysicsScene::of(e);
    // The collider was added while the object stood at the origin, so the tick has to carry this
    // move into the world.
    wall.transform().setPosition({500, 0, 0});
    e.tick(0.02f);
    std::vector<OverlapHit> hits;
    physics.world().overlapPoint({500, 0}, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(physics.collider(hits[0].collider), &collider);
    // The old place must be empty too. The same vector is reused, so the query has to clear the
    // earlier hit.
    physics.world().overlapPoint({0, 0}, hits);
    EXPECT_TRUE(hits.empty());
}

TEST(PhysicsScene, ScaleAppliesToCollidersAndTriggersReportEntry) {
    Engine e;
    PhysicsScene::of(e).world().setGravity({0, -500});
    GameObject& zone = e.createObject("healZone");
    zone.transform().setLocalScale({3, 3, 1});
    CircleDef circle;
    circle.radius = 20;  // 60 in the world
    circle.isTrigger = true;
    auto& sphere = zone.addComponent<SphereCollider>(circle);
    auto& zoneLog = zone.addComponent<ContactLog>();
    EXPECT_FLOAT_EQ(sphere.worldRadius(), 60.0f);
    // The ball passes 55 from the zone's centre with radius 5. An unscaled zone of radius 20 would
    // miss it, while the scaled radius of 60 catches it.
    GameObject& ball = makeBall(e, {55, 300}, 5);
    e.runFrames(90, 0.02f);
    EXPECT_EQ(zoneLog.triggerEnters, 1);
    EXPECT_EQ(zoneLog.lastOther, &ball);
    EXPECT_LT(ball.transform().position().y, -100.0f);  // fell through: no collision response
}

TEST(PhysicsScene, DestroyingTheOtherObjectInsideAContactIsSafe) {
    Engine e;
    PhysicsScene::of(e).world().setGravity({0, -500});
    GameObject& ground = makeGround(e, 0);
    auto& log = ground.addComponent<ContactLog>();
    log.destroyOtherOnContact = true;
    // The balls are 60 apart with radius 20, so they do not touch each other. Their heights differ
    // by at most 9, so all ten land within a few frames and some share a step, which puts
    // destruction in the middle of a batch of contacts.
    for (int i = 0; i < 10; ++i)
        makeBall(e, {float(i) * 60.0f - 300.0f, 100.0f + float(i)});
    e.runFrames(100, 0.02f);
    EXPECT_EQ(log.enters, 10);
    EXPECT_EQ(e.liveObjectCount(), 1u);  // only the ground is left
    EXPECT_EQ(PhysicsScene::of(e).world().bodyCount(), 1);
}

TEST(PhysicsScene, ColliderOnAChildJoinsTheParentsBody) {
    Engine e;
    GameObject& ship = e.createObject("ship");
    ship.transform().setPosition({100, 100, 0});
    BodyDef def;
    // Without gravity the ship stays at y = 100, where the point query below looks for the wing.
    def.useGravity = false;
    auto& rb = ship.addComponent<RigidBody>(def);
    GameObject& wing = e.createObject("wing", &ship);
    wing.transform().setLocalPosition({30, 0, 0});
    CircleDef circle;
    circle.radius = 5;
    wing.addComponent<SphereCollider>(circle);
    e.tick(0.02f);
    // The wing has a collider but no RigidBody. A second body here would mean it was not attached
    // to the ship's.
    EXPECT_EQ(PhysicsScene::of(e).world().bodyCount(), 1);
    rb.setVelocity({500, 0});
    e.tick(0.02f);
    // The wing starts at 100 + 30 = 130, and 500 units per second for 0.02 seconds adds 10.
    EXPECT_NEAR(wing.transform().position().x, 140.0f, 0.5f);
    std::vector<OverlapHit> hits;
    PhysicsScene::of(e).world().overlapPoint({140, 100}, hits);
    EXPECT_EQ(hits.size(), 1u);
}
