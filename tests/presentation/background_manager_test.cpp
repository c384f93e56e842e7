// The backdrops behind the play views: which managers work, what a change of background or
// of the stars setting rebuilds, and that plates and stars keep covering a moving view.
#include <gtest/gtest.h>

#include <vector>

#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "players/script_save_game_manager.h"
#include "presentation/background_setup.h"
#include "presentation/script_background_manager.h"
#include "screens/play_type_selection_state.h"

namespace {

using BM = scriptBackgroundManager;

class Backgrounds : public testing::Test {
protected:
    void SetUp() override {
        scriptSaveGameManager::ResetStatics();
        PlayTypeSelectionState::ResetStatics();
        scriptEditorController::ResetStatics();
        BM::sm_instances.clear();
    }
    void TearDown() override {
        scriptSaveGameManager::ResetStatics();
        PlayTypeSelectionState::ResetStatics();
        scriptEditorController::ResetStatics();
    }

    // Four view slots as the match builds them, with `locals` pilots at this device.
    void build(int locals) {
        PlayTypeSelectionState::sm_localPlayerCount = locals;
        const auto templates = BackgroundTemplates::Make();
        for (int k = 0; k < 4; ++k) {
            engine::GameObject& slot = e.createObject("Player" + std::to_string(k + 1));
            sets.push_back(AddBackgroundSet(e, slot, k, {0, 0, 0.5f, 0.5f}, k < locals, templates));
            engine::GameObject& play = e.createObject("Camera", &slot);
            play.addComponent<engine::Camera>();
            sets.back().manager->m_litCamera = &play;
            playCameras.push_back(&play);
        }
        e.runFrames(2);
    }
    BM& manager(int k) { return *sets[static_cast<size_t>(k)].manager; }
    engine::GameObject& camera(int k) { return *sets[static_cast<size_t>(k)].camera; }
    engine::Camera& playCamera(int k) {
        return *playCameras[static_cast<size_t>(k)]->getComponent<engine::Camera>();
    }

