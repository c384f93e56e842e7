/*
 * Each test builds a small scene in its own Engine and checks scriptMisc helpers that need live
 * objects or engine services: line of sight, lookup and switching by name, collision normals,
 * moving elements out of view, and the region check. makeShip and makeBlock supply the colliders
 * that the sight tests look through. Within a test the scene is changed step by step, so later
 * expectations depend on what earlier lines created, destroyed or switched off.
 */
#include <gtest/gtest.h>

#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/collision.h"
#include "engine/physics_scene/physics_scene.h"

using engine::Engine;
using engine::GameObject;

namespace {

// The square is centred on its position and half is half a side, so half 200 at x 700 covers 500
// to 900.
GameObject& makeBlock(Engine& e, std::string name, engine::Vec2 at, float half, bool trigger = false,
                      std::string_view tag = "Untagged") {
    GameObject& o = e.createObject(std::move(name));
    o.setTag(std::string(tag));
    o.transform().setPosition({at.x, at.y, 0});
    engine::PolygonDef def;
    def.outline = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    def.isTrigger = trigger;
    o.addComponent<engine::PolygonCollider>(def);
    return o;
}

GameObject& makeShip(Engine& e, std::string name, engine::Vec2 at) {
    GameObject& o = e.createObject(std::move(name));
    o.transform().setPosition({at.x, at.y, 0});
    engine::CircleDef def;
    def.radius = 30;
    // The ship's collider hangs below it, as on the real ships.
    GameObject& hull = e.createObject("hull", &o);
    hull.addComponent<engine::SphereCollider>(def);
    return o;
}

}  // namespace

TEST(LineOfSight, BlockedByTerrainNotByWaterNorByTheShipsThemselves) {
    Engine e;
    GameObject& a = makeShip(e, "a", {0, 0});
    GameObject& b = makeShip(e, "b", {1500, 0});
    EXPECT_TRUE(scriptMisc::ROVOD_CanASeeBAccurate(a.transform(), b.transform()));

    GameObject& water = makeBlock(e, "water", {700, 0}, 200, true, SceneTags::TAG_LAND);
    EXPECT_TRUE(scriptMisc::ROVOD_CanASeeBAccurate(a.transform(), b.transform()));

    // A rock large enough that the probes land wholly inside it still blocks.
    GameObject& rock = makeBlock(e, "rock", {700, 0}, 300);
    // The rock covers x 400 to 1000 and the water is still in place, so adding the rock is what
    // turns the answer to false.
    EXPECT_FALSE(scriptMisc::ROVOD_CanASeeBAccurate(a.transform(), b.transform()));
    e.destroyImmediate(&rock);
    e.destroyImmediate(&water);

    // Close enough: no probe at all, whatever lies between.
    GameObject& near = makeShip(e, "near", {170, 0});
    // The wall spans x 70 to 110, in the gap between the two hulls, whose edges are at 30 and 140.
    makeBlock(e, "wall", {90, 0}, 20);
    EXPECT_TRUE(scriptMisc::ROVOD_CanASeeBAccurate(a.transform(), near.transform()));
}

TEST(LineOfSight, PlainVisionIsSquaredPlaneDistance) {
    Engine e;
    GameObject& a = e.createObject("a");
    GameObject& b = e.createObject("b");
    a.transform().setPosition({10, 10, -50});
    b.transform().setPosition({13, 14, 80});
    engine::Vec3 d;
    // The limit is a squared distance and is inclusive: offsets 3 and 4 give 9 + 16 = 25. The 130
    // between the z values does not count, and d receives b minus a with z 0.
    EXPECT_TRUE(scriptMisc::ROVOD_CanASeeB(a.transform(), b.transform(), 25.0f, d));
    EXPECT_EQ(d, engine::Vec3(3, 4, 0));
    EXPECT_FALSE(scriptMisc::ROVOD_CanASeeB(a.transform(), b.transform(), 24.9f, d));
}

TEST(SceneHelpers, FindChildRecursiveSetEnabledAndCollisionNormal) {
    Engine e;
    GameObject& root = e.createObject("root");
    GameObject& panel = e.createObject("panel", &root);
    GameObject& label = e.createObject("label", &panel);
    EXPECT_EQ(scriptMisc::FindChildRecursive(&root, "label", false), &label);
    EXPECT_EQ(scriptMisc::FindChildRecursive(&root, "root", false), &root);

    // Only the parent is switched off. The label drops out of the active hierarchy with it, so the
    // search finds it only when its last argument admits inactive objects.
    scriptMisc::SetEnabled(e, "panel", false);
    EXPECT_FALSE(label.activeInHierarchy());
    EXPECT_EQ(scriptMisc::FindChildRecursive(&root, "label", false), nullptr);
    EXPECT_EQ(scriptMisc::FindChildRecursive(&root, "label", true), &label);
    scriptMisc::SetEnabled(e, "panel", true);  // found although inactive
    EXPECT_TRUE(label.activeInHierarchy());
    // No expectation follows, because an unknown name merely has to be survived.
    scriptMisc::SetEnabled(e, "nothing by this name", true);
    EXPECT_EQ(scriptMisc::FindChildRecursive(nullptr, "x", true), nullptr);

    engine::Collision c;
    // With no contact points there is no normal to report, so the result is the zero vector.
    EXPECT_EQ(scriptMisc::GetCollisionNormal(c), engine::Vec3());
    c.pointCount = 1;
    c.normal = {0, 1};
    EXPECT_EQ(scriptMisc::GetCollisionNormal(c), engine::Vec3(0, 1, 0));
}

TEST(SceneHelpers, SetVisibilityMovesElementsOutOfViewAndBack) {
    Engine e;
    GameObject& button = e.createObject("button");
    button.transform().setLocalPosition({5, 20, 0});
    button.setActive(false);
    scriptMisc::SetVisibility(button.transform());
    EXPECT_EQ(button.transform().localPosition().y, 10020.0f);
    // A repeated call must not add the 10000 offset again, which would give 30020 - 10000 = 20020.
    scriptMisc::SetVisibility(button.transform());  // already out of view
    EXPECT_EQ(button.transform().localPosition().y, 10020.0f);
    button.setActive(true);
    scriptMisc::SetVisibility(button.transform());
    EXPECT_EQ(button.transform().localPosition().y, 20.0f);
}

#include "engine/device/device.h"

TEST(ChineseRegion, CountryCodeOrDeviceLanguage) {
    struct Row {
        const char* locale;
        const char* country;
        bool chinese;
    };
    // Either sign is enough by itself: a zh locale with no country code, or the code CN on an
    // English device.
    for (const Row& r : {Row{"zh_CN.UTF-8", "", true}, Row{"zh_TW", "", true}, Row{"en_US.UTF-8", "CN", true},
                         Row{"en_US.UTF-8", "DE", false}, Row{"C", "", false}}) {
        engine::Engine e;
        engine::DeviceOptions options;
        options.locale = r.locale;
        engine::Device device(options);
        e.provideService(device);
        EXPECT_EQ(scriptMisc::ROVOD_IsChineseRegion(e, r.country), r.chinese) << r.locale << " " << r.country;
    }
    // Without a Device service there is no language to ask for, and the answer must still be
    // false.
    engine::Engine bare;
    EXPECT_FALSE(scriptMisc::ROVOD_IsChineseRegion(bare));
}
