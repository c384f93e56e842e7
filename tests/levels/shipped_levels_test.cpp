// The shipped levels, as the game plays them: each string loads, holds exactly the settings
// and contents its row promises, and is playable (ships start clear of rock, every base is a
// landing pad a pilot can reach from every start).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "common/identifiers/base_types.h"
#include "common/identifiers/land_types.h"
#include "common/identifiers/physics_object_types.h"
#include "common/identifiers/spawn_point_types.h"
#include "core/script_level_data.h"
#include "level_geometry.h"
#include "loaded_level.h"
#include "world/script_level_string.h"

namespace {

using L = LandTypeIds;
using P = PhysicsObjectTypeIds;
using namespace level_geometry;

// What one shipped level must contain. Width and height are rounded to the nearest 100 units. The
// two maps go from type to count and are compared whole, so a type that is missing from the row
// fails the test just as a wrong count does.
struct Row {
    int id;
    float gravity;
    int background, music;
    float cameraSize;
    int width, height;
    int playerSpawns, ufoSpawns, bases, repairShops;
    std::map<int, int> land;
    std::map<int, int> objects;
    int decorations;
};

// Built on the first call, so the table is ready when the suite is instantiated during static
// initialisation, whatever the order of other globals. The values are positional and must follow
// the field order of Row: level 7, for example, has gravity 30, background 3, music 1 and camera
// size 1362.201.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {1,
         47,
         1,
         2,
         1736.299f,
         23500,
         15700,
         8,
         0,
         4,
         0,
         {{L::TYPE_STONE, 8},
          {L::TYPE_BORDER_STONE, 44},
          {L::TYPE_SAND, 4},
          {L::TYPE_REFLECTOR, 8},
          {L::TYPE_LAVA, 3}},
         {{P::TYPE_FIREBALL_EMITTER, 8},
          {P::TYPE_MINE, 8},
          {P::TYPE_TURRET_GUN, 8},
          {P::TYPE_TURRET_ROCKET, 16},
          {P::TYPE_UFO, 5}},
         4},
        {2,
         34,
         0,
         3,
         1744.438f,
         11500,
         11600,
         4,
         0,
         4,
         0,
         {{L::TYPE_GRASS, 8}, {L::TYPE_BORDER_STONE, 13}},
         {{P::TYPE_MINE, 22}},
         0},
        {3,
         47,
         1,
         2,
         1943.549f,
         11100,
         12900,
         8,
         0,
         8,
         0,
         {{L::TYPE_STONE, 10}, {L::TYPE_BORDER_STONE, 13}, {L::TYPE_LAVA, 9}},
         {{P::TYPE_FIREBALL_EMITTER, 7}, {P::TYPE_UFO, 3}},
         0},
        {4,
         10,
         2,
         0,
         1805.412f,
         15200,
         15100,
         8,
         0,
         5,
         0,
         {{L::TYPE_BORDER_STONE, 16}, {L::TYPE_COTTON, 9}},
         {{P::TYPE_ROCK_UNBREAKABLE, 27},
          {P::TYPE_STAR, 1},
          {P::TYPE_FIREBALL_EMITTER, 6},
          {P::TYPE_GRAVITY_FIELD, 4}},
         0},
        {5,
         34,
         0,
         3,
         2073.854f,
         13600,
         15000,
         4,
         0,
         4,
         0,
         {{L::TYPE_GRASS, 5}, {L::TYPE_BORDER_STONE, 19}},
         {{P::TYPE_TURRET_GUN, 6}},
         0},
        {6,
         75,
         1,
         2,
         1824.399f,
         17700,
         20000,
         4,
         0,
         5,
         0,
         {{L::TYPE_BORDER_STONE, 32}, {L::TYPE_SAND, 9}, {L::TYPE_REFLECTOR, 10}, {L::TYPE_LAVA, 4}},
         {{P::TYPE_ROCK_UNBREAKABLE, 19}, {P::TYPE_FIREBALL_EMITTER, 7}},
         0},
        {7, 30, 3, 1, 1362.201f, 8800, 14500, 6, 0, 6, 0, {{L::TYPE_RUBBER, 22}}, {{P::TYPE_BALLOON, 57}}, 0},
        {8,
         51,
         0,
         3,
         1875.517f,
         14800,
         18900,
         6,
         2,
         6,
         0,
         {{L::TYPE_GRASS, 14}, {L::TYPE_BORDER_STONE, 22}, {L::TYPE_WATER, 5}, {L::TYPE_COTTON, 4}},
         {{P::TYPE_ROCK_BREAKABLE, 10}, {P::TYPE_UFO, 3}},
         15},
        {9,
         10,
         2,
         0,
         1895.348f,
         19300,
         7600,
         6,
         0,
         6,
         0,
         {{L::TYPE_BORDER_STONE, 79},
          {L::TYPE_REFLECTOR, 14},
          {L::TYPE_LAVA, 4},
          {L::TYPE_BACKGROUND_MASK, 11}},
         {{P::TYPE_EXPLODING_BARREL, 11}},
         0},
        {100,
         30,
         2,
         0,
         1552.307f,
         17700,
         14600,
         10,
         0,
         13,
         1,
         {{L::TYPE_BORDER_STONE, 14}, {L::TYPE_SAND, 6}, {L::TYPE_COTTON, 9}},
         {{P::TYPE_ROCK_BREAKABLE, 2},
          {P::TYPE_ROCK_UNBREAKABLE, 4},
          {P::TYPE_STAR, 1},
          {P::TYPE_GRAVITY_FIELD, 1}},
         0},
    };
    return table;
}

