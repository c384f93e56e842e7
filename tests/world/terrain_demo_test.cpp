/*
 * Runs the terrain demo scene headless and compares the land area of each type before and after
 * its explosions. The test fires none itself; the scene sets them off while frames run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/engine.h"
#include "scenes/terrain_demo_scene.h"
#include "world/script_land.h"

namespace {

TEST(TerrainDemoScene, FiftyExplosionsCutOnlyWhatMayBeCut) {
    engine::Engine e(7);
    e.registerScene(std::string(scenes::kTerrainDemoScene), buildTerrainDemoScene);
    ASSERT_TRUE(e.loadScene(scenes::kTerrainDemoScene));
    e.runFrames(1);
    const auto areas = [&] {
        std::map<int, std::pair<int, double>> byType;  // pieces, area
        std::vector<engine::GameObject*> objects;
        e.findObjectsWithTag("Land", objects);
        for (engine::GameObject* o : objects) {
            const auto* l = o->getComponent<scriptLand>();
            // Pieces already cut away may still be found by tag, so counting them would hide a
            // loss.
            if (!l || l->IsCutAway())
                continue;
            byType[l->m_type].first += 1;
            // The sign of the area depends on the winding, hence the absolute value.
            byType[l->m_type].second += std::fabs(engine::signedArea(l->m_polygons[0]));
        }
        return byType;
    };
    const auto before = areas();
    ASSERT_EQ(before.size(), 11u);
    e.runFrames(20);
    const auto after = areas();
    for (int type = 0; type < LandTypeIds::TYPES_MAX; ++type) {
        const bool destructible = scriptLand::EXPLOSION_RADIUS_MULTIPLIERS[type] > 0.0f;
        ASSERT_TRUE(after.count(type)) << type;
        // Types with a positive multiplier must lose more than 1000 square units; the others must
        // keep their area.
        if (destructible)
            EXPECT_LT(after.at(type).second, before.at(type).second - 1000.0) << type;
        else
            EXPECT_DOUBLE_EQ(after.at(type).second, before.at(type).second) << type;
    }
    EXPECT_GE(after.at(LandTypeIds::TYPE_GRASS).first, 2);  // the neck cut split it
}

}  // namespace
