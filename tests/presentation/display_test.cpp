// The display helpers: the low frame-rate warnings, the television safe zone and its exact
// restore, lightweight mode, the start-up and half resolutions, the object follower and each
// view's own light.
#include <gtest/gtest.h>

#include <string>

#include "../core/log_capture.h"
#include "core/script_camera_light_manager.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/anchor.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_root.h"
#include "players/script_save_game_manager.h"
#include "presentation/safe_zone_manager_script.h"
#include "presentation/script_fps_counter.h"
#include "presentation/script_lightweight_mode_manager.h"
#include "presentation/script_resolution_changer.h"
#include "presentation/script_xy_follower.h"
#include "screens/scene_names.h"

namespace {

// Counts occurrences of a phrase in the captured log. The search resumes one character after each
// hit, so overlapping hits count too: "aa" is found twice in "aaa".
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// One run of the watcher. The two flags are the warnings expected once the given seconds have
// passed, not after the longer run that follows in the test.
struct FrameRateCase {
    const char* scene;
    float fps;
    float seconds;
    bool warning1;
    bool warning2;
};

TEST(FrameRateWatcher, WarnsOnceAfterFiveSecondsBelowTheLimitButNeverInTheLobby) {
    const FrameRateCase cases[] = {
        {"sceneInGame", 15.0f, 6.0f, true, false},
        {"sceneInGame", 15.0f, 4.5f, false, false},  // not yet five seconds
        {"sceneInGame", 8.0f, 6.0f, true, true},
        {"sceneInGame", 30.0f, 20.0f, false, false},
        {"sceneWaitScreen", 8.0f, 20.0f, false, false},  // the lobby
    };
    for (const FrameRateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " at " << c.fps << " fps for " << c.seconds << " s");
        engine::Engine e;
        e.registerScene(c.scene, [](engine::Engine&) {});
        e.loadScene(c.scene);
        e.runFrames(1);
        // The frame before this completes the scene load. The name must be in place before the
        // first Tick, since the lobby case differs from the slow in-game case only by its scene.
        ASSERT_EQ(e.sceneName(), c.scene);
        auto& counter = e.createObject("FPSCounter").addComponent<scriptFSPCounter>();
        LogCapture log;
        // Time is fed by hand, one Tick per simulated frame: 15 fps for 6 s is 90 ticks of 1/15 s.
        // The 4.5 s case truncates 67.5 to 67 ticks, about 4.47 s, still short of five.
        const int frames = static_cast<int>(c.fps * c.seconds);
        for (int f = 0; f < frames; ++f)
            counter.Tick(1.0f / c.fps);
        EXPECT_NEAR(counter.m_fps, c.fps, 0.1f);
        EXPECT_EQ(scriptFSPCounter::HasWarningBeenGiven(0), c.warning1);
        EXPECT_EQ(scriptFSPCounter::HasWarningBeenGiven(1), c.warning2);
        EXPECT_EQ(static_cast<bool>(counter.m_warningBox), c.warning1);
        // Slow for much longer: each warning comes, and only once.
        for (int f = 0; f < frames * 3; ++f)
            counter.Tick(1.0f / c.fps);
        const std::string text = log.take();
        // Worked out from the rate and not from the case's flags, because the run is now four
        // times as long. The 4.5 s case has reached about 17.9 s, so it too must have warned by
        // now, exactly once.
        const bool slow1 = c.fps < 20.0f && std::string(c.scene) != "sceneWaitScreen";
        const bool slow2 = c.fps < 10.0f && std::string(c.scene) != "sceneWaitScreen";
        EXPECT_EQ(scriptFSPCounter::HasWarningBeenGiven(0), slow1);
        EXPECT_EQ(count(text, "scriptFPSCounter::Update(): (1) LOW FPS WARNING GIVEN! FPS BELOW 20."),
                  slow1 ? 1u : 0u);
        EXPECT_EQ(count(text, "scriptFPSCounter::Update(): (2) LOW FPS WARNING GIVEN! FPS BELOW 10."),
                  slow2 ? 1u : 0u);
    }
    EXPECT_FALSE(scriptFSPCounter::HasWarningBeenGiven(0));  // no watcher, no warning
}