// Failures name the level, not the bytes of its row.
void PrintTo(const Row& row, std::ostream* os) {
    *os << "level " << row.id;
}

// An unknown id gives an empty string, which SetUp reports as a failure.
std::string levelString(int id) {
    const auto shipped = scriptLevelData::GetLevelString(id);
    return shipped ? std::string(*shipped) : std::string();
}

// Each test on each level gets a fresh fixture, so the level is loaded anew and no test sees
// changes made by another.
class ShippedLevel : public ::testing::TestWithParam<Row> {
protected:
    // A failed ASSERT here makes googletest skip the test body, so the tests can count on a level
    // that loaded.
    void SetUp() override {
        text = levelString(GetParam().id);
        ASSERT_FALSE(text.empty()) << "no level string for level " << GetParam().id;
        level = loadLevel(text);
        ASSERT_TRUE(level.ok) << level.error;
    }
    // The pointers refer to elements of level.lands, so they hold only while that vector is left
    // unchanged.
    std::vector<const LevelLand*> solidLand() const {
        std::vector<const LevelLand*> out;
        for (const LevelLand& land : level.lands)
            if (isSolidLand(land.type))
                out.push_back(&land);
        return out;
    }
    std::string text;
    LoadedLevel level;
};

// A type that does not occur has no entry at all, rather than an entry of 0. Callers that compare
// or look up counts depend on this.
std::map<int, int> countTypes(const std::vector<LevelItem>& items) {
    std::map<int, int> out;
    for (const LevelItem& item : items)
        ++out[item.type];
    return out;
}

// Compares the settings, the size and the number of things of each type with the row. It says
// nothing about where things lie; the other tests do that.
TEST_P(ShippedLevel, MatchesItsRowOfTheLevelTable) {
    const Row& row = GetParam();
    // Scrolling has no column in the table because it is expected in both directions on all
    // levels.
    EXPECT_TRUE(level.scrollX);
    EXPECT_TRUE(level.scrollY);
    EXPECT_FLOAT_EQ(level.gravity, row.gravity);
    EXPECT_EQ(level.background, row.background);
    EXPECT_EQ(level.music, row.music);
    EXPECT_FLOAT_EQ(level.cameraSize, row.cameraSize);
    // Rounds to whole hundreds before comparing: a span of 8760 gives 87.6, then 88, then 8800.
    // The span includes item positions as well as land vertices, so moving an outlying item can
    // change it too.
    EXPECT_EQ(std::lround((level.maxX - level.minX) / 100.0f) * 100, row.width);
    EXPECT_EQ(std::lround((level.maxY - level.minY) / 100.0f) * 100, row.height);

    const std::map<int, int> spawns = countTypes(level.spawnPoints);
    // The map is const and at() throws for a missing key, so a level without spawn points of this
    // type needs the count check to yield 0.
    EXPECT_EQ(spawns.count(SpawnPointTypeIds::TYPE_PLAYER) ? spawns.at(SpawnPointTypeIds::TYPE_PLAYER) : 0,
              row.playerSpawns);
    EXPECT_EQ(spawns.count(SpawnPointTypeIds::TYPE_UFO) ? spawns.at(SpawnPointTypeIds::TYPE_UFO) : 0,
              row.ufoSpawns);
    // Zero counts are left out because countTypes never produces them; an entry of 0 would make
    // the maps differ. Level 1 expects just 4 bases, while level 100 expects 13 bases and 1 repair
    // shop.
    std::map<int, int> expectedBases;
    if (row.bases)
        expectedBases[BaseTypeIds::TYPE_BASE] = row.bases;
    if (row.repairShops)
        expectedBases[BaseTypeIds::TYPE_REPAIR_SHOP] = row.repairShops;
    EXPECT_EQ(countTypes(level.bases), expectedBases);

    std::map<int, int> land;
    for (const LevelLand& piece : level.lands)
        ++land[piece.type];
    EXPECT_EQ(land, row.land);
    EXPECT_EQ(countTypes(level.objects), row.objects);
    EXPECT_EQ(static_cast<int>(level.decorations.size()), row.decorations);
}

