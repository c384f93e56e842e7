// Whole generated levels: what their strings hold, and that they load into a scene where
// every ship spawns in the open and every base stands on flat ground with room above.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "common/identifiers/land_types.h"
#include "common/identifiers/physics_object_types.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/physics_scene.h"
#include "generator/generate_level.h"
#include "generator/script_generator_settings.h"
#include "level_records.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

namespace {

using S = scriptGeneratorSettings;
using P = PhysicsObjectTypeIds;

// Checks with EXPECT, since the ASSERT macros need a function that returns void. A failed level is
// therefore still returned, and the calling test goes on with it.
GeneratedLevel make(const std::string& settings, uint64_t seed) {
    GeneratedLevel level = GenerateLevelFromText(settings, seed);
    EXPECT_TRUE(level.ok) << settings << ": " << level.error;
    return level;
}

// The settings read size; players; theme; gun turrets; rocket turrets; U.F.O.s. All enemy amounts
// are 0 here, and just the theme changes from case to case.
TEST(GeneratedLevel, HeaderOfEachTheme) {
    const struct {
        int theme, gravity, background, music;
    } cases[] = {{S::THEME_ALIEN_WORLD, 40, 0, 3},
                 {S::THEME_DEEP_SPACE, 15, 2, 0},
                 {S::THEME_DARK_CAVE, 60, 1, 2},
                 {S::THEME_TOY_LAND, 40, 3, 1}};
    for (const auto& c : cases) {
        const GeneratedLevel level = make("0;2;" + std::to_string(c.theme) + ";0;0;0", 5);
        // rfind with position 0 can match at the very start alone, so this is a "starts with"
        // check.
        EXPECT_EQ(level.level.rfind("cam;0.000;0.000;1600.000;scr;1;1;gra;", 0), 0u);
        const LevelRecords r = LevelRecords::Read(level.level);
        EXPECT_EQ(r.gravity, c.gravity);
        EXPECT_EQ(r.background, c.background);
        EXPECT_EQ(r.music, c.music);
    }
}

// One base and one player spawn point per player, nothing else besides terrain and enemies:
// in particular no U.F.O. spawn points, so destroyed U.F.O.s stay destroyed.
TEST(GeneratedLevel, OneBaseAndSpawnPointPerPlayer) {
    for (int size = 0; size < S::SIZES; ++size) {
        for (int players : {1, 2, 5, 8}) {
            const std::string settings = std::to_string(size) + ";" + std::to_string(players) + ";1;1;1;1";
            const LevelRecords r = LevelRecords::Read(make(settings, 11).level);
            SCOPED_TRACE(settings);
            // The streamed part is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(r.otherTags.empty()) << r.otherTags.front();
            // These two must stop the test on a mismatch, because the loop below uses one index
            // for both lists.
            ASSERT_EQ(r.bases.size(), static_cast<size_t>(players));
            ASSERT_EQ(r.spawns.size(), static_cast<size_t>(players));
            // Bases and spawn points are paired by their order in the string. A base at (700, 100)
            // needs its building at (845, 130) and its spawn point, the one with the same index,
            // at (700, 137).
            for (size_t i = 0; i < r.bases.size(); ++i) {
                const LevelRecords::Base& b = r.bases[i];
                EXPECT_EQ(b.type, 0);
                EXPECT_EQ(b.scale, 50);
                EXPECT_EQ(b.buildingX, b.x + 145);
                EXPECT_EQ(b.buildingY, b.y + 30);
                EXPECT_EQ(r.spawns[i].x, b.x);
                EXPECT_EQ(r.spawns[i].y, b.y + 37);
                // Comparing with the earlier bases alone covers each pair once.
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(r.bases[j].x == b.x && r.bases[j].y == b.y) << "two bases on one place";
            }
        }
    }
}

// The turret limits hold for guns and rockets separately, not for their sum: with "some" of
// everything, a level may have 3 to 5 of each.
TEST(GeneratedLevel, EnemyCountsFollowTheirAmounts) {
    const struct {
        int amount;
        int turretsMin, turretsMax, ufosMin, ufosMax;
    } cases[] = {{S::AMOUNT_NONE, 0, 0, 0, 0},
                 {S::AMOUNT_A_FEW, 1, 2, 2, 4},
                 {S::AMOUNT_SOME, 3, 5, 6, 10},
                 {S::AMOUNT_A_LOT, 6, 8, 12, 16}};
    for (const auto& c : cases) {
        for (uint64_t seed = 0; seed < 6; ++seed) {
            const std::string a = std::to_string(c.amount);
            // Each kind alone and all together.
            for (const std::string& settings : {"2;2;0;" + a + ";0;0", "2;2;0;0;" + a + ";0",
                                                "2;2;0;0;0;" + a, "2;4;0;" + a + ";" + a + ";" + a}) {
                SCOPED_TRACE(settings + " seed " + std::to_string(seed));
                const GeneratedLevel level = make(settings, seed);
                const LevelRecords r = LevelRecords::Read(level.level);
                const std::string choices = settings.substr(4);
                // The positions work because every choice here is a single digit: in "2;2;0;1;0;0"
                // the fields stand at the even indices, with guns at 6, rockets at 8 and U.F.O.s
                // at 10. A player count of two digits would shift them.
                const bool guns = settings[6] != '0', rockets = settings[8] != '0',
                           ufos = settings[10] != '0';
                const size_t g = r.countObjects(P::TYPE_TURRET_GUN),
                             k = r.countObjects(P::TYPE_TURRET_ROCKET), u = r.countObjects(P::TYPE_UFO);
                // Equal sums prove that the level has no object of a fourth type.
                EXPECT_EQ(r.objects.size(), g + k + u);
                // A kind that was not asked for gets the range 0 to 0, so a turret of the wrong
                // kind fails here even if the total looks right.
                EXPECT_TRUE(g >= (guns ? c.turretsMin : 0u) && g <= (guns ? c.turretsMax : 0u)) << g;
                EXPECT_TRUE(k >= (rockets ? c.turretsMin : 0u) && k <= (rockets ? c.turretsMax : 0u)) << k;
                EXPECT_TRUE(u >= (ufos ? c.ufosMin : 0u) && u <= (ufos ? c.ufosMax : 0u)) << u;
                for (const LevelRecords::Object& o : r.objects) {
                    EXPECT_EQ(o.scale, 30);
                    EXPECT_EQ(o.rotation, 0);
                    EXPECT_EQ(o.bits, P::MISC_BITS_USE_GRAVITY);
                }
            }
        }
    }
}

// Plain blocks are merged into runs of at most six; cut corners are triangles of one cell.
TEST(GeneratedLevel, TerrainRunsAndDepths) {
    // Seed 3 is fixed, and its level has to contain both a run of full length and a triangle, as
    // the last two checks demand. A change to how levels are dug can call for another seed.
    const LevelRecords r = LevelRecords::Read(make("2;2;0;0;0;0", 3).level);
    ASSERT_FALSE(r.polygons.empty());
    bool sawLongRun = false, sawTriangle = false;
    // Below any depth from 0 up, so the first polygon passes the comparison whatever its depth.
    float lastDepth = -1.0f;
    for (const LevelRecords::Polygon& p : r.polygons) {
        const size_t n = p.vertices.size() / 2;
        // The vertices are a flat list of x, y pairs. A run of m blocks has 2m + 2 corners: 4 for
        // one block, 14 for the longest run of six. An odd count above 3 would mean a broken
        // outline.
        EXPECT_TRUE(n == 3 || (n >= 4 && n <= 14 && n % 2 == 0)) << n;
        sawLongRun |= n == 14;
        sawTriangle |= n == 3;
        // Polygons sit on a grid with a step of 350.
        EXPECT_EQ(p.x % 350, 0);
        EXPECT_EQ(p.y % 350, 0);
        for (size_t k = 0; k < p.vertices.size(); k += 2) {
            // Half a step is 175, so corners at 176 reach one unit past the cell's edge on either
            // side, and neighbouring rows overlap by 2 instead of leaving a seam.
            EXPECT_TRUE(p.vertices[k + 1] == 176 || p.vertices[k + 1] == -176);
            // Along x a corner lies 176 to one side of some cell's centre, not just the polygon's
            // own, because runs span several cells: 526 passes, as 526 - 176 = 350. The remainder
            // of a negative multiple is 0 too, so corners on the left need no extra case.
            EXPECT_EQ((p.vertices[k] + 176) % 350 == 0 || (p.vertices[k] - 176) % 350 == 0, true);
        }
        // Each polygon a step deeper than the one before, except where a row starts over.
        if (p.depth != 0.0f) {
            // A depth of 0 starts a row and skips this check, but it is still stored in lastDepth,
            // so the next polygon has to be above 0 again.
            EXPECT_GT(p.depth, lastDepth);
        }
        EXPECT_LE(p.depth, 10.02f);
        lastDepth = p.depth;
    }
    EXPECT_TRUE(sawLongRun);
    EXPECT_TRUE(sawTriangle);
}

// The attempts are capped: settings that cannot be met end in an error, never a hang.
TEST(GeneratedLevel, ReachingTheAttemptCapIsAnError) {
    // A small cave for eight players and a lot of every enemy fails most single attempts.
    const GeneratorChoices crowded{S::SIZE_SMALL, 8, S::THEME_ALIEN_WORLD, 3, 3, 3};
    int failed = 0;
    for (uint64_t seed = 0; seed < 20; ++seed) {
        // The third argument caps the attempts. With 1, a seed whose first try fails gives an
        // error at once, and the level text has to be empty.
        const GeneratedLevel once = GenerateLevelFromChoices(crowded, seed, 1);
        if (!once.ok) {
            ++failed;
            EXPECT_TRUE(once.level.empty());
            EXPECT_NE(once.error.find("after 1 attempts"), std::string::npos) << once.error;
        }
        // The same seed with the default cap must succeed, which shows that the failures above
        // come from the cap and not from impossible settings.
        EXPECT_TRUE(GenerateLevelFromChoices(crowded, seed).ok) << seed;
    }
    // At least one of the twenty seeds must fail, or the checks on the error would not have run at
    // all.
    EXPECT_GT(failed, 0);
    // A cap of 0 leaves no attempt to make, which is an error as well.
    EXPECT_FALSE(GenerateLevelFromChoices(crowded, 1, 0).ok);
}

// The first two calls pass no seed and must differ even when made back to back. The last line is
// the counterpart: equal settings and an equal seed give equal text.
TEST(GeneratedLevel, ClockSeededLevelsDiffer) {
    const GeneratedLevel a = GenerateLevelFromText("0;2;0;0;0;0");
    const GeneratedLevel b = GenerateLevelFromText("0;2;0;0;0;0");
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_NE(a.level, b.level);
    EXPECT_EQ(make("1;3;2;1;1;1", 99).level, make("1;3;2;1;1;1", 99).level);
}

// Generation shares nothing: levels made side by side on worker threads are the levels the
// same seeds give one after another.
TEST(GeneratedLevel, WorkerThreadsGiveTheSameLevelsAsOneThread) {
    constexpr int kThreads = 4;
    // Both lists get their full size before any thread starts. Each thread then writes just its
    // own element, so no lock is needed; growing the list meanwhile would move the elements under
    // the other threads.
    std::vector<std::string> alone(kThreads), together(kThreads);
    for (int i = 0; i < kThreads; ++i)
        alone[static_cast<size_t>(i)] = make("2;6;" + std::to_string(i) + ";2;2;2", 100 + i).level;
    std::vector<std::thread> threads;
    // i is captured by value because the loop goes on changing it. The list is captured by
    // reference and outlives the threads, which are joined below.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([i, &together] {
            // The rounds keep the threads overlapping for longer. Each overwrites the one before,
            // so the comparison sees the last result. A failed generation would leave an empty
            // text and show up as a difference.
            for (int round = 0; round < 5; ++round)
                together[static_cast<size_t>(i)] =
                    GenerateLevelFromText("2;6;" + std::to_string(i) + ";2;2;2", 100 + i).level;
        });
    // Joining has to come before the comparison, which would otherwise read strings still being
    // written. Destroying a thread that was not joined would end the program.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(alone, together);
}