TEST(FrameRateWatcher, TheBoxGoesAfterSevenSecondsAndTheWatcherOutlivesScenes) {
    engine::Engine e;
    e.registerScene("sceneInGame", [](engine::Engine&) {});
    e.registerScene("sceneResultsScreen", [](engine::Engine&) {});
    e.loadScene("sceneInGame");
    e.runFrames(1);
    auto& counter = e.createObject("FPSCounter").addComponent<scriptFSPCounter>();
    // 90 ticks of 1/15 s make 6 s, enough for the five-second limit, and 15 fps sets off only the
    // first warning.
    for (int f = 0; f < 90; ++f)
        counter.Tick(1.0f / 15.0f);
    ASSERT_TRUE(counter.m_warningBox);
    // The box ages with the engine's frames, not with the hand-fed ticks. Checks at 6 s and 8 s
    // bracket its seven seconds, and 60 fps is fast enough to raise no new warning.
    e.runFrames(60 * 6, 1.0f / 60.0f);
    EXPECT_TRUE(counter.m_warningBox);
    e.runFrames(60 * 2, 1.0f / 60.0f);
    EXPECT_FALSE(counter.m_warningBox);
    e.loadScene("sceneResultsScreen");
    e.runFrames(1);
    EXPECT_EQ(scriptFSPCounter::sm_this, &counter);
    EXPECT_TRUE(scriptFSPCounter::HasWarningBeenGiven(0));
    // A second watcher made by a later scene gives way to the first.
    e.createObject("FPSCounter").addComponent<scriptFSPCounter>();
    e.runFrames(1);
    EXPECT_EQ(scriptFSPCounter::sm_this, &counter);
}

// The overscan switch is a static setting, so it is reset around each test to keep an adjusted
// safe zone from leaking into the next one.
class SafeZone : public testing::Test {
protected:
    void SetUp() override { scriptSaveGameManager::ResetStatics(); }
    void TearDown() override { scriptSaveGameManager::ResetStatics(); }
};

