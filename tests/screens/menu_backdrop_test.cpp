// Every menu screen stands on the menus' drifting backdrop of plates and stars, and no camera
// of the screen paints over it.
#include <vector>

#include "engine/render/camera.h"
#include "menu_game_fixture.h"
#include "presentation/script_background_manager.h"
#include "screens/scene_names.h"

namespace menu_test {
namespace {

using BM = scriptBackgroundManager;

// Starts a new game directly in each scene, so a screen is checked without depending on the way
// through the menus.
TEST_F(MenuGame, EveryMenuScreenShowsTheDriftingMenuBackdrop) {
    const std::string_view scenes[] = {
        SceneNames::MAIN_MENU,    SceneNames::PLAY_TYPE_SELECTION,
        SceneNames::HOST_A_GAME,  SceneNames::LOOK_FOR_A_GAME,
        SceneNames::SETTINGS,     SceneNames::RESULTS_SCREEN,
        SceneNames::PROFILES,     SceneNames::CREDITS,
        SceneNames::INSTRUCTIONS,
    };
    for (std::string_view name : scenes) {
        SCOPED_TRACE(name);
        app::AppOptions o;
        o.scene = std::string(name);
        start(o);
        frames(3);
        // If another scene came up, the checks below would judge the wrong screen, so the test
        // stops here.
        ASSERT_EQ(scene(), name);
        std::vector<BM*> managers;
        e().findComponents(managers);
        ASSERT_EQ(managers.size(), 1u);
        BM& backdrop = *managers.front();
        EXPECT_TRUE(backdrop.IsWorking());
        EXPECT_EQ(backdrop.LookInUse(), background_looks::LOOK_MENU);
        EXPECT_EQ(backdrop.m_plates.size(), static_cast<size_t>(BM::PLATES));
        EXPECT_GT(backdrop.m_stars.size(), 0u);

        engine::GameObject* backdropCamera = backdrop.m_camera.get();
        ASSERT_NE(backdropCamera, nullptr);
        std::vector<engine::Camera*> cameras;
        e().findComponents(cameras);
        for (engine::Camera* c : cameras) {
            // The backdrop's own camera has to draw the background layer, and a disabled camera
            // draws nothing, so neither is held to the rule below.
            if (&c->gameObject() == backdropCamera || !c->enabled())
                continue;
            // A camera that clears would wipe out the backdrop already drawn, and one whose mask
            // includes the background layer would draw it a second time.
            EXPECT_EQ(c->clearMode(), engine::ClearMode::None) << c->gameObject().name();
            EXPECT_EQ(c->cullingMask() & BM::LAYER_BACKGROUND_MASK, 0u) << c->gameObject().name();
        }
        const float x = backdropCamera->transform().position().x;
        frames(10);
        EXPECT_GT(backdropCamera->transform().position().x, x) << "the menu backdrop drifts";
        // The game goes first, while the statics its objects use are still in place; then the
        // instance list is emptied so the next scene starts without entries from this one.
        game.reset();
        resetStatics();
        BM::sm_instances.clear();
    }
}

}  // namespace
}  // namespace menu_test
