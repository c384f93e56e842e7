// The land pieces one device sends another: what it holds, that it rebuilds the same terrain,
// and that anything but a well-formed snapshot is refused.
#include "world/terrain_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "terrain_fixture.h"
#include "world/terrain_hash.h"

namespace {

using L = LandTypeIds;

class TerrainSnapshotTest : public TerrainTest {
protected:
    // Cuttable grass and stone, and border stone and water that no explosion changes.
    static void build(scriptPolygonManager& m) {
        m.ROVOD_CreateLandPiece(box(0, 0, 400, 300), 100, 50, 0, L::TYPE_GRASS);
        m.ROVOD_CreateLandPiece(box(-50, -20, 90, 600), -800, 0, 0, L::TYPE_STONE);
        m.ROVOD_CreateLandPiece(box(0, 0, 2000, 100), -1000, -400, 0, L::TYPE_BORDER_STONE);
        m.ROVOD_CreateLandPiece(box(0, 0, 300, 80), 500, -300, 0, L::TYPE_WATER);
    }
};

TEST_F(TerrainSnapshotTest, HoldsTheCuttablePiecesAndRebuildsTheSameTerrainElsewhere) {
    build(manager);
    piece(box(0, 0, 250, 250), L::TYPE_SAND, {2000, 0, 0}).m_depth = 3.5f;
    std::vector<TerrainPieceData> taken = TerrainSnapshot::Collect(engine);
    ASSERT_EQ(taken.size(), 3u);  // grass, stone and sand
    for (const TerrainPieceData& p : taken)
        EXPECT_GT(scriptLand::ExplosionRadiusMultiplier(p.type), 0.0f);

    std::vector<uint8_t> bytes;
    TerrainSnapshot::Encode(taken, bytes);
    std::vector<TerrainPieceData> read;
    std::string why;
    ASSERT_TRUE(TerrainSnapshot::Decode(bytes, read, why)) << why;
    EXPECT_EQ(read, taken);

    // Another device whose cuttable ground went another way.
    engine::Engine other;
    scriptPolygonManager& m = createPolygonManager(other, 0, 0.0f);
    build(m);
    m.ROVOD_CreateLandPiece(box(0, 0, 30, 900), 3000, 0, 0, L::TYPE_GRASS);
    std::vector<engine::GameObject*> lands;
    other.findObjectsWithTag("Land", lands);
    lands.front()->getComponent<scriptLand>()->ROVOD_HandleExplosion(300, 200, 90);
    other.runFrames(1);
    ASSERT_NE(TerrainHash(other), TerrainHash(engine));

    std::vector<TerrainSnapshot::ChangedArea> changed;
    ASSERT_TRUE(TerrainSnapshot::Replace(other, read, &changed));
    EXPECT_EQ(TerrainHash(other), TerrainHash(engine));
    EXPECT_EQ(changed.size(), 3u + 3u);  // the three cuttable pieces it had, the three it took
    other.runFrames(1);
    EXPECT_EQ(TerrainHash(other), TerrainHash(engine));
}

TEST_F(TerrainSnapshotTest, RefusesWhatIsNotAWellFormedSnapshot) {
    build(manager);
    std::vector<uint8_t> good;
    TerrainSnapshot::Encode(TerrainSnapshot::Collect(engine), good);
    const auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b.at(at) = value;
        return b;
    };
    std::vector<uint8_t> nanDepth = good;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&nanDepth[3], &nan, sizeof nan);  // version, count, type, then the depth
    std::vector<uint8_t> trailing = good;
    trailing.push_back(0);
    const std::vector<uint8_t> hugeCount = {1, 0xFF, 0xFF, 0xFF, 0x7F};
    // One piece whose first point jumps far beyond any level.
    std::vector<uint8_t> farPoint = {1, 1, L::TYPE_GRASS};
    farPoint.resize(farPoint.size() + 16, 0);
    for (uint8_t b : {3, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})
        farPoint.push_back(b);
    // A million points announced by a few bytes.
    std::vector<uint8_t> longOutline = {1, 1, L::TYPE_GRASS};
    longOutline.resize(longOutline.size() + 16, 0);
    for (uint8_t b : {0xC0, 0x84, 0x3D, 0, 0, 2, 0, 0, 2})
        longOutline.push_back(b);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"another version", with(0, 2)},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"a type explosions do not cut", with(2, L::TYPE_BORDER_STONE)},
        {"an unknown type", with(2, 200)},
        {"a depth that is not a number", nanDepth},
        {"bytes after the end", trailing},
        {"more pieces than any level", hugeCount},
        {"a point out of range", farPoint},
        {"more points than bytes", longOutline},
    };
    for (const auto& c : cases) {
        std::vector<TerrainPieceData> pieces{TerrainPieceData{}};
        std::string why;
        EXPECT_FALSE(TerrainSnapshot::Decode(c.bytes, pieces, why)) << c.what;
        EXPECT_TRUE(pieces.empty()) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// Found by fuzzing: a piece placed 3e35 away from the level, or at a depth of 1e37, is sound
// data, and building and drawing it must not convert floats that fit no int.
TEST_F(TerrainSnapshotTest, PiecesFarBeyondTheLevelAreBuiltAndDrawnSafely) {
    const std::vector<std::vector<uint8_t>> inputs = {
        {1,   1,   0,   0,   0,   0, 24, 0, 0,   122, 255, 255, 255, 7,
         148, 148, 148, 180, 148, 3, 48, 0, 148, 148, 1,   0,   0,   0},
        {0x1,  0x2,  0x0,  0x0,  0x0,  0x0,  0x0,  0x0,  0x0, 0xc8, 0x42, 0x0,  0x0,  0x48, 0x42, 0x0,
         0x0,  0x0,  0x3f, 0x4,  0x0,  0x0,  0xa0, 0x6,  0x0, 0x0,  0xd8, 0x4,  0x9f, 0x6,  0x0,  0x3,
         0x48, 0x42, 0x0,  0xff, 0xfa, 0x3f, 0x4,  0x0,  0x0, 0xa0, 0x6,  0x0,  0x0,  0x0,  0x0,  0x0,
         0x5,  0x63, 0x27, 0x98, 0x1,  0x0,  0x0,  0xd8, 0x9, 0x8b, 0x1,  0x64, 0x8b, 0x1,  0x63},
    };
    for (const std::vector<uint8_t>& bytes : inputs) {
        std::vector<TerrainPieceData> pieces;
        std::string why;
        ASSERT_TRUE(TerrainSnapshot::Decode(bytes, pieces, why)) << why;
        ASSERT_TRUE(TerrainSnapshot::Replace(engine, pieces));
        engine.runFrames(2);
    }
    // Such depths draw at the far end of the range, in front of or behind everything.
    EXPECT_EQ(scriptLand::DrawOrderFor(L::TYPE_GRASS, 1e37f), scriptLand::DrawOrderFor(L::TYPE_GRASS, 1e6f));
    EXPECT_EQ(scriptLand::DrawOrderFor(L::TYPE_WATER, -1e37f),
              scriptLand::DrawOrderFor(L::TYPE_WATER, -1e6f));
}

}  // namespace