TEST_F(SafeZone, OverscanMovesEveryAnchorInwardAndOffRestoresItExactly) {
    engine::Engine e;
    auto& zone = e.createObject("SafeZoneManager").addComponent<SafeZoneManagerScript>();
    // The names run crosswise to their use: the X field is the inset from top and bottom, divided
    // by the view's height, and the Y field is the inset from the sides, divided by its width.
    zone.m_addRelativeOffsetX = 36.0f;
    zone.m_addRelativeOffsetY = 64.0f;
    zone.m_scaleManualHeight = 0.9f;
    engine::Interface ui = engine::makeInterface(e, "UIRoot");
    engine::Anchor* anchors[engine::kAnchorSides] = {};
    for (int side = 0; side < engine::kAnchorSides; ++side) {
        engine::GameObject& o = e.createObject("anchor" + std::to_string(side), ui.rootObject);
        // Pixel and relative offsets both start away from zero, so a restore that merely cleared
        // them would be caught.
        anchors[side] =
            &o.addComponent<engine::Anchor>(static_cast<engine::AnchorSide>(side), engine::Vec2{7, -3});
        anchors[side]->setRelativeOffset({0.01f, 0.02f});
    }
    e.runFrames(1);
    // Taken after a frame has run, when the anchors have placed their objects; these positions are
    // the reference for the exact restore at the end.
    engine::Vec3 before[engine::kAnchorSides];
    for (int side = 0; side < engine::kAnchorSides; ++side)
        before[side] = anchors[side]->transform().position();

    scriptSaveGameManager::sm_overscan = true;
    SafeZoneManagerScript::ApplySafeZone(1.0f);
    SafeZoneManagerScript::ApplySafeZone(1.0f);  // a second call adjusts nothing twice
    // Both insets come to 0.05 of the view. The top right anchor goes from (0.01, 0.02) to (-0.04,
    // -0.03), the bottom left one to (0.06, 0.07).
    const float h = 64.0f / 1280.0f, v = 36.0f / 720.0f;
    const engine::Vec2 topRight = anchors[static_cast<int>(engine::AnchorSide::TopRight)]->relativeOffset();
    EXPECT_FLOAT_EQ(topRight.x, 0.01f - h);  // left by H
    EXPECT_FLOAT_EQ(topRight.y, 0.02f - v);  // down by V
    const engine::Vec2 bottomLeft =
        anchors[static_cast<int>(engine::AnchorSide::BottomLeft)]->relativeOffset();
    EXPECT_FLOAT_EQ(bottomLeft.x, 0.01f + h);
    EXPECT_FLOAT_EQ(bottomLeft.y, 0.02f + v);
    // A centred anchor touches no edge, so it has no inward direction and keeps its offset.
    EXPECT_EQ(anchors[static_cast<int>(engine::AnchorSide::Center)]->relativeOffset(),
              (engine::Vec2{0.01f, 0.02f}));
    // No frame has run since ApplySafeZone, so the new offsets must already show in the transforms
    // by the time the call returns.
    const engine::Vec3 moved =
        anchors[static_cast<int>(engine::AnchorSide::TopRight)]->transform().position();
    EXPECT_LT(moved.x, before[static_cast<int>(engine::AnchorSide::TopRight)].x);
    EXPECT_LT(moved.y, before[static_cast<int>(engine::AnchorSide::TopRight)].y);
    EXPECT_EQ(ui.root->referenceHeight(), 648);  // int(720 x 0.9)

    scriptSaveGameManager::sm_overscan = false;
    SafeZoneManagerScript::ApplySafeZone(1.0f);
    e.runFrames(1);
    for (int side = 0; side < engine::kAnchorSides; ++side) {
        SCOPED_TRACE(side);
        // Compared without a tolerance: adding 0.05 to a float and taking it off again can miss
        // the starting value by a rounding step, so the offsets have to come back unchanged.
        EXPECT_EQ(anchors[side]->relativeOffset(), (engine::Vec2{0.01f, 0.02f}));
        EXPECT_EQ(anchors[side]->transform().position(), before[side]);  // exactly
    }
    EXPECT_EQ(ui.root->referenceHeight(), 720);
    // No anchor may stay listed as adjusted after the zone is off, since a second call skips what
    // has been adjusted already.
    EXPECT_TRUE(zone.m_adjustedAnchors.empty());
}

TEST_F(SafeZone, TheInsetIsInPixelsOfEachViewAndALaterManagerReplacesTheFirst) {
    engine::Engine e;
    e.createObject("first").addComponent<SafeZoneManagerScript>();
    auto& zone = e.createObject("second").addComponent<SafeZoneManagerScript>();
    // The replaced manager's object is looked up only after a frame, which gives its removal time
    // to take effect.
    e.runFrames(1);
    EXPECT_EQ(SafeZoneManagerScript::Instance(), &zone);
    EXPECT_EQ(e.find("first"), nullptr);

    engine::Interface ui = engine::makeInterface(e, "QuarterUI");
    ui.camera->camera()->setViewport({0.5f, 0.5f, 0.5f, 0.5f});  // 640 x 360 pixels
    auto& right =
        e.createObject("right", ui.rootObject).addComponent<engine::Anchor>(engine::AnchorSide::Right);
    scriptSaveGameManager::sm_overscan = true;
    SafeZoneManagerScript::ApplySafeZone(2.0f);
    // The factor 2 doubles the 64 pixel inset to 128, which is 0.2 of this view's 640 pixels.
    // Measured against the full 1280 it would be only 0.1.
    EXPECT_FLOAT_EQ(right.relativeOffset().x, -2.0f * 64.0f / 640.0f);
    // A side anchor moves along one axis only; the vertical inset is for anchors at the top or
    // bottom.
    EXPECT_FLOAT_EQ(right.relativeOffset().y, 0.0f);
}

