/*
 * Gives each test its own engine holding a polygon manager and a navigation engine component, with
 * the grid not yet built. A test first places terrain and tagged objects through the helpers, then
 * has nav build its grid, and only then asks blockedAt, because the grid's corner comes from what
 * was placed. Positions are in world units throughout; cellAt alone turns them into cells.
 */
#pragma once
// A headless scene with the terrain's polygon manager and a navigation engine, and helpers to
// put terrain, level objects and projectiles into it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ai/script_a_star.h"
#include "ai/script_navigation_engine.h"
#include "common/identifiers/scene_tags.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "weapons/script_bullet.h"
#include "world/script_editor_physics_object.h"
#include "world/script_land.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

// Corners run counter-clockwise with y pointing up as long as x0 < x1 and y0 < y1; swapping one
// pair reverses the winding.
inline LandPolygon landBox(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// Polls a searcher until it has answered; false after 10 s.
inline bool waitDone(const scriptAStar& s) {
    // Each sleep lasts at least 1 ms, so the limit can stretch beyond 10 s on a busy machine.
    for (int i = 0; i < 10000; ++i) {
        if (s.State() == scriptAStar::STATE_DONE)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class NavFixture : public ::testing::Test {
protected:
    using Nav = scriptNavigationEngine;

    NavFixture() : manager(createPolygonManager(engine, 0, 0.0f)) {
        nav = &engine.createObject("NavigationEngine").addComponent<scriptNavigationEngine>();
    }

    scriptLand& land(const LandPolygon& outline, int type = LandTypeIds::TYPE_STONE) {
        engine::GameObject* o = manager.ROVOD_CreateLandPiece(outline, 0, 0, 0, type);
        EXPECT_NE(o, nullptr);
        return *o->getComponent<scriptLand>();
    }
    engine::GameObject& tagged(std::string_view tag, float x, float y, float radius) {
        engine::GameObject& o = engine.createObject(std::string(tag));
        o.setTag(std::string(tag));
        o.transform().setPosition({x, y, 0});
        engine::CircleDef c;
        c.radius = radius;
        c.isTrigger = true;
        o.addComponent<engine::SphereCollider>(c);
        return o;
    }
    scriptEditorPhysicsObject& physicsObject(int type, float x, float y, float scale = 60.0f) {
        // The collider keeps radius 30 whatever the scale; scale only reaches m_scale.
        engine::GameObject& o = tagged(SceneTags::TAG_PHYSICS_OBJECT, x, y, 30.0f);
        auto& p = o.addComponent<scriptEditorPhysicsObject>();
        p.m_type = type;
        p.m_scale = scale;
        return p;
    }
    scriptBullet& bullet(int type, float x, float y) {
        auto& b = tagged(SceneTags::TAG_BULLET, x, y, 10.0f).addComponent<scriptBullet>();
        b.m_type = type;
        return b;
    }
    // The cell whose centre is nearest to (x, y).
    std::pair<int, int> cellAt(float x, float y) const {
        return {Nav::ToCell(x, nav->m_mapMinX), Nav::ToCell(y, nav->m_mapMinY)};
    }
    bool blockedAt(float x, float y) const {
        const auto [cx, cy] = cellAt(x, y);
        return nav->IsBlocked(cx, cy);
    }

    // Must stay declared before manager: members initialise in this order, and manager's
    // initialiser already uses the engine.
    engine::Engine engine;
    scriptPolygonManager& manager;
    scriptNavigationEngine* nav = nullptr;
};
