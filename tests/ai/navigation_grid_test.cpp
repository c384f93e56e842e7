// The navigation grid: its size from the level, the cell maths, which cells block, the cost
// around gravity fields, and the re-tests after explosions.
#include <cmath>

#include "common/identifiers/bullet_types.h"
#include "common/identifiers/physics_object_types.h"
#include "nav_fixture.h"

namespace {

using PO = PhysicsObjectTypeIds;

TEST(NavigationCells, PointsTruncateTowardsZeroAndTheFarEdgeIsOffTheGrid) {
    using Nav = scriptNavigationEngine;
    struct Case {
        float p, min;
        int cell;
    };
    const Case cases[] = {{0, 0, 0},     {159.9f, 0, 0}, {160, 0, 1},  {-320, -320, 0},
                          {-1, -320, 1}, {1000, 200, 5}, {-100, 0, 0},  // left of the corner: still 0
                          {-200, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(Nav::ToCell(c.p, c.min), c.cell) << c.p << " from " << c.min;
    EXPECT_FLOAT_EQ(Nav::CellCentre(0, -320), -240);
    EXPECT_FLOAT_EQ(Nav::CellCentre(3, 0), 560);

    engine::Engine e;
    auto& nav = e.createObject("n").addComponent<Nav>();
    nav.MakeGrid(-320, -320, 10, 5);
    EXPECT_EQ(nav.Index(3, 2), 23);  // row-major: x + y * NX
    EXPECT_FLOAT_EQ(nav.m_mapMaxX, 1280);
    EXPECT_FLOAT_EQ(nav.m_mapMaxY, 480);
    EXPECT_TRUE(nav.OnGrid(-320, -320));
    EXPECT_TRUE(nav.OnGrid(1279.9f, 479.9f));
    EXPECT_FALSE(nav.OnGrid(1280, 0));  // the far edge lies outside every cell
    EXPECT_FALSE(nav.OnGrid(0, 480));
    EXPECT_FALSE(nav.OnGrid(-320.1f, 0));
    EXPECT_FALSE(nav.OnGrid(NAN, 0));
}

TEST_F(NavFixture, GridCoversTheLevelWithTwoCellsOfMarginAndBuildsSixtyFourCellsPerStep) {
    land(landBox(0, 0, 1600, 800));
    engine.createObject("Base").setTag("Base");
    engine.find("Base")->transform().setPosition({2000, -100, 0});

    nav->ROVOD_BuildStep();
    ASSERT_EQ(nav->m_state, Nav::STATE_INIT_1);
    EXPECT_FLOAT_EQ(nav->m_mapMinX, -320);
    EXPECT_FLOAT_EQ(nav->m_mapMinY, -420);
    // (2000 + 320 + 320) / 160 = 16.5 and (800 + 320 + 420) / 160 = 9.6: the far side truncated.
    EXPECT_EQ(nav->m_mapNX, 16);
    EXPECT_EQ(nav->m_mapNY, 9);
    EXPECT_FLOAT_EQ(nav->m_mapMaxX, -320 + 16 * 160);

    // 144 cells: three steps of 64 at most, then one for the gravity fields.
    int steps = 0;
    while (nav->m_state == Nav::STATE_INIT_1) {
        nav->ROVOD_BuildStep();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(nav->m_state, Nav::STATE_INIT_2);
    nav->ROVOD_BuildStep();
    EXPECT_EQ(nav->m_state, Nav::STATE_READY);
    EXPECT_TRUE(blockedAt(800, 400));
    EXPECT_FALSE(blockedAt(-240, -340));
    EXPECT_FALSE(blockedAt(1900, 600));
}

TEST_F(NavFixture, BuildWaitsForTheLevelAndALevelWithoutTerrainHasNoGrid) {
    bool on = false;
    nav->m_gameIsOn = [&on] { return on; };
    physicsObject(PO::TYPE_ROCK_BREAKABLE, 100, 100);
    nav->ROVOD_BuildStep();
    EXPECT_EQ(nav->m_state, Nav::STATE_INIT_0);
    on = true;
    nav->ROVOD_BuildStep();
    EXPECT_EQ(nav->m_state, Nav::STATE_READY);
    EXPECT_FALSE(nav->HasGrid());

    // Every search then answers at once with the goal.
    scriptAStar searcher(nav);
    EXPECT_TRUE(searcher.FindPath(0, 0, 500, 700));
    EXPECT_EQ(searcher.State(), scriptAStar::STATE_DONE);
    ASSERT_EQ(searcher.PathLength(), 1);
    EXPECT_FLOAT_EQ(searcher.PathX(0), 500);
    EXPECT_FLOAT_EQ(searcher.PathY(0), 700);
    // Explosions before or without a grid are harmless.
    nav->UpdateMap_ROVOD(0, 0, 500);
    nav->ROVOD_ApplyMapUpdates();
}

TEST_F(NavFixture, ALevelSpreadAbsurdlyFarGetsNoGridInsteadOfAHugeOne) {
    land(landBox(0, 0, 100, 100));
    engine.createObject("Far").setTag("SpawnPoint");
    engine.find("Far")->transform().setPosition({1.0e9f, 1.0e9f, 0});
    nav->ROVOD_BuildNow();
    EXPECT_EQ(nav->m_state, Nav::STATE_READY);
    EXPECT_FALSE(nav->HasGrid());
}

TEST_F(NavFixture, TerrainBlocksExceptWaterAndMinesAndStarsBlockWhileTheyLive) {
    land(landBox(0, 0, 3200, 160), LandTypeIds::TYPE_STONE);
    land(landBox(0, 480, 640, 800), LandTypeIds::TYPE_WATER);
    land(landBox(960, 480, 1280, 800), LandTypeIds::TYPE_LAVA);
    // Level objects and projectiles in open space, one per cell, centred on cells.
    struct Case {
        const char* what;
        int kind;  // 0 physics object, 1 projectile
        int type;
        bool dead;
        bool blocks;
    };
    const Case cases[] = {
        {"mine", 0, PO::TYPE_MINE, false, true},
        {"dead mine", 0, PO::TYPE_MINE, true, false},
        {"star", 0, PO::TYPE_STAR, false, true},
        {"rock", 0, PO::TYPE_ROCK_BREAKABLE, false, false},
        {"gravity field", 0, PO::TYPE_GRAVITY_FIELD, false, false},
        {"dropped mine", 1, BulletTypeIds::TYPE_MINE, false, true},
        {"exploded mine", 1, BulletTypeIds::TYPE_MINE, true, false},
        {"rocket", 1, BulletTypeIds::TYPE_BIG_ROCKET, false, false},
    };
    // Grid corner at -320 (from the terrain): cell centres at 80 + 160 k.
    const float y = 1520;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 80 + 320 * static_cast<float>(i);
        if (cases[i].kind == 0)
            physicsObject(cases[i].type, x, y, 30).m_dead = cases[i].dead;
        else
            bullet(cases[i].type, x, y).m_dead = cases[i].dead;
    }
    nav->ROVOD_BuildNow();
    ASSERT_TRUE(nav->HasGrid());
    ASSERT_FLOAT_EQ(nav->m_mapMinX, -320);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(blockedAt(80 + 320 * static_cast<float>(i), 1520), cases[i].blocks) << cases[i].what;
    EXPECT_TRUE(blockedAt(1600, 80)) << "stone";
    EXPECT_FALSE(blockedAt(320, 640)) << "water";
    EXPECT_TRUE(blockedAt(1120, 640)) << "lava";
    EXPECT_FALSE(blockedAt(1600, 960)) << "open space";
}

TEST_F(NavFixture, GravityFieldCostsItsCellAndThoseAtSquaredDistanceOneAndTwo) {
    land(landBox(0, 0, 160, 160));
    land(landBox(3040, 3040, 3200, 3200));
    // Scale 30: reach 390, 2.4375 cells; the field sits on the centre of a cell.
    const float fx = 1680, fy = 1680;
    physicsObject(PO::TYPE_GRAVITY_FIELD, fx, fy, 30);
    nav->ROVOD_BuildNow();
    const auto [cx, cy] = cellAt(fx, fy);
    ASSERT_FLOAT_EQ(Nav::CellCentre(cx, nav->m_mapMinX), fx);
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int d2 = dx * dx + dy * dy;
            EXPECT_FLOAT_EQ(nav->Expense(cx + dx, cy + dy), d2 <= 2 ? 100.0f : 0.0f) << dx << "," << dy;
        }
    // Re-testing cells after an explosion beside the field drops their extra cost.
    nav->UpdateMap_ROVOD(fx + 160, fy, 10);
    nav->ROVOD_ApplyMapUpdates();
    EXPECT_FLOAT_EQ(nav->Expense(cx + 1, cy), 0.0f);
    EXPECT_FLOAT_EQ(nav->Expense(cx, cy), 100.0f);
}

TEST_F(NavFixture, ExplosionThatCutsTerrainFreesTheCellsOnceTheCutIsApplied) {
    scriptLand& ground = land(landBox(0, 0, 3200, 1600), LandTypeIds::TYPE_GRASS);
    nav->ROVOD_BuildNow();
    const float x = 1600 - 240, y = 1600 - 240;  // a cell centre well inside the ground
    ASSERT_TRUE(blockedAt(x, y));
    ASSERT_TRUE(ground.ROVOD_HandleExplosion(x, y, 400));
    nav->UpdateMap_ROVOD(x, y, 400);
    // The cut waits for the land's per-frame step, and the re-test for the frame's end.
    engine.runFrames(1, 0.02f);
    EXPECT_FALSE(blockedAt(x, y));
    EXPECT_TRUE(blockedAt(400, 400));
    // Rectangles that reach beyond the grid are clamped to it.
    nav->UpdateMap_ROVOD(-1.0e9f, -1.0e9f, 1.0e9f, 1.0e9f);
    nav->ROVOD_ApplyMapUpdates();
    EXPECT_TRUE(blockedAt(400, 400));
}

}  // namespace