TEST(LightweightMode, TheSceneStartsWithOnlyTheLightweightCameraForOneSecond) {
    for (const bool lightweight : {true, false}) {
        SCOPED_TRACE(lightweight);
        // Set before the scene objects exist, because the manager picks its cameras as the scene
        // starts.
        scriptLightweightModeManager::sm_lightweightMode = lightweight;
        engine::Engine e;
        engine::GameObject& play = e.createObject("play");
        play.addComponent<engine::Camera>();
        engine::GameObject& light = e.createObject("lightweight");
        light.addComponent<engine::Camera>();
        auto& m = e.createObject("manager").addComponent<scriptLightweightModeManager>();
        m.m_normalCameras.emplace_back(&play);
        m.m_lightweightCamera = &light;
        e.runFrames(1);
        EXPECT_EQ(play.activeSelf(), !lightweight);
        // The lightweight camera is on at the start in both modes; the mode decides only whether
        // the normal cameras run beside it.
        EXPECT_TRUE(light.activeSelf());
        // With the first frame this makes 71 frames of 1/60 s, about 1.18 s, just past the one
        // second.
        e.runFrames(70);
        EXPECT_FALSE(light.activeSelf());
        EXPECT_FALSE(m.m_run);
        // The normal cameras are not touched when the second is over, so in lightweight mode the
        // play camera stays off.
        EXPECT_EQ(play.activeSelf(), !lightweight);
    }
    scriptLightweightModeManager::sm_lightweightMode = false;
}

TEST(Resolution, AFixedStartUpSizeAndHalfResolution) {
    scriptSaveGameManager::ResetStatics();
    engine::RenderSettings settings;
    settings.headless = true;
    engine::Renderer renderer(settings);
    engine::Engine e;
    e.provideService(renderer);
    e.createObject("untouched").addComponent<scriptResolutionChanger>();
    // A changer without HardSetResolution leaves the renderer at its opening width.
    EXPECT_EQ(renderer.width(), 1280);

    engine::GameObject& o = e.createObject("changer");
    // The object is kept inactive while the fields are filled in. Activating it applies the size
    // at once, with no frame in between, so values set later would come too late.
    o.setActive(false);
    auto& changer = o.addComponent<scriptResolutionChanger>();
    changer.HardSetResolution = true;
    changer.Width = 800;
    changer.Height = 600;
    o.setActive(true);
    EXPECT_EQ(renderer.width(), 800);
    EXPECT_EQ(renderer.height(), 600);

    // The splash screen's resolution update keeps the fixed size (it does not go back to the
    // size the window opened with), and half resolution halves it.
    scriptSaveGameManager::ROVOD_UpdateResolution(renderer);
    EXPECT_EQ(renderer.width(), 800);
    scriptSaveGameManager::sm_halfResolution = true;
    scriptSaveGameManager::ROVOD_UpdateResolution(renderer);
    EXPECT_EQ(renderer.width(), 400);
    EXPECT_EQ(renderer.height(), 300);
    // Switching back gives 800 again, so the halved size must not replace the fixed one as the
    // base for later updates.
    scriptSaveGameManager::sm_halfResolution = false;
    scriptSaveGameManager::ROVOD_UpdateResolution(renderer);
    EXPECT_EQ(renderer.width(), 800);
    scriptSaveGameManager::ResetStatics();
}

