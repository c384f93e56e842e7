/*
 * TerrainTest gives each test a fresh engine and polygon manager, so pieces and settings never
 * carry over. Tests make land with piece() and read the result back through lands(), count() and
 * area().
 */
#pragma once
// A headless scene with the terrain's polygon manager, and helpers to make and inspect pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/geometry/polygon_boolean.h"
#include "world/script_land.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

class TerrainTest : public ::testing::Test {
protected:
    // Tests that want rubble set m_rubbleMultiplier on the manager themselves.
    TerrainTest() : manager(createPolygonManager(engine, 0, 0.0f)) {}

    // Corners run counterclockwise when x0 < x1 and y0 < y1.
    static LandPolygon box(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    }

    // The outline is relative to the position given in at.
    scriptLand& piece(const LandPolygon& outline, int type = LandTypeIds::TYPE_GRASS, engine::Vec3 at = {}) {
        engine::GameObject* o = manager.ROVOD_CreateLandPiece(outline, at.x, at.y, at.z, type);
        EXPECT_NE(o, nullptr);
        return *o->getComponent<scriptLand>();
    }

    // Live land pieces (cut-away ones go at the end of the frame).
    std::vector<scriptLand*> lands() const {
        std::vector<engine::GameObject*> objects;
        engine.findObjectsWithTag("Land", objects);
        std::vector<scriptLand*> out;
        for (engine::GameObject* o : objects)
            if (auto* l = o->getComponent<scriptLand>(); l && !l->IsCutAway())
                out.push_back(l);
        return out;
    }
    size_t count(std::string_view tag) const {
        std::vector<engine::GameObject*> objects;
        engine.findObjectsWithTag(tag, objects);
        return objects.size();
    }
    static double area(const scriptLand& l) { return std::fabs(engine::signedArea(l.m_polygons.at(0))); }

    // Must stay declared before manager: members are initialised in this order, and the manager is
    // created in this engine.
    engine::Engine engine;
    scriptPolygonManager& manager;
};