// A generated level loaded the way a match loads it: editor polygons become land pieces.
class GeneratedLevelScene {
public:
    // The templates are made in the initializer list, since a reference must be bound there. The
    // level is loaded in the body, when the engine and templates are ready. If loading fails,
    // landPieces stays 0.
    explicit GeneratedLevelScene(const std::string& level) : templates(setUp(engine)) {
        loaded = scriptLevelString::LoadLevelFromString(level, templates);
        if (loaded.ok)
            landPieces = scriptPolygonManager::ROVOD_ConvertEditorPolygons(engine);
    }
    // Static because it runs while the object is still being built, so it can touch only the
    // engine passed in. The statics are reset first: they outlive a scene, and the test below
    // builds many scenes in one process.
    static scriptLevelItemTemplates& setUp(engine::Engine& e) {
        scriptEditorController::ResetStatics();
        createPolygonManager(e, 0, 0.0f);
        registerLevelItemTemplates(e);
        return createLevelItemTemplateSet(e);
    }
    std::vector<engine::GameObject*> tagged(std::string_view tag) const {
        std::vector<engine::GameObject*> out;
        engine.findObjectsWithTag(tag, out);
        return out;
    }
    // Land pieces touching a circle.
    size_t landAt(engine::Vec2 p, float radius) {
        std::vector<engine::OverlapHit> hits;
        engine::QueryFilter filter;
        // Land whose collider is a trigger has to count too.
        filter.includeTriggers = true;
        engine::PhysicsScene& physics = engine::PhysicsScene::of(engine);
        physics.world().overlapCircle(p, radius, hits, filter);
        // Hits on other objects, such as the base standing at the point, are dropped by their tag.
        // The count is of colliders.
        size_t n = 0;
        for (const engine::OverlapHit& hit : hits)
            if (engine::Collider* c = physics.collider(hit.collider))
                n += c->gameObject().tag() == "Land" ? 1 : 0;
        return n;
    }