TEST(XYFollower, FollowsTheMeanOfTheActiveMastersAtItsOwnDepth) {
    engine::Engine e;
    engine::GameObject& a = e.createObject("a");
    engine::GameObject& b = e.createObject("b");
    a.transform().setPosition({100, 0, 5});
    b.transform().setPosition({300, 40, 9});
    auto& follower = e.createObject("follower").addComponent<scriptXYFollower>();
    follower.m_masters = {&a, &b};
    follower.m_z = -50;
    e.runFrames(1);
    // The mean of x is (100 + 300) / 2 = 200 and of y (0 + 40) / 2 = 20. The depth is the
    // follower's own m_z; the masters' 5 and 9 play no part.
    EXPECT_EQ(follower.transform().position(), (engine::Vec3{200, 20, -50}));
    b.setActive(false);
    e.runFrames(1);
    EXPECT_EQ(follower.transform().position(), (engine::Vec3{100, 0, -50}));
    a.setActive(false);
    // Moved after it was switched off, to show that an inactive master is not read. With none
    // active there is no mean to take, so the last position holds.
    a.transform().setPosition({-999, -999, 0});
    e.runFrames(1);
    EXPECT_EQ(follower.transform().position(), (engine::Vec3{100, 0, -50}));  // stays
}

TEST(CameraLights, EachViewLightsWithItsOwnLightAndAlwaysShowsItsOwnShip) {
    engine::Engine e;
    engine::GameObject* lights[2];
    scriptCameraLightManager* views[2];
    for (int k = 0; k < 2; ++k) {
        lights[k] = &e.createObject("light" + std::to_string(k));
        lights[k]->addComponent<engine::Light>();
        engine::GameObject& cam = e.createObject("camera" + std::to_string(k));
        cam.addComponent<engine::Camera>();
        views[k] = &cam.addComponent<scriptCameraLightManager>();
        views[k]->m_showLight = lights[k];
    }
    // Each view names the other's light here. Without these lists a view would have no word of
    // which lights to switch off for its own drawing.
    views[0]->m_ignoreLights = {lights[1]};
    views[1]->m_ignoreLights = {lights[0]};
    engine::GameObject& ship = e.createObject("ship");
    auto& shipLook =
        ship.addComponent<engine::MeshRenderer>(engine::Mesh::makeQuad(10, 10), engine::Material{});
    // Both views list the ship as hidden, but only view 0 also has it as its own, and that exempts
    // it there.
    views[0]->m_myRocketShip = &ship;
    views[0]->AddToHiddenList(&ship);
    views[1]->AddToHiddenList(&ship);

    // The hooks are called by hand, in the order of a frame: one view's AfterRender must come
    // before the next view's BeforeRender, because lights and ships are shared objects that each
    // view changes for itself and then puts back.
    views[0]->BeforeRender();
    EXPECT_TRUE(lights[0]->getComponent<engine::Light>()->enabled());
    EXPECT_FALSE(lights[1]->getComponent<engine::Light>()->enabled());
    EXPECT_TRUE(shipLook.enabled());  // its own pilot still sees it
    views[0]->AfterRender();
    views[1]->BeforeRender();
    EXPECT_FALSE(lights[0]->getComponent<engine::Light>()->enabled());
    EXPECT_TRUE(lights[1]->getComponent<engine::Light>()->enabled());
    EXPECT_FALSE(shipLook.enabled());
    views[1]->AfterRender();
    // The ship is visible again outside the view that hid it; otherwise it would stay hidden for
    // whatever draws next.
    EXPECT_TRUE(shipLook.enabled());
}

}  // namespace

namespace {

// A lit white square of 100 units made of a fine grid, so the light (per vertex) varies
// across it.
std::shared_ptr<engine::Mesh> litGrid() {
    // The 21 x 21 points are stored row by row, 5 units apart. A single quad has points only at
    // its corners, too few to show a pool of light with a 30 unit range.
    auto m = std::make_shared<engine::Mesh>();
    constexpr int n = 20;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            m->vertices.push_back({-50.0f + 100.0f * x / n, -50.0f + 100.0f * y / n, 0});
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            // Lower left corner of the cell. For x = 2, y = 1 it is 23, and the cell becomes the
            // triangles 23, 24, 45 and 23, 45, 44; a full row is n + 1 points, hence the steps of
            // 21.
            const uint32_t i = y * (n + 1) + x;
            m->indices.insert(m->indices.end(), {i, i + 1, i + n + 2, i, i + n + 2, i + n + 1});
        }
    // The points were written straight into the vectors, so the bounds must be worked out
    // afterwards to match them.
    m->recalculateBounds();
    return m;
}

