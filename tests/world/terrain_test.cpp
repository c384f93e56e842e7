/*
 * Checks how terrain pieces are made from integer outlines, drawn, given colliders and cut by
 * explosions. The cutting tests share one path: piece() or the manager makes the land,
 * ROVOD_HandleExplosion registers a blast given in world coordinates, and a frame has to run
 * before the outline, mesh, rubble and object count are read. Outlines stay relative to the
 * position of their piece. Quality and rubble settings sit on the manager, so tests change them
 * before the step they affect.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics_scene/physics_scene.h"
#include "engine/render/mesh_renderer.h"
#include "terrain_fixture.h"
#include "world/land_collider.h"
#include "world/script_explosion_polygon.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"

using L = LandTypeIds;

namespace {

// Signed areas of the drawn triangles: negative for every one when the mesh faces -z.
void expectFacesViewer(const scriptLand& land) {
    const auto* r = land.gameObject().getComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    const engine::Mesh& m = *r->mesh();
    ASSERT_FALSE(m.indices.empty());
    double total = 0.0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const engine::Vec2 a = m.vertices[m.indices[t]].xy(), b = m.vertices[m.indices[t + 1]].xy(),
                           c = m.vertices[m.indices[t + 2]].xy();
        // Half the cross product is the triangle's signed area, negative when its corners run
        // clockwise with y up.
        const double s = 0.5 * cross(b - a, c - a);
        EXPECT_LE(s, 1e-3);
        total += s;
    }
    // No triangle may count the other way, so a total equal to the outline's area means the mesh
    // neither leaves gaps nor covers ground twice.
    EXPECT_NEAR(-total, std::fabs(engine::signedArea(land.m_polygons[0])), 1.0);
}

// Corners are 22.5 degrees apart, clockwise from the top, with fractions cut off: 1000 * sin(22.5)
// = 382.7 gives 382 and 1000 * cos(22.5) = 923.9 gives 923.
TEST(ExplosionPolygon, IsTheSixteenGonOfRadius1000StartingAtTheTop) {
    const LandPolygon expected = {{0, 1000},  {382, 923},   {707, 707},   {923, 382},
                                  {1000, 0},  {923, -382},  {707, -707},  {382, -923},
                                  {0, -1000}, {-382, -923}, {-707, -707}, {-923, -382},
                                  {-1000, 0}, {-923, 382},  {-707, 707},  {-382, 923}};
    ASSERT_EQ(scriptExplosionPolygon::sm_explosionPolygons().size(), 1u);
    EXPECT_EQ(scriptExplosionPolygon::sm_explosionPolygons()[0], expected);
}

TEST(TerrainConversion, VectorsAndOffsetsTruncateTowardZero) {
    // The offset is added before the fraction is dropped: 1.9 + 10 = 11.9 gives 11, and -0.5 + 10
    // = 9.5 gives 9. The untouched -1.9 gives -1, where rounding down would give -2.
    const LandPolygonList p =
        scriptPolygonManager::ROVOD_ConvertVector2ToPolygons({{1.9f, -1.9f}, {-0.5f, 0.5f}}, 10.0f, 0.0f);
    EXPECT_EQ(p[0], (LandPolygon{{11, -1}, {9, 0}}));
    // The outline is scaled first, then moved, then truncated: 382 * 0.1 + 5.5 = 43.7 gives 43,
    // and 923 * 0.1 - 5.5 = 86.8 gives 86.
    const LandPolygonList o = scriptLand::offsetPolygon({{{1000, -1000}, {382, 923}}}, 5.5f, -5.5f, 0.1f);
    EXPECT_EQ(o[0], (LandPolygon{{105, -105}, {43, 86}}));
    // Numbers no outline can hold are pinned, not undefined.
    const LandPolygonList huge =
        scriptPolygonManager::ROVOD_ConvertVector2ToPolygons({{1e30f, -1e30f}, {NAN, 0}}, 0.0f, 0.0f);
    EXPECT_GT(huge[0][0].x, 2000000000);
    EXPECT_LT(huge[0][0].y, -2000000000);
    // A coordinate that is not a number becomes 0.
    EXPECT_EQ(huge[0][1].x, 0);
}

TEST_F(TerrainTest, EitherWindingGivesTheSameMeshFacingTheViewer) {
    // The corner at (200, 100) makes the outline concave, so a plain fan of triangles from the
    // first corner would not be a general answer.
    LandPolygon outline = {{0, 0}, {400, 0}, {400, 300}, {200, 100}, {0, 300}};
    scriptLand& ccw = piece(outline, L::TYPE_GRASS, {1000, 2000, 0});
    manager.ROVOD_ConvertPolygonTo3DTriangleMesh(outline, 1000, 2000, 0, L::TYPE_GRASS);
    // Five corners give 5 - 2 = 3 triangles, so 9 indices.
    EXPECT_EQ(manager.ROVOD_GetIndices().size(), 9u);
    std::reverse(outline.begin(), outline.end());
    scriptLand& cw = piece(outline, L::TYPE_GRASS, {1000, 2000, 0});
    manager.ROVOD_ConvertPolygonTo3DTriangleMesh(outline, 1000, 2000, 0, L::TYPE_GRASS);
    expectFacesViewer(ccw);
    expectFacesViewer(cw);
    // Texture coordinates follow world position.
    ASSERT_EQ(manager.ROVOD_GetTexCoords2D().size(), 5u);
    // The manager's buffers hold the latest conversion, that of the reversed outline. It starts at
    // (0, 300), which is (1000, 2300) in the world.
    EXPECT_FLOAT_EQ(manager.ROVOD_GetTexCoords2D()[0].x, 0.002f * 1000.0f);
    EXPECT_FLOAT_EQ(manager.ROVOD_GetTexCoords2D()[0].y, 0.002f * 2300.0f);
    // The rectangle is in the piece's own coordinates, so the position (1000, 2000) does not
    // appear in it.
    EXPECT_EQ(ccw.m_aabb, (scriptLand::Rect{0, 0, 400, 300}));
    EXPECT_EQ(ccw.m_type, L::TYPE_GRASS);
}

TEST_F(TerrainTest, EachTypeGetsItsLayerColliderAndDepth) {
    engine::PhysicsWorld& world = engine::PhysicsScene::of(engine).world();
    std::vector<engine::OverlapHit> hits;
    engine::QueryFilter withTriggers;
    // Water's collider is a trigger, so the query has to include triggers to find it.
    withTriggers.includeTriggers = true;
    for (int type = 0; type < L::TYPES_MAX; ++type) {
        // Pieces are 300 wide and stand 1000 apart, so a circle of radius 5 in the middle of one
        // cannot reach its neighbour.
        const float x = 1000.0f * static_cast<float>(type);
        scriptLand& land = piece(box(0, 0, 300, 300), type, {x, 0, 4});
        const int layer = type == L::TYPE_BORDER_STONE ? 10 : 8;
        EXPECT_EQ(land.gameObject().layer(), layer) << type;
        auto* collider = land.gameObject().getComponent<LandCollider>();
        const engine::Vec3 p = land.transform().position();
        // Water is put at its own fixed depth and ignores the z it was created with; the other
        // types keep the 4.
        EXPECT_FLOAT_EQ(p.z, type == L::TYPE_WATER ? -111.0f : 4.0f) << type;
        // The inside of the piece counts for overlap queries, not only its outline.
        world.overlapCircle({x + 150, 150}, 5, hits, withTriggers);
        // The background mask is only drawn: it has no collider, so the overlap query must come
        // back empty.
        if (type == L::TYPE_BACKGROUND_MASK) {
            EXPECT_EQ(collider, nullptr);
            EXPECT_TRUE(hits.empty());
            continue;
        }
        ASSERT_NE(collider, nullptr) << type;
        EXPECT_EQ(collider->layer(), layer);
        EXPECT_EQ(collider->isTrigger(), type == L::TYPE_WATER) << type;
        EXPECT_EQ(hits.size(), 1u) << type;
        EXPECT_FLOAT_EQ(collider->material().bounciness, manager.m_physicMaterials[type].bounciness);
    }
}

TEST_F(TerrainTest, DrawOrderAndMaterialTiers) {
    // The expected orders fit 100 + 100 * depth for grass and stone, 3500 + 100 * depth for water
    // and 1 + depth for the mask, each truncated toward zero. Stone at -1.257 gives 100 - 125.7 =
    // -25.7, so -25; the mask at -2.5 gives -1.5, so -1.
    struct Case {
        int type;
        float depth;
        int order;
    } cases[] = {{L::TYPE_GRASS, 5.0f, 600},         {L::TYPE_STONE, -1.257f, -25},
                 {L::TYPE_WATER, 5.0f, 4000},        {L::TYPE_WATER, 0.019f, 3501},
                 {L::TYPE_BACKGROUND_MASK, 5.9f, 6}, {L::TYPE_BACKGROUND_MASK, -2.5f, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(scriptLand::DrawOrderFor(c.type, c.depth), c.order) << c.type << " " << c.depth;

    scriptLand& land = piece(box(0, 0, 100, 100), L::TYPE_SAND);
    land.m_depth = 2.5f;
    // The depth was changed after the piece was made, so UpdateDepth has to carry it over to the
    // material: 100 + 100 * 2.5 = 350.
    land.UpdateDepth();
    const auto& material = land.gameObject().getComponent<engine::MeshRenderer>()->materials()[0];
    EXPECT_EQ(material.drawOrder, 350);
    EXPECT_EQ(material.texture, manager.m_materials[L::TYPE_SAND].texture);
    // Level 1 picks the low tier, and levels 2 and 7 both pick the lowest, so a number above 2
    // still finds a material. The level is set before the piece is made because the material is
    // chosen at that point.
    for (int level : {1, 2, 7}) {
        manager.m_materialQualityLevel = level;
        scriptLand& other = piece(box(0, 0, 100, 100), L::TYPE_SAND);
        const auto& tier = level == 1 ? manager.m_materialsLowQuality : manager.m_materialsLowestQuality;
        EXPECT_EQ(other.gameObject().getComponent<engine::MeshRenderer>()->materials()[0].texture,
                  tier[L::TYPE_SAND].texture);
    }
}

TEST_F(TerrainTest, ExplosionsThatCannotCutAreNotRegistered) {
    scriptLand& stone = piece(box(0, 0, 200, 200), L::TYPE_STONE, {500, 0, 0});
    scriptLand& border = piece(box(0, 0, 200, 200), L::TYPE_BORDER_STONE, {500, 0, 0});
    EXPECT_FALSE(border.ROVOD_HandleExplosion(600, 100, 100));   // indestructible
    EXPECT_FALSE(stone.ROVOD_HandleExplosion(600, 100, 0.02f));  // 0.01 after the multiplier
    // The reach is tested with the multiplied radius (50 for stone) against the rectangle.
    EXPECT_FALSE(stone.ROVOD_HandleExplosion(500 + 251, 100, 100));
    // The stone spans x 500 to 700. A blast at 750 with the reduced radius 50 reaches exactly 700,
    // and touching counts; at 751 it ends at 701 and is turned away.
    EXPECT_TRUE(stone.ROVOD_HandleExplosion(500 + 250, 100, 100));
    EXPECT_FLOAT_EQ(stone.m_explosionRadius, 50.0f);
    // The blast is kept in the piece's own coordinates: 750 - 500 = 250.
    EXPECT_EQ(stone.m_explosionPosition, (engine::Vec2{250, 100}));
    engine.runFrames(1);
    // Running the frame consumes the registered explosion, whether or not it removed anything.
    EXPECT_FALSE(stone.m_explosion);
    EXPECT_DOUBLE_EQ(area(stone), 40000.0);  // the circle only touched the rectangle's edge
    EXPECT_DOUBLE_EQ(area(border), 40000.0);
}

TEST_F(TerrainTest, ABiteAtTheEdgeAndOneWhollyInside) {
    manager.m_rubbleMultiplier = 1.0f;
    scriptLand& land = piece(box(0, 0, 1000, 500), L::TYPE_GRASS, {100, 100, 0});
    // The centre lies on the top edge, so about half the circle overlaps the land.
    ASSERT_TRUE(land.ROVOD_HandleExplosion(100 + 500, 100 + 500, 100));
    engine.runFrames(1);
    const double bitten = area(land);
    EXPECT_LT(bitten, 500000.0 - 13000.0);  // about half a 16-gon of radius 100
    EXPECT_GT(bitten, 500000.0 - 17000.0);
    expectFacesViewer(land);
    const size_t rubble = count("Rubble");
    // A 16-gon of radius 100 covers about 30600 square units. Half of it, 15300 / 2000 = 7.65,
    // gives 7 pieces.
    EXPECT_EQ(rubble, 7u);  // int(removed area / 2000)

    // Wholly inside: no hole is made, but rubble flies for the circle's area.
    const LandPolygon before = land.m_polygons[0];
    // An outline has no way to hold a hole, so a blast that touches no edge leaves the land as it
    // was.
    ASSERT_TRUE(land.ROVOD_HandleExplosion(100 + 300, 100 + 250, 100));
    engine.runFrames(1);
    EXPECT_DOUBLE_EQ(area(land), bitten);
    // The whole circle counts this time: 30600 / 2000 = 15.3 gives 15 new pieces. Rubble from the
    // first blast is still in the scene, so it is subtracted.
    EXPECT_EQ(count("Rubble") - rubble, 15u);
    EXPECT_EQ(lands().size(), 1u);
}

TEST_F(TerrainTest, NoRubbleWhenTheQualityLeavesItOut) {
    scriptLand& land = piece(box(0, 0, 1000, 500));
    // The fixture's manager is left as created, so the cut happens but throws no rubble.
    ASSERT_TRUE(land.ROVOD_HandleExplosion(500, 500, 100));
    engine.runFrames(1);
    EXPECT_LT(area(land), 500000.0);
    EXPECT_EQ(count("Rubble"), 0u);
}

TEST_F(TerrainTest, AWholePieceInsideTheCircleIsDestroyed) {
    manager.m_rubbleMultiplier = 0.5f;
    scriptLand& land = piece(box(0, 0, 100, 100), L::TYPE_SAND, {300, 300, 0});
    // The corners are about 71 units from the centre, well within the blast.
    ASSERT_TRUE(land.ROVOD_HandleExplosion(350, 350, 200));
    engine.runFrames(1);
    EXPECT_TRUE(lands().empty());
    // Unlike lands(), count() also sees pieces that are merely marked as cut away, so zero here
    // proves the object itself is gone after the frame.
    EXPECT_EQ(count("Land"), 0u);
    EXPECT_EQ(count("Rubble"), 2u);  // 0.5 x 10000 / 2000
}

TEST_F(TerrainTest, ACutThroughANeckSplitsThePiece) {
    // Two 400 x 400 blocks joined by a 40 wide neck.
    const LandPolygon dumbbell = {{0, 0},      {400, 0},   {400, 180}, {600, 180}, {600, 0},   {1000, 0},
                                  {1000, 400}, {600, 400}, {600, 220}, {400, 220}, {400, 400}, {0, 400}};
    scriptLand& land = piece(dumbbell, L::TYPE_COTTON, {50, 60, 3});
    // Set on the piece after creation, so the new half can only have this depth if the split
    // copies it.
    land.m_depth = 1.5f;
    ASSERT_TRUE(land.ROVOD_HandleExplosion(50 + 500, 60 + 200, 120));
    engine.runFrames(1);
    const std::vector<scriptLand*> now = lands();
    ASSERT_EQ(now.size(), 2u);
    for (const scriptLand* l : now) {
        EXPECT_EQ(l->m_type, L::TYPE_COTTON);
        EXPECT_FLOAT_EQ(l->m_depth, 1.5f);
        // Both halves keep the position of the piece they came from, and their outlines stay in
        // its coordinates. Moving a half to its own centre would shift it in the world.
        EXPECT_EQ(l->transform().position(), (engine::Vec3{50, 60, 3}));
        // Each block measures 400 x 400 = 160000, and the blast takes only a little from the side
        // facing the neck.
        EXPECT_NEAR(area(*l), 160000.0, 2000.0);
        expectFacesViewer(*l);
    }
    EXPECT_EQ(now[0], &land);  // the first outline stays with the cut piece
}

TEST_F(TerrainTest, RemnantsBelow1000SquareUnitsAreRemoved) {
    // A thin strip that a cut leaves two slivers of: one of 20 x 40, one large.
    scriptLand& strip = piece(box(0, 0, 1000, 40));
    // The blast spans roughly x 20 to 220. That leaves a little over 20 x 40 = 800 on the left,
    // which is under the limit, and about 780 x 40 = 31200 on the right.
    ASSERT_TRUE(strip.ROVOD_HandleExplosion(120, 20, 100));
    engine.runFrames(1);
    const std::vector<scriptLand*> now = lands();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_GT(area(*now[0]), 20000.0);
    // When the first outline is the small one, the cut piece itself goes.
    scriptLand& small = piece(box(0, 0, 30, 30), L::TYPE_GRASS, {5000, 0, 0});
    // The cut destroys the object, so a plain reference to it must not be used afterwards; the Ref
    // reads as null instead.
    const engine::Ref<scriptLand> smallRef(&small);
    // The centre is 95 to the right of the piece, so a radius of 100 bites only 5 deep. About 25 x
    // 30 = 750 square units remain, too few to keep.
    ASSERT_TRUE(small.ROVOD_HandleExplosion(5000 + 30 + 95, 15, 100));
    engine.runFrames(1);
    EXPECT_EQ(smallRef.get(), nullptr);
}

// Explosions of one frame reach the terrain as if each had come in a frame of its own,
// including the pieces an earlier cut of the frame split off.
TEST_F(TerrainTest, CutsOfOneFrameEqualCutsOneFrameApart) {
    const LandPolygon dumbbell = {{0, 0},      {400, 0},   {400, 180}, {600, 180}, {600, 0},   {1000, 0},
                                  {1000, 400}, {600, 400}, {600, 220}, {400, 220}, {400, 400}, {0, 400}};
    struct Blast {
        float x, y, r;
    };
    // The first cuts the neck; the second bites the right-hand half only; the third bites
    // the left half, the fourth the right half again.
    const Blast blasts[] = {{500, 200, 120}, {900, 380, 90}, {20, 20, 70}, {700, 60, 80}};

    // Plays the same blasts in the same order in a fresh engine and returns the final outlines.
    // Only the frames run between the blasts differ between the two calls.
    const auto run = [&](bool oneFrame) {
        engine::Engine e;
        scriptPolygonManager& m = createPolygonManager(e, 0, 0.0f);
        m.ROVOD_CreateLandPiece(dumbbell, 100, 100, 0, L::TYPE_GRASS);
        for (const Blast& b : blasts) {
            // Looked up again for each blast, because with a frame in between the neck cut has
            // already added a second piece that later blasts must reach.
            std::vector<engine::GameObject*> objects;
            e.findObjectsWithTag("Land", objects);
            for (engine::GameObject* o : objects)
                if (auto* l = o->getComponent<scriptLand>(); l && !l->IsCutAway())
                    l->ROVOD_HandleExplosion(100 + b.x, 100 + b.y, b.r);
            if (!oneFrame)
                e.runFrames(1);
        }
        // In the one-frame run this is where the registered cuts take effect.
        e.runFrames(1);
        std::vector<LandPolygon> out;
        std::vector<engine::GameObject*> objects;
        e.findObjectsWithTag("Land", objects);
        for (engine::GameObject* o : objects)
            out.push_back(o->getComponent<scriptLand>()->m_polygons[0]);
        // The two runs may list the halves in a different order. Sorting by area pairs them up,
        // since the blasts leave the halves with different areas.
        std::sort(out.begin(), out.end(), [](const LandPolygon& a, const LandPolygon& b) {
            return std::fabs(engine::signedArea(a)) < std::fabs(engine::signedArea(b));
        });
        return out;
    };
    const std::vector<LandPolygon> together = run(true);
    const std::vector<LandPolygon> apart = run(false);
    // Checked before the outlines are indexed further down.
    ASSERT_EQ(together.size(), 2u);
    EXPECT_EQ(together, apart);
    // Every blast left its mark: both halves lost more than the neck cut alone takes.
    EXPECT_LT(std::fabs(engine::signedArea(together[0])) + std::fabs(engine::signedArea(together[1])),
              320000.0 - 2 * 9000.0);
}

// Per texture cell of the drawn mesh: the area covered and its area-weighted mean texture
// coordinate (so a cell drawn with the wrong part of the texture shows too).
struct CellLook {
    // drawnCells adds up area times texture coordinate in u and v and does not divide by the area,
    // so these sums grow with the size of the cell.
    double area = 0.0, u = 0.0, v = 0.0;
};
std::map<std::pair<int, int>, CellLook> drawnCells(const scriptLand& land) {
    const engine::Mesh& m = *land.gameObject().getComponent<engine::MeshRenderer>()->mesh();
    const engine::Vec3 at = land.transform().position();
    // Side length of a cell in world units: a scale of 0.002 gives 2 / 0.002 = 1000.
    const float tile = 2.0f / scriptLand::TextureMapUvScale(land.m_type);
    std::map<std::pair<int, int>, CellLook> cells;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const uint32_t i[3] = {m.indices[t], m.indices[t + 1], m.indices[t + 2]};
        const engine::Vec2 a = m.vertices[i[0]].xy(), b = m.vertices[i[1]].xy(), c = m.vertices[i[2]].xy();
        // Triangles facing the viewer have a negative signed area, so the minus makes the covered
        // area positive.
        const double area = -0.5 * cross(b - a, c - a);
        // A triangle is credited to the cell its centre falls in, which is right only while no
        // triangle crosses a cell line.
        const engine::Vec2 centre = (a + b + c) / 3.0f + at.xy();
        // floor and not a plain cast: a centre at -0.5 tiles belongs to cell -1, while truncation
        // would put it in cell 0.
        CellLook& cell = cells[{static_cast<int>(std::floor(centre.x / tile)),
                                static_cast<int>(std::floor(centre.y / tile))}];
        cell.area += area;
        cell.u += area * (m.uvs[i[0]].x + m.uvs[i[1]].x + m.uvs[i[2]].x) / 3.0;
        cell.v += area * (m.uvs[i[0]].y + m.uvs[i[1]].y + m.uvs[i[2]].y) / 3.0;
    }
    return cells;
}

// A piece cut again and again (its mesh made again only where the cuts reached) looks the same
// as a piece made at once from the outline it ended with.
TEST_F(TerrainTest, TheDrawnMeshAfterCutsEqualsOneMadeAfresh) {
    // The position shifts the outline against the cell grid, so local x 870 falls on world 1000
    // and local (-130, 70) falls on the world origin.
    const engine::Vec3 at{130, -70, 0};
    scriptLand& land = piece(box(-1500, -400, 2600, 500), L::TYPE_GRASS, at);
    const size_t cellsAtStart = land.m_meshTiles.cells().size();
    struct Blast {
        float x, y, r;
    };
    // Bites at the rim and on cell lines, one wholly inside, then a trench that splits the
    // strip; each in a frame of its own.
    const Blast blasts[] = {{2600, 0, 120},    {870, 500, 150}, {-130, 70, 100}, {1200, -400, 200},
                            {-600, -400, 300}, {-600, 0, 300},  {-600, 450, 300}};
    for (const Blast& b : blasts) {
        // Each blast is offered to whichever pieces are alive; those out of reach do not register
        // it.
        for (scriptLand* l : lands())
            l->ROVOD_HandleExplosion(at.x + b.x, at.y + b.y, b.r);
        engine.runFrames(1);
        // b refers to the array element itself, so comparing addresses picks out the first blast.
        // It reaches world x 2610 to 2850 and y -190 to 50, which crosses the line at y = 0 and so
        // touches two cells.
        if (&b == &blasts[0]) {  // a bite at the rim leaves most cells as they were
            EXPECT_LE(land.m_meshTiles.cellsMade(), 2);
            EXPECT_GE(cellsAtStart, 9u);
        }
    }
    // Taken before the comparison pieces are made, as these are land in the same engine and a
    // later call would return them too.
    const std::vector<scriptLand*> cut = lands();
    ASSERT_EQ(cut.size(), 2u);
    for (const scriptLand* l : cut) {
        expectFacesViewer(*l);
        // Cells are compared rather than triangles, since the same outline may be divided into
        // different triangles when parts of it were kept from earlier cuts.
        const auto got = drawnCells(*l);
        const auto want = drawnCells(piece(l->m_polygons[0], L::TYPE_GRASS, l->transform().position()));
        ASSERT_EQ(got.size(), want.size());
        for (const auto& [cell, look] : want) {
            // at() throws for a missing key, so the cell's presence is asserted first.
            ASSERT_EQ(got.count(cell), 1u);
            const CellLook& g = got.at(cell);
            // The allowance grows with the area because the sums do: a full cell of 1000 x 1000
            // may differ by 0.1 + 10.
            EXPECT_NEAR(g.area, look.area, 0.1 + look.area * 1e-5) << cell.first << "," << cell.second;
            EXPECT_NEAR(g.u, look.u, 0.1 + look.area * 1e-5) << cell.first << "," << cell.second;
            EXPECT_NEAR(g.v, look.v, 0.1 + look.area * 1e-5) << cell.first << "," << cell.second;
        }
    }
}

TEST_F(TerrainTest, EditorPolygonsBecomeLandAtLevelStart) {
    registerLevelItemTemplates(engine);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine);
    // Three polygons: a 200 x 200 square of stone with depth 2.5, a water triangle, and a grass
    // outline with only two corners, which encloses nothing.
    const LevelLoadResult loaded = scriptLevelString::LoadLevelFromString(
        "aA;1000;500;1;2.5;4;-100;-100;100;-100;100;100;-100;100;"
        "aA;3000;500;6;1;3;0;0;200;0;0;200;"
        "aA;0;0;0;1;2;0;0;10;10;",
        templates);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    // The two-corner outline is not counted as land, but its editor objects are removed with the
    // others, as the next two checks show.
    EXPECT_EQ(scriptPolygonManager::ROVOD_ConvertEditorPolygons(engine), 2);
    EXPECT_EQ(count("Polygon"), 0u);
    EXPECT_EQ(count("PolygonVertex"), 0u);
    const std::vector<scriptLand*> made = lands();
    ASSERT_EQ(made.size(), 2u);
    for (const scriptLand* l : made) {
        if (l->m_type == L::TYPE_STONE) {
            EXPECT_FLOAT_EQ(l->m_depth, 2.5f);
            // The square's offsets are symmetric about its centre, so the land sits exactly where
            // the record puts the polygon.
            EXPECT_EQ(l->transform().position().xy(), (engine::Vec2{1000, 500}));
            EXPECT_DOUBLE_EQ(area(*l), 40000.0);
        } else {
            EXPECT_EQ(l->m_type, L::TYPE_WATER);
            // Water goes to its fixed depth here as well, whatever the level text says.
            EXPECT_FLOAT_EQ(l->transform().position().z, -111.0f);
        }
    }
}

}  // namespace
