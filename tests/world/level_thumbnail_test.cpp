// Level thumbnails: the terrain, pads and spawn points land where the level puts them, the
// level-wide settings and the music stay as they were, a broken level still shows what came
// before the fault, every built-in level draws, and the cache draws each level once.
#include "world/level_thumbnail.h"

#include <gtest/gtest.h>

#include "common/identifiers/land_types.h"
#include "core/script_level_data.h"
#include "editor/script_editor_controller.h"
#include "presentation/script_bgm_manager.h"
#include "world/land_looks.h"

namespace {

// A square of stone on the left, one of lava on the right, a base on the stone and a
// player spawn point over the lava; the extent is 0..400 by 0..200.
constexpr const char* kLevel =
    "cam;0;0;800;scr;0;1;gra;33;bim;2;bgm;3;"
    "aA;0;0;1;0;4;0;0;180;0;180;180;0;180;"
    "aA;220;0;9;0;4;0;0;180;0;180;180;0;180;"
    "a2;90;200;0;1;!b;"
    "a1+;400;100;0;";

std::array<int, 3> pixel(const LevelThumbnailImage& image, int x, int y) {
    const uint8_t* p =
        &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}
std::array<int, 3> rgb(engine::Color c) {
    return {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)};
}

TEST(LevelThumbnail, DrawsTheLandByTypeWithPadsAndSpawnPointsInPlace) {
    scriptEditorController::ResetStatics();
    scriptBGMManager::sm_play = 1;
    const LevelThumbnailImage image = DrawLevelThumbnail(kLevel, 84, 44);
    ASSERT_EQ(image.rgba.size(), 84u * 44u * 4u);
    EXPECT_TRUE(image.error.empty()) << image.error;
    EXPECT_EQ(image.polygons, 2);
    // 400 x 200 into 80 x 40 (a margin of 2): 0.2 pixels a unit, y up in the level.
    EXPECT_EQ(pixel(image, 20, 32), rgb(landBaseColor(LandTypeIds::TYPE_STONE)));
    EXPECT_EQ(pixel(image, 62, 32), rgb(landBaseColor(LandTypeIds::TYPE_LAVA)));
    const std::array<int, 3> empty = pixel(image, 42, 10);
    EXPECT_NE(empty, pixel(image, 20, 32));
    EXPECT_NE(empty, pixel(image, 62, 32));
    EXPECT_NE(pixel(image, 20, 2), empty) << "the base pad on top of the stone";
    EXPECT_EQ(pixel(image, 81, 22), (std::array<int, 3>{255, 255, 255})) << "the spawn point";

    EXPECT_TRUE(scriptEditorController::sm_scrollX) << "the level's settings are not taken over";
    EXPECT_FLOAT_EQ(scriptEditorController::sm_gravity, 10.0f);
    EXPECT_EQ(scriptEditorController::sm_backgroundID, 0);
    EXPECT_EQ(scriptBGMManager::sm_play, 1) << "no level music starts";
    scriptBGMManager::sm_play = scriptBGMManager::BGM_NONE;
}

TEST(LevelThumbnail, ABrokenLevelShowsWhatCameBeforeTheFaultAndAnEmptyOneNothing) {
    const std::string broken = std::string("aA;0;0;1;0;4;0;0;180;0;180;180;0;180;") + "aA;220;0;9;zero;";
    const LevelThumbnailImage image = DrawLevelThumbnail(broken, 40, 40);
    EXPECT_FALSE(image.error.empty());
    EXPECT_EQ(image.polygons, 1);
    EXPECT_EQ(pixel(image, 20, 20), rgb(landBaseColor(LandTypeIds::TYPE_STONE)));

    const LevelThumbnailImage none = DrawLevelThumbnail("", 16, 8);
    EXPECT_EQ(none.polygons, 0);
    EXPECT_EQ(pixel(none, 0, 0), pixel(none, 15, 7));
}

TEST(LevelThumbnail, EveryBuiltInLevelDraws) {
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 100}) {
        const auto level = scriptLevelData::GetLevelString(id);
        ASSERT_TRUE(level) << id;
        const LevelThumbnailImage image = DrawLevelThumbnail(*level, 96, 60);
        EXPECT_TRUE(image.error.empty()) << id << ": " << image.error;
        EXPECT_GT(image.polygons, 0) << id;
    }
}

TEST(LevelThumbnail, TheCacheDrawsEachLevelOnce) {
    LevelThumbnailCache cache(32, 20);
    const auto first = cache.Get(kLevel);
    EXPECT_EQ(cache.Get(kLevel), first);
    EXPECT_EQ(cache.drawn(), 1);
    const auto other = cache.Get("aA;0;0;6;0;3;0;0;10;0;0;10;");
    EXPECT_NE(other, first);
    EXPECT_EQ(cache.drawn(), 2);
}

}  // namespace