TEST(CameraLights, OnScreenEachViewIsBrightOnlyAroundItsOwnPilotsLightOverItsWorldsAmbient) {
    engine::RenderSettings settings;
    settings.headless = true;
    settings.width = 200;
    settings.height = 100;
    settings.quality = 3;
    engine::Renderer renderer(settings);
    ASSERT_TRUE(renderer.available());
    engine::Engine e;
    e.provideService(renderer);
    e.createObject("land").addComponent<engine::MeshRenderer>(litGrid(), engine::Material{});

    // Two views side by side over the same square; view 0's light is at its left edge, view
    // 1's at its right.
    constexpr engine::Color kAmbient{0.2f, 0.2f, 0.2f, 1.0f};
    engine::GameObject* lights[2];
    scriptCameraLightManager* views[2];
    for (int k = 0; k < 2; ++k) {
        lights[k] = &e.createObject("light" + std::to_string(k));
        // With a range of 30 the lights at -40 and 40 reach in only to about -10 and 10. The
        // middle of the square stays unlit, and neither light touches the other's end.
        lights[k]->transform().setPosition({k == 0 ? -40.0f : 40.0f, 0, -5});
        engine::Light& l = lights[k]->addComponent<engine::Light>();
        l.setColor({1, 1, 1, 1});
        l.setRange(30.0f);
        l.setIntensity(1.0f);
        engine::GameObject& cam = e.createObject("camera" + std::to_string(k));
        cam.transform().setPosition({0, 0, -100});
        engine::Camera& c = cam.addComponent<engine::Camera>();
        c.setViewport({k * 0.5f, 0.0f, 0.5f, 1.0f});
        // The size is half the view's height, so 100 units cover 100 pixels and one pixel equals
        // one unit in each half.
        c.setOrthographicSize(50.0f);  // the whole square fills each half
        c.setAmbient(kAmbient);
        views[k] = &cam.addComponent<scriptCameraLightManager>();
        views[k]->m_showLight = lights[k];
    }
    views[0]->m_ignoreLights = {lights[1]};
    views[1]->m_ignoreLights = {lights[0]};
    // This time the renderer itself has to run the light managers around each view, so the test
    // covers the hooks in a real frame.
    renderer.render(e);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.readPixels(rgba, w, h));
    // Four bytes per pixel, row after row, with red first: pixel (110, 50) in the 200 wide image
    // starts at byte (50 x 200 + 110) x 4 = 40440. Row 50 is the middle, level with both lights.
    auto red = [&](int x, int y) { return static_cast<int>(rgba[(static_cast<size_t>(y) * w + x) * 4]); };
    // Each half is 100 pixels wide for 100 units: world x = -40 is 10 pixels in, 40 is 90.
    const int ambientOnly = static_cast<int>(0.2f * 255.0f + 0.5f);
    // View 1 starts at pixel 100, so x = 110 shows world -40 and x = 190 shows world 40. The same
    // two places are thus sampled in both views, and each must be bright in only one of them.
    EXPECT_GT(red(10, 50), 180) << "view 0 at its own light";
    EXPECT_NEAR(red(90, 50), ambientOnly, 3) << "view 0 where only view 1's light shines";
    EXPECT_NEAR(red(110, 50), ambientOnly, 3) << "view 1 where only view 0's light shines";
    EXPECT_GT(red(190, 50), 180) << "view 1 at its own light";
    EXPECT_NEAR(red(50, 50), ambientOnly, 3) << "between the lights: the world's ambient";
}

}  // namespace