// Checks both ways: no record form outside the allowed set may appear, and none of the five
// settings records may be missing, since a missing one would leave a setting at its default
// unnoticed.
TEST_P(ShippedLevel, UsesOnlyTheRecordFormsOfShippedLevels) {
    const std::set<std::string> allowed = {"cam", "scr", "gra", "bim", "bgm", "aA",
                                           "a0+", "a1",  "a1+", "a2",  "a3+", "a4"};
    const std::set<std::string> settings = {"cam", "scr", "gra", "bim", "bgm"};
    std::set<std::string> seen;
    const auto words = scriptLevelString::SplitLevelString(text);
    // Every word is either a tag the loader knows or a field; a word of letters that is not
    // a number is a tag.
    for (const std::string_view w : words) {
        float number = 0;
        // Drops the fields so that tags remain. From "cam;0;0;1600;scr;1;1;" only cam and scr are
        // kept. The words b and !b are not numbers but belong to the fields of a record, so they
        // are named here.
        if (w.empty() || w == "b" || w == "!b" || scriptLevelString::ReadFloat(w, number))
            continue;
        seen.insert(std::string(w));
    }
    for (const std::string& tag : seen)
        EXPECT_TRUE(allowed.count(tag)) << "record form " << tag;
    for (const std::string& tag : settings)
        EXPECT_TRUE(seen.count(tag)) << "missing setting record " << tag;
}

TEST_P(ShippedLevel, LandPiecesAreSimplePolygons) {
    for (const LevelLand& land : level.lands) {
        // Stops the test for this level, because fewer than three points make no polygon and the
        // message below reads points[0].
        ASSERT_GE(land.points.size(), 3u);
        EXPECT_FALSE(selfIntersects(land.points))
            << "land type " << land.type << " at " << land.points[0].x << ", " << land.points[0].y;
    }
}

// A ship's collider is 32 units across per size step; the biggest ship (size 1.2) needs 38.4.
constexpr float kShipClearance = 60.0f;

// Covers the spawn points of players and U.F.O.s alike, first against solid land and then against
// dangerous objects.
TEST_P(ShippedLevel, ShipsAppearInTheOpen) {
    for (const LevelItem& spawn : level.spawnPoints) {
        for (const LevelLand* land : solidLand()) {
            EXPECT_FALSE(insideOutline(spawn.position, land->points))
                << "spawn point " << spawn.position.x << ", " << spawn.position.y << " inside land";
            // Being outside the land is not enough: the nearest edge must also be 60 units away,
            // which leaves the biggest ship a margin above the 38.4 it needs.
            EXPECT_GE(distanceToOutline(spawn.position, land->points), kShipClearance)
                << "spawn point " << spawn.position.x << ", " << spawn.position.y;
        }
        // Nothing that kills or blows up on touch waits right where a ship appears.
        for (const LevelItem& o : level.objects) {
            // Other types, such as turrets, balloons and rocks, may stand near a spawn point and
            // are passed over.
            if (o.type != P::TYPE_STAR && o.type != P::TYPE_MINE && o.type != P::TYPE_FIREBALL_EMITTER &&
                o.type != P::TYPE_EXPLODING_BARREL && o.type != P::TYPE_GRAVITY_FIELD)
                continue;
            // The size at which the object appears. Stars, mines and gravity fields are shown at
            // three times their scale, so a mine of scale 100 is 300 across.
            const float shown =
                o.scale * (o.type == P::TYPE_STAR || o.type == P::TYPE_MINE || o.type == P::TYPE_GRAVITY_FIELD
                               ? 3.0f
                               : 1.0f);
            // Measured from centre to centre, so the object's radius is added to the 250 units of
            // free space. The mine of scale 100 must be at least 250 + 150 = 400 units away.
            EXPECT_GE(std::hypot(o.position.x - spawn.position.x, o.position.y - spawn.position.y),
                      250.0f + shown * 0.5f)
                << "spawn point " << spawn.position.x << ", " << spawn.position.y << " next to object type "
                << o.type;
        }
    }
}