    // Must stay declared before templates: members are initialized in the order of declaration,
    // and setUp needs a finished engine.
    engine::Engine engine;
    scriptLevelItemTemplates& templates;
    LevelLoadResult loaded;
    int landPieces = 0;
};

TEST(GeneratedLevel, ShipsSpawnInTheOpenAndBasesStandOnFlatGround) {
    for (int theme = 0; theme < S::THEMES; ++theme) {
        for (int size = 0; size < S::SIZES; ++size) {
            const std::string settings = std::to_string(size) + ";8;" + std::to_string(theme) + ";2;2;2";
            SCOPED_TRACE(settings);
            // A new scene for each pair of theme and size, with its own seed: theme 3 with size 2
            // gives 11.
            GeneratedLevelScene scene(make(settings, static_cast<uint64_t>(theme * 3 + size)).level);
            ASSERT_TRUE(scene.loaded.ok) << scene.loaded.error;
            ASSERT_GT(scene.landPieces, 0);
            const std::vector<engine::GameObject*> spawns = scene.tagged("SpawnPoint");
            const std::vector<engine::GameObject*> bases = scene.tagged("Base");
            // One for each of the 8 players in the settings. Stopping here keeps the loops below
            // from passing on empty lists.
            ASSERT_EQ(spawns.size(), 8u);
            ASSERT_EQ(bases.size(), 8u);
            for (engine::GameObject* s : spawns) {
                // The biggest ship's round collider (32 x 1.2) plus a little air.
                const engine::Vec2 p = s->transform().position().xy();
                EXPECT_EQ(scene.landAt(p, 39.0f), 0u) << p.x << "," << p.y;
            }
            for (engine::GameObject* b : bases) {
                const engine::Vec2 p = b->transform().position().xy();
                // Ground all along under the pad and the building, and a ship's room above.
                for (float dx : {-150.0f, -75.0f, 0.0f, 75.0f, 150.0f}) {
                    // Exactly one: no hit would be a gap in the ground, two would be pieces lying
                    // over each other at this spot. Together with the empty probe at 10 above,
                    // this places the surface close to the base's own height.
                    EXPECT_EQ(scene.landAt(p + engine::Vec2{dx, -20}, 1.0f), 1u)
                        << p.x << "," << p.y << " dx " << dx;
                    EXPECT_EQ(scene.landAt(p + engine::Vec2{dx, 10}, 1.0f), 0u)
                        << p.x << "," << p.y << " dx " << dx;
                }
                // A circle of radius 150 centred 170 above the base covers heights from 20 to 320,
                // so its lower edge stays clear of the ground the base stands on.
                EXPECT_EQ(scene.landAt(p + engine::Vec2{0, 170}, 150.0f), 0u) << p.x << "," << p.y;
            }
        }
    }
}

}  // namespace
