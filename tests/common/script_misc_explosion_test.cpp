/*
 * Checks the explosion arithmetic and the ownership test in scriptMisc against real engine
 * objects. Damage falls off linearly from the radius to zero, measured to the surface of the
 * target's sphere. The impulse has the same size and points away from the explosion, and the force
 * function applies a push to rigid bodies. The damage function also leaves its direction vector in
 * the static sm_lastExplosionVector, so that value belongs to the latest call.
 */
#include <gtest/gtest.h>

#include "common/script_misc.h"
#include "common/script_network_id.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "engine/physics_scene/rigid_body.h"

using engine::Engine;
using engine::GameObject;

namespace {
// A sphereRadius of 0 adds no collider, which makes the object a point target. The scale applies
// to x and y only, and the collider radius is given unscaled. The engine must outlive the returned
// reference.
GameObject& target(Engine& e, engine::Vec2 at, float sphereRadius = 0.0f, float scale = 1.0f) {
    GameObject& o = e.createObject("target");
    o.transform().setPosition({at.x, at.y, 0});
    o.transform().setLocalScale({scale, scale, 1});
    if (sphereRadius > 0) {
        engine::CircleDef c;
        c.radius = sphereRadius;
        o.addComponent<engine::SphereCollider>(c);
    }
    return o;
}
}  // namespace

TEST(ExplosionFalloff, DamageIsTheRadiusMinusTheDistanceToTheSurface) {
    struct Row {
        float x;       // target position; the explosion is at the origin with radius 100
        float sphere;  // collider radius (0: none)
        float scale;
        bool reached;
        float damage;
    };
    // The falloff is radius - max(0, distance - sphere * scale). For the scaled row that is 100 -
    // (50 - 10 * 3) = 80. A result of exactly 0 on the rim still counts as reached.
    const Row rows[] = {
        {0, 0, 1, true, 100},    // at the centre
        {30, 0, 1, true, 70},    // a point target
        {100, 0, 1, true, 0},    // just on the rim
        {150, 0, 1, false, 0},   // out of reach
        {10, 20, 1, true, 100},  // inside its sphere
        {50, 20, 1, true, 70},   // the sphere's surface is 30 away
        {50, 10, 3, true, 80},   // scale grows the sphere: surface 20 away
        {130, 20, 1, false, 0},  // the sphere's surface is 110 away
    };
    for (const Row& r : rows) {
        Engine e;
        GameObject& t = target(e, {r.x, 0}, r.sphere, r.scale);
        // Starting at -1 proves that the function writes 0 itself when the target is out of reach.
        float damage = -1;
        EXPECT_EQ(scriptMisc::ROVOD_CalculateExplosionDamage(0, 0, 100, &t, damage), r.reached) << r.x;
        EXPECT_NEAR(damage, r.damage, 1e-3f) << r.x;
        // The vector runs from the explosion to the target's position, not to its surface, and is
        // set even when the target is out of reach.
        EXPECT_EQ(scriptMisc::sm_lastExplosionVector, engine::Vec3(r.x, 0, 0));
    }
    float damage = 5;
    EXPECT_FALSE(scriptMisc::ROVOD_CalculateExplosionDamage(0, 0, 100, nullptr, damage));
}

TEST(ExplosionFalloff, ImpulsePushesAwayAndOnlyNonKinematicBodiesMove) {
    Engine e;
    // Without gravity, any velocity seen below comes from the explosion.
    engine::PhysicsScene::of(e).world().setGravity({0, 0});
    GameObject& rock = target(e, {0, 40}, 10);
    engine::BodyDef def;
    def.mass = 1;
    auto& body = rock.addComponent<engine::RigidBody>(def);
    engine::Vec3 impulse;
    ASSERT_TRUE(scriptMisc::ROVOD_CalculateImpulse(0, 0, 100, &rock, impulse));
    // The centre is 40 away and the sphere takes 10 of that, so the surface distance is 30 and the
    // length 100 - 30 = 70.
    EXPECT_NEAR(impulse.y, 70, 1e-3f);  // along the explosion vector, as long as the damage
    EXPECT_NEAR(impulse.x, 0, 1e-5f);

    scriptMisc::ROVOD_AddExplosionForce(&rock, 1000, {0, 0, 0}, 100);
    // Only the direction and a minimum speed are checked, so the force scaling may change without
    // breaking this test. No tick is needed before the velocity shows.
    EXPECT_GT(body.velocity().y, 1.0f);

    GameObject& crate = target(e, {0, -40}, 10);
    def.type = engine::BodyType::Kinematic;
    auto& still = crate.addComponent<engine::RigidBody>(def);
    scriptMisc::ROVOD_AddExplosionForce(&crate, 1000, {0, 0, 0}, 100);
    EXPECT_EQ(still.velocity(), engine::Vec2());
    // A null object must be ignored without a crash.
    scriptMisc::ROVOD_AddExplosionForce(nullptr, 1000, {0, 0, 0}, 100);
}

TEST(SameOwner, ComparesIdentityTagsOrTheirAbsence) {
    Engine e;
    // A null player leaves the identity component off, which is how the untagged objects are made.
    auto make = [&](const char* player, int local) -> engine::Transform& {
        GameObject& o = e.createObject("o");
        if (player)
            o.addComponent<scriptNetworkID>(player, local);
        return o.transform();
    };
    engine::Transform& untagged1 = make(nullptr, 0);
    engine::Transform& untagged2 = make(nullptr, 0);
    engine::Transform& ship = make("1", 0);
    engine::Transform& shipBullet = make("1", 0);
    engine::Transform& otherPilot = make("1", 2);
    engine::Transform& otherDevice = make("2", 0);
    // Two untagged objects count as one owner. Each reports the pair "-1" and -1, as checked
    // below.
    EXPECT_TRUE(scriptMisc::ROVOD_AreFromTheSamePlayer(&untagged1, &untagged2));
    EXPECT_TRUE(scriptMisc::ROVOD_AreFromTheSamePlayer(&ship, &shipBullet));
    // Both parts of the identity must match: this pair shares player "1" but differs in the local
    // id, 0 against 2.
    EXPECT_FALSE(scriptMisc::ROVOD_AreFromTheSamePlayer(&ship, &otherPilot));
    EXPECT_FALSE(scriptMisc::ROVOD_AreFromTheSamePlayer(&ship, &otherDevice));
    EXPECT_FALSE(scriptMisc::ROVOD_AreFromTheSamePlayer(&ship, &untagged1));
    EXPECT_FALSE(scriptMisc::ROVOD_AreFromTheSamePlayer(&ship, nullptr));
    EXPECT_EQ(scriptNetworkID::ROVOD_GetPlayerAndLocalIDs(&ship.gameObject()),
              (std::pair<std::string, int>{"1", 0}));
    EXPECT_EQ(scriptNetworkID::ROVOD_GetPlayerAndLocalIDs(&untagged1.gameObject()),
              (std::pair<std::string, int>{"-1", -1}));
    EXPECT_EQ(scriptNetworkID::ROVOD_GetLocalID(&otherPilot.gameObject()), 2);
}