// Looks at two zones for each base: points just under the floor, which must lie in ground, and a
// box over the pad, which must be free of land.
TEST_P(ShippedLevel, EveryBaseIsAPadOnLandWithRoomAbove) {
    for (const LevelItem& base : level.bases) {
        // A base of scale s is 5 s wide; its centre stands 8 units above the floor.
        const float half = 2.5f * base.scale;
        const float floorY = base.position.y - 8.0f;
        // Five samples spread over the middle 80 percent of the pad. For scale 40, half is 100 and
        // the offsets are -80, -40, 0, 40 and 80, so the outer 20 units at each end may overhang.
        for (int k = -2; k <= 2; ++k) {
            // Sixteen units under the floor puts the sample within the rock rather than on its
            // edge, where an inside test could go either way.
            const engine::Vec2 below{base.position.x + 0.4f * half * static_cast<float>(k), floorY - 16.0f};
            bool onRock = false;
            // Lava is skipped here because it does not count as ground. The samples are judged one
            // by one, so a pad may rest on several pieces of land.
            for (const LevelLand* land : solidLand())
                if (land->type != L::TYPE_LAVA && insideOutline(below, land->points))
                    onRock = true;
            EXPECT_TRUE(onRock) << "base " << base.position.x << ", " << base.position.y
                                << " has no ground at x " << below.x;
        }
        // Room for a ship to come down on the whole pad.
        const engine::Vec2 min{base.position.x - half, floorY + 12.0f},
            max{base.position.x + half, floorY + 260.0f};
        // The box starts 12 units above the floor so that the ground under the pad does not count
        // as an obstacle, and ends at 260. For scale 40 it is 200 wide and 248 high. Lava does
        // count here, unlike in the ground check.
        for (const LevelLand* land : solidLand())
            EXPECT_FALSE(rectTouchesOutline(min, max, land->points))
                << "base " << base.position.x << ", " << base.position.y << " has land right above it";
    }
}

// Flood-fills from each player start and asks whether the fill arrives above each base. One fill
// serves all bases of that start.
TEST_P(ShippedLevel, EveryStartReachesEveryBase) {
    // Built once per level, as the land is the same for all starts. The cell size matches the one
    // in the geometry tests, where a gap of 120 counts as closed and one of 480 as open, so a
    // narrow passage can fail here.
    const CoarseGrid grid(level, 160.0f);
    for (const LevelItem& spawn : level.spawnPoints) {
        // U.F.O. spawn points are left out; only a player's start has to lead to the bases.
        if (spawn.type != SpawnPointTypeIds::TYPE_PLAYER)
            continue;
        const std::vector<char> seen = grid.reach(spawn.position, 400.0f);
        for (const LevelItem& base : level.bases)
            EXPECT_TRUE(grid.reachedAbove(seen, base.position, 400.0f))
                << "from spawn point " << spawn.position.x << ", " << spawn.position.y << " to base "
                << base.position.x << ", " << base.position.y;
    }
}

// Tests the centre of each object, so a body whose edge overlaps the land still passes. This
// leaves room for objects that sit against a wall, such as turrets.
TEST_P(ShippedLevel, LevelObjectsStartOutsideLand) {
    for (const LevelItem& o : level.objects) {
        if (o.type == P::TYPE_GRAVITY_FIELD)
            continue;  // a field is a reach, not a body
        for (const LevelLand* land : solidLand())
            EXPECT_FALSE(insideOutline(o.position, land->points))
                << "object type " << o.type << " at " << o.position.x << ", " << o.position.y;
    }
}

// Runs all the tests above once per row, so a new row in the table is covered without further
// code.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // Names each case by level id, as in Level7, so that a failure or a
                             // filter points at the level and not at its place in the table.
                             // googletest needs these names to be unique, so two rows must not
                             // share an id.
                             return "Level" + std::to_string(info.param.id);
                         });

}  // namespace