    engine::Engine e;
    std::vector<BackgroundSet> sets;
    std::vector<engine::GameObject*> playCameras;
};

bool sameColor(engine::Color a, engine::Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST_F(Backgrounds, WithThreeLocalPlayersTheFourthManagerIsAZombieAndDrawsNothing) {
    build(3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(manager(k).IsWorking());
        EXPECT_FALSE(manager(k).m_zombie);
        EXPECT_EQ(manager(k).m_plates.size(), static_cast<size_t>(BM::PLATES));
        EXPECT_GT(manager(k).m_stars.size(), 0u);
        // Each background camera sees its own plates only: the views' backdrops overlap in the world.
        const engine::Camera& cam = *camera(k).getComponent<engine::Camera>();
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(cam.drawsLayer(manager(other).m_plates.front()->layer()), other == k);
    }
    EXPECT_TRUE(manager(3).m_zombie);
    EXPECT_FALSE(manager(3).IsWorking());
    EXPECT_TRUE(manager(3).m_plates.empty());
    EXPECT_TRUE(manager(3).m_stars.empty());
    EXPECT_EQ(BM::sm_instances.size(), 3u);
    // Nothing of the zombie's is on the background layer.
    for (engine::GameObject* child : manager(3).gameObject().children())
        EXPECT_TRUE(child->isDestroyed());
}

TEST_F(Backgrounds, AChangeOfTheLevelsBackgroundRebuildsPlatesAndStarsWithTheNewLook) {
    scriptEditorController::sm_backgroundID = 0;
    build(2);
    BM& m = manager(1);
    ASSERT_EQ(m.LookInUse(), 0);
    ASSERT_TRUE(playCamera(1).hasAmbient());
    EXPECT_TRUE(sameColor(playCamera(1).ambient(), background_looks::GetLook(0).ambient));
    const engine::Ref<engine::GameObject> oldPlate = m.m_plates.front();
    const engine::Color oldClear = camera(1).getComponent<engine::Camera>()->backgroundColor();
    const size_t stars = m.m_stars.size();

    scriptEditorController::sm_backgroundID = 2;  // a level of deep space is loaded
    e.runFrames(1);
    EXPECT_EQ(m.m_materialID, 2);
    EXPECT_EQ(m.LookInUse(), background_looks::LOOK_DEEP_SPACE);
    EXPECT_FALSE(oldPlate);
    ASSERT_EQ(m.m_plates.size(), static_cast<size_t>(BM::PLATES));
    for (const auto& plate : m.m_plates)
        EXPECT_EQ(plate->getComponent<engine::MeshRenderer>()->material().texture,
                  m.m_templates->m_plateTextures[background_looks::LOOK_DEEP_SPACE]);
    EXPECT_EQ(m.m_stars.size(), stars);  // the count is kept
    EXPECT_EQ(m.m_stars[1].m_tint, 1);   // the new look has three tints
    EXPECT_NE(camera(1).getComponent<engine::Camera>()->backgroundColor().b, oldClear.b);
    // The play view in front takes the new world's light.
    EXPECT_TRUE(sameColor(playCamera(1).ambient(), background_looks::GetLook(2).ambient));
    EXPECT_FALSE(sameColor(background_looks::GetLook(0).ambient, background_looks::GetLook(2).ambient));

    // Any other index is the menu's look.
    scriptEditorController::sm_backgroundID = 7;
    e.runFrames(1);
    EXPECT_EQ(m.LookInUse(), background_looks::LOOK_MENU);
}

TEST_F(Backgrounds, TheStarsFollowTheSettingAndTheQuality) {
    scriptSaveGameManager::sm_gfxQuality = 1.0f;  // best: every star
    build(4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(manager(k).m_stars.size(), 300u);

    scriptSaveGameManager::sm_backgroundStars = false;
    BM::RecreateStars();  // as the settings screen does
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(manager(k).m_starsCount, 0);
        EXPECT_TRUE(manager(k).m_stars.empty());
    }
    e.runFrames(3);
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(manager(k).m_stars.empty());

    // Switched back on, or a lower quality, without being told: the next frame notices.
    scriptSaveGameManager::sm_backgroundStars = true;
    scriptSaveGameManager::sm_gfxQuality = 0.5f;  // medium: 0.3 of them
    e.runFrames(1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(manager(k).m_stars.size(), 90u);
    scriptSaveGameManager::sm_gfxQuality = 0.0f;  // lowest: none
    e.runFrames(1);
    EXPECT_TRUE(manager(0).m_stars.empty());
    EXPECT_EQ(manager(0).CalculateStarsCount(300), 0);
}

// Every point of the view lies on some plate.
bool platesCover(const BM& m, const engine::Camera& camera) {
    const engine::Bounds view = camera.view().visibleBounds();
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const float x = engine::lerp(view.min.x, view.max.x, static_cast<float>(i) / 8.0f);
            const float y = engine::lerp(view.min.y, view.max.y, static_cast<float>(j) / 8.0f);
            bool covered = false;
            for (const auto& plate : m.m_plates) {
                const engine::Vec3 p = plate->transform().position();
                covered = covered || (std::abs(x - p.x) <= BM::PLATE_SIZE * 0.5f + 0.01f &&
                                      std::abs(y - p.y) <= BM::PLATE_SIZE * 0.5f + 0.01f);
            }
            if (!covered)
                return false;
        }
    return true;
}

TEST_F(Backgrounds, PlatesAndStarsKeepCoveringAFlyingCameraAndAJumpLaysThemOutAgain) {
    scriptSaveGameManager::sm_gfxQuality = 1.0f;
    build(1);
    BM& m = manager(0);
    const engine::Camera& cam = *camera(0).getComponent<engine::Camera>();
    // The view keeps its scale of units per pixel.
    EXPECT_FLOAT_EQ(cam.orthographicSize(), BM::OrthographicSizeFor(cam.pixelRect().h));

    const engine::Vec2 steps[] = {{90, 0}, {0, 70}, {-90, -40}, {60, -90}};
    for (const engine::Vec2 step : steps)
        for (int f = 0; f < 150; ++f) {
            camera(0).transform().translate({step.x, step.y, 0});
            e.runFrames(1);
            ASSERT_TRUE(platesCover(m, cam)) << "frame " << f;
        }
    // Stars never stray far from the view (wrapped every third frame).
    const engine::Vec2 rect = m.GetStarRectangle();
    const engine::Vec3 c = camera(0).transform().position();
    for (const scriptBackgroundStar& s : m.m_stars) {
        EXPECT_LE(std::abs(s.m_position.x - c.x), rect.x * 0.5f + m.m_marginal + 3 * 90.0f);
        EXPECT_LE(std::abs(s.m_position.y - c.y), rect.y * 0.5f + m.m_marginal + 3 * 90.0f);
        EXPECT_GE(s.m_position.z, c.z + m.m_starsMinZ);
        EXPECT_LE(s.m_position.z, c.z + m.m_starsMaxZ);
    }

    // The match places the camera at the level start: one frame later all is around it.
    camera(0).transform().setPosition({55000, -31000, -1100});
    e.runFrames(1);
    EXPECT_TRUE(platesCover(m, cam));
    for (const scriptBackgroundStar& s : m.m_stars)
        EXPECT_LE(std::abs(s.m_position.x - 55000.0f), rect.x * 0.5f + m.m_marginal);
}

TEST_F(Backgrounds, PauseSwitchesTheCameraOffAndStopsTheWork) {
    build(1);
    BM& m = manager(0);
    m.Pause();
    EXPECT_FALSE(camera(0).activeSelf());
    const engine::Vec3 plate = m.m_plates.front()->transform().position();
    camera(0).transform().translate({20000, 0, 0});
    e.runFrames(3);
    EXPECT_EQ(m.m_plates.front()->transform().position().x, plate.x);
    m.UnPause();
    EXPECT_TRUE(camera(0).activeSelf());
    e.runFrames(1);
    EXPECT_TRUE(platesCover(m, *camera(0).getComponent<engine::Camera>()));
}

TEST(BackgroundStar, MaterialIndexFromDepth) {
    scriptBackgroundStar s;
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.5f, 3}, {0.99f, 5}, {1.0f, 5}, {-0.2f, 0}};
    for (const auto& [depth, index] : cases) {
        s.SetMaterial(depth);
        EXPECT_EQ(s.m_material, index) << depth;
    }
}

}  // namespace
