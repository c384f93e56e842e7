// Camera arithmetic: viewport pixels, screen and world conversions, the visible box.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/camera_view.h"

namespace engine {
namespace {

// Half of a 3 pixel screen is 1.5, so the shared edge has to be rounded once and the sizes taken
// from the rounded edges. Rounding each width on its own could give 2 + 2 = 4 columns. Viewport y
// counts up and pixel y counts down, so y 0.5 with height 0.5 on 100 rows gives row 0, height 50.
TEST(ViewportPixels, OriginIsBottomLeftAndNeighboursShareEdges) {
    // 3 x 3 screen: fractions that do not land on whole pixels still tile it exactly.
    const PixelRect bottomLeft = viewportPixels({0.0f, 0.0f, 0.5f, 0.5f}, 3, 3);
    const PixelRect topRight = viewportPixels({0.5f, 0.5f, 0.5f, 0.5f}, 3, 3);
    EXPECT_EQ(bottomLeft.y + bottomLeft.h, 3) << "y = 0 touches the bottom of the screen";
    EXPECT_EQ(topRight.y, 0);
    EXPECT_EQ(bottomLeft.x + bottomLeft.w, topRight.x);
    EXPECT_EQ(topRight.y + topRight.h, bottomLeft.y);
    EXPECT_EQ(viewportPixels({0.25f, 0.5f, 0.5f, 0.5f}, 200, 100), (PixelRect{50, 0, 100, 50}));
}

TEST(CameraViewConversion, ScreenWorldRoundTripsAndKnownPoints) {
    // Scale is pixel height over twice halfHeight: 100 / 20 = 5 pixels per unit on the full
    // screen, 2.5 in the lower right quarter. In the last case the world point is 2 units above a
    // camera turned by -90, which puts it 2 x 2.5 = 5 pixels left of the centre at 150, hence 145.
    struct Case {
        const char* what;
        CameraView view;
        Vec2 world;
        Vec2 screen;  // where world must land
    };
    auto view = [](Vec2 at, float rotation, float halfHeight, PixelRect pixels) {
        CameraView v;
        v.position = at;
        v.rotation = rotation;
        v.halfHeight = halfHeight;
        v.pixels = pixels;
        return v;
    };
    const PixelRect full{0, 0, 200, 100};
    const PixelRect lowerRight{100, 50, 100, 50};  // viewport (0.5, 0, 0.5, 0.5) of 200 x 100
    const Case cases[] = {
        {"centre", view({3, 4}, 0, 10, full), {3, 4}, {100, 50}},
        {"up is screen up", view({0, 0}, 0, 10, full), {0, 10}, {100, 0}},
        {"aspect keeps units square", view({0, 0}, 0, 10, full), {20, -10}, {200, 100}},
        {"quarter turn: world up is screen right", view({0, 0}, 90, 10, full), {0, 4}, {120, 50}},
        {"quarter turn: world right is screen down", view({0, 0}, 90, 10, full), {4, 0}, {100, 70}},
        {"half turn", view({1, 1}, 180, 10, full), {1, 3}, {100, 60}},
        {"off-centre viewport", view({0, 0}, 0, 10, lowerRight), {0, 0}, {150, 75}},
        {"off-centre viewport, top edge", view({0, 0}, 0, 10, lowerRight), {0, 10}, {150, 50}},
        {"off-centre and turned", view({5, 5}, -90, 10, lowerRight), {5, 7}, {145, 75}},
    };
    for (const Case& c : cases) {
        const Vec2 s = c.view.worldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << c.what;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << c.what;
        const Vec2 back = c.view.screenToWorld(s);
        EXPECT_NEAR(back.x, c.world.x, 1e-3f) << c.what;
        EXPECT_NEAR(back.y, c.world.y, 1e-3f) << c.what;
        // The viewport path is checked only as a round trip; the known screen points above are
        // what pin down direction and scale.
        const Vec2 v = c.view.worldToViewport(c.world);
        const Vec2 w = c.view.viewportToWorld(v);
        EXPECT_NEAR(w.x, c.world.x, 1e-3f) << c.what;
        EXPECT_NEAR(w.y, c.world.y, 1e-3f) << c.what;
    }
}

// With no height and no pixels, each screen point falls back to the camera's position, and nothing
// is visible, not even a box around that position. A NaN from 0 / 0 would fail the float
// comparisons.
TEST(CameraViewConversion, DegenerateViewsDoNotDivideByZero) {
    CameraView v;
    v.position = {2, 3};
    v.halfHeight = 0.0f;
    v.pixels = {0, 0, 0, 0};
    const Vec2 w = v.screenToWorld({10, 10});
    EXPECT_FLOAT_EQ(w.x, 2.0f);
    EXPECT_FLOAT_EQ(w.y, 3.0f);
    EXPECT_FALSE(v.sees(Bounds{{1, 2, 0}, {3, 4, 0}}));
}

TEST(CameraViewCulling, TurnedViewBoxAndDepthRange) {
    CameraView v;
    v.halfHeight = 10;
    v.pixels = {0, 0, 200, 100};  // 40 x 20 units
    v.nearZ = -5;
    v.farZ = 100;
    auto box = [](float x, float y, float z = 0.0f) { return Bounds{{x - 1, y - 1, z}, {x + 1, y + 1, z}}; };
    // Half the width is 20, so a box spanning x 18 to 20 is seen, while one spanning y 14 to 16
    // lies beyond the half height of 10. The turn below swaps these two answers.
    EXPECT_TRUE(v.sees(box(19, 0)));
    EXPECT_FALSE(v.sees(box(0, 15)));
    EXPECT_FALSE(v.sees(box(0, 0, -1000000)));
    EXPECT_FALSE(v.sees(box(0, 0, 200)));
    v.rotation = 90;  // now 20 wide, 40 high
    EXPECT_TRUE(v.sees(box(0, 15)));
    EXPECT_FALSE(v.sees(box(19, 0)));
}

TEST(CameraComponent, UsesItsObjectTransformAndItsOwnScreenWithoutARenderer) {
    Engine engine;
    GameObject& o = engine.createObject("camera");
    o.transform().setPosition({100, 50, -1100});
    o.transform().setRotation(90);
    Camera& cam = o.addComponent<Camera>();
    cam.setScreenSize(400, 200);
    cam.setViewport({0.5f, 0.0f, 0.5f, 1.0f});
    cam.setOrthographicSize(100);
    // The viewport covers pixels x 200 to 400, so (300, 100) is its centre and maps to the
    // camera's own position whatever the rotation. The depth argument comes back as z.
    const Vec3 w = cam.screenToWorld({300, 100}, 7.0f);
    EXPECT_NEAR(w.x, 100.0f, 1e-3f);
    EXPECT_NEAR(w.y, 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(w.z, 7.0f);
    const Vec2 v = cam.screenToViewport({200, 200});
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    const Vec2 p = cam.viewportToScreen({1, 1});
    EXPECT_FLOAT_EQ(p.x, 400.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    const CameraView view = cam.view();
    // The view's depth limits are world z values, the camera's z plus its clip distance.
    EXPECT_FLOAT_EQ(view.nearZ, -1100.0f + cam.nearClip());
}

}  // namespace
}  // namespace engine
