// Where widgets end up and how they draw: anchors at several resolutions, nine-slice
// geometry, panel alpha, label sizing, and a real frame through the renderer.
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/anchor.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sliced_sprite.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "ui_fixture.h"

namespace engine::ui_test {
namespace {

TEST_F(UiTest, AnchorsPinToTheNineSidesAtEveryResolution) {
    struct Case {
        AnchorSide side;
        Vec2 fraction;  // of the screen, from the top left
    };
    const Case sides[] = {
        {AnchorSide::BottomLeft, {0, 1}},   {AnchorSide::Left, {0, 0.5f}},
        {AnchorSide::TopLeft, {0, 0}},      {AnchorSide::Top, {0.5f, 0}},
        {AnchorSide::TopRight, {1, 0}},     {AnchorSide::Right, {1, 0.5f}},
        {AnchorSide::BottomRight, {1, 1}},  {AnchorSide::Bottom, {0.5f, 1}},
        {AnchorSide::Center, {0.5f, 0.5f}},
    };
    const Vec2 offset{40, -30};  // units: right and down
    std::vector<Anchor*> anchors;
    for (const Case& c : sides) {
        GameObject& o = engine.createObject("anchored", ui.rootObject);
        anchors.push_back(&o.addComponent<Anchor>(c.side, offset));
    }
    struct Screen {
        int w, h;
    };
    for (const Screen s : {Screen{1280, 720}, Screen{1920, 1080}, Screen{800, 600}, Screen{600, 900}}) {
        resize(s.w, s.h);
        frame();
        // The screen is always 720 units tall, so one unit is h / 720 pixels.
        const float ppu = static_cast<float>(s.h) / 720.0f;
        EXPECT_NEAR(ui.camera->pixelsPerUnit(), ppu, 1e-4f);
        EXPECT_NEAR(ui.camera->areaSize().x, 720.0f * static_cast<float>(s.w) / static_cast<float>(s.h),
                    1e-2f);
        for (size_t i = 0; i < anchors.size(); ++i) {
            const Vec2 want{sides[i].fraction.x * static_cast<float>(s.w) + offset.x * ppu,
                            sides[i].fraction.y * static_cast<float>(s.h) - offset.y * ppu};
            const Vec2 got = ui.camera->worldToScreen(anchors[i]->transform().position().xy());
            EXPECT_NEAR(got.x, want.x, 0.5f) << s.w << "x" << s.h << " side " << i;
            EXPECT_NEAR(got.y, want.y, 0.5f) << s.w << "x" << s.h << " side " << i;
        }
    }
}

TEST_F(UiTest, AReferenceHeightChangeAndAViewportChangeMoveAnchorsToo) {
    GameObject& o = engine.createObject("topRight", ui.rootObject);
    o.addComponent<Anchor>(AnchorSide::TopRight, Vec2{-10, -10});
    ui.root->setReferenceHeight(360);  // twice the size on screen
    frame();
    Vec2 px = ui.camera->worldToScreen(o.transform().position().xy());
    EXPECT_NEAR(px.x, 1280 - 20, 0.5f);
    EXPECT_NEAR(px.y, 20, 0.5f);
    // The right half of the screen (a split-screen slot): the anchor follows its viewport.
    ui.camera->camera()->setViewport({0.5f, 0, 0.5f, 1});
    frame();
    px = ui.camera->worldToScreen(o.transform().position().xy());
    EXPECT_NEAR(px.x, 1280 - 20, 0.5f);
    EXPECT_NEAR(px.y, 20, 0.5f);
}

TEST(UiWithoutInput, TheViewFollowsAReferenceHeightSetAfterCreation) {
    // A tool that draws a split-screen interface with no input service: the bottom half of
    // the screen, its height set after the interface was made.
    Engine engine;
    Interface ui = makeInterface(engine, "ui");
    ui.camera->camera()->setScreenSize(1280, 720);
    ui.camera->camera()->setViewport({0, 0, 1, 0.5f});
    ui.root->setReferenceHeight(360);
    GameObject& o = engine.createObject("topRight", ui.rootObject);
    o.addComponent<Anchor>(AnchorSide::TopRight, Vec2{-10, -10});
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(ui.camera->camera()->orthographicSize(), 180.0f);
    // 360 units on 360 pixels: the corner is 10 pixels in from the half's top right.
    const Vec2 px = ui.camera->worldToScreen(o.transform().position().xy());
    EXPECT_NEAR(px.x, 1280 - 10, 0.5f);
    EXPECT_NEAR(px.y, 360 + 10, 0.5f);
}

TEST_F(UiTest, AnAnchorCanPinToAContainerWidget) {
    Sprite& box = makeSprite(*ui.rootObject, "box", {200, 100}, {}, {100, 50});
    GameObject& o = engine.createObject("corner", ui.rootObject);
    Anchor& a = o.addComponent<Anchor>(AnchorSide::BottomLeft, Vec2{5, 5});
    a.setContainer(&box);
    ASSERT_TRUE(a.apply());
    EXPECT_EQ(o.transform().position().xy(), Vec2(5, 5));
    engine.destroyImmediate(&box.gameObject());
    EXPECT_FALSE(a.apply());  // the container is gone: the object stays where it was
}

TEST(AnchorSides, QuarterTurnsMapEverySideAndBack) {
    for (int i = 0; i < kAnchorSides; ++i) {
        const auto side = static_cast<AnchorSide>(i);
        EXPECT_EQ(rotateAnchorSide(rotateAnchorSide(side, true), false), side);
    }
    EXPECT_EQ(rotateAnchorSide(AnchorSide::Bottom, true), AnchorSide::Left);
    EXPECT_EQ(rotateAnchorSide(AnchorSide::TopRight, false), AnchorSide::TopLeft);
}

TEST(SlicedMesh, CornersKeepTheirSizeAndBordersShrinkWhenTheyDoNotFit) {
    Mesh mesh;
    const UvRect uv{0, 0, 1, 1};
    const SliceInsets uvBorders{0.25f, 0.25f, 0.25f, 0.25f};
    buildSlicedMesh(mesh, {-100, -50}, {200, 100}, {10, 20, 5, 15}, uv, uvBorders, true);
    ASSERT_EQ(mesh.vertices.size(), 16u);
    EXPECT_EQ(mesh.indices.size(), 9u * 6u);
    EXPECT_TRUE(mesh.valid());
    // Vertex (col, row) is at index row * 4 + col.
    EXPECT_EQ(mesh.vertices[5].x, -90.0f);  // left border 10
    EXPECT_EQ(mesh.vertices[5].y, -45.0f);  // bottom border 5
    EXPECT_EQ(mesh.vertices[10].x, 80.0f);  // right border 20
    EXPECT_EQ(mesh.vertices[10].y, 35.0f);  // top border 15
    EXPECT_EQ(mesh.uvs[5], Vec2(0.25f, 0.25f));
    EXPECT_EQ(mesh.uvs[10], Vec2(0.75f, 0.75f));

    // 30 wide for borders of 10 + 20 is exact; 15 wide halves them; a frame has no middle.
    buildSlicedMesh(mesh, {0, 0}, {15, 100}, {10, 20, 5, 15}, uv, uvBorders, false);
    EXPECT_EQ(mesh.vertices[5].x, 5.0f);
    EXPECT_EQ(mesh.vertices[6].x, 5.0f);
    EXPECT_EQ(mesh.indices.size(), 8u * 6u);
}

TEST_F(UiTest, PanelAlphaMultipliesAndAFadedSpriteSwitchesOff) {
    GameObject& window = engine.createObject("window", ui.rootObject);
    Panel& panel = window.addComponent<Panel>();
    GameObject& inner = engine.createObject("inner", &window);
    inner.addComponent<Panel>().setAlpha(0.5f);
    Sprite& s = makeSprite(inner, "icon", {10, 10}, {1, 0, 0, 0.8f});
    panel.setAlpha(0.5f);
    EXPECT_NEAR(s.finalColor().a, 0.8f * 0.5f * 0.5f, 1e-6f);
    frame();
    EXPECT_NEAR(s.renderer()->material().color.a, 0.2f, 1e-6f);

    setAlphaOrSwitchOff(s, 0.000005f);
    EXPECT_FALSE(s.enabled());
    frame();
    EXPECT_FALSE(s.renderer()->visible());
    setAlphaOrSwitchOff(s, 0.5f);  // fading in again brings it back
    EXPECT_TRUE(s.enabled());
    EXPECT_TRUE(s.renderer()->visible());
}

TEST_F(UiTest, LabelsKeepTheirSizeInUnitsAndDrawSharperOnBiggerScreens) {
    TextRenderer text;
    engine.provideService(text);
    if (!text.fontsAvailable())
        GTEST_SKIP() << "no fonts";
    Label& l = makeLabel(*ui.rootObject, "title", "[FF0000]Cave[-]wing", 40);
    const Vec2 small = l.size();
    ASSERT_GT(small.x, 0.0f);
    const int smallTexture = l.renderer()->material().texture->height();
    resize(2560, 1440);
    frame();
    EXPECT_NEAR(l.size().y, small.y, small.y * 0.1f);
    EXPECT_NEAR(l.size().x, small.x, small.x * 0.1f);
    EXPECT_GT(l.renderer()->material().texture->height(), smallTexture * 3 / 2);

    // A maximum width wraps the text onto more lines.
    l.setText("one two three four five six seven");
    const float oneLine = l.size().y;
    l.setMaxWidth(150);
    l.refresh();
    EXPECT_LE(l.size().x, 150.0f + 1.0f);
    EXPECT_GT(l.size().y, oneLine * 1.5f);
}

TEST(UiRendering, WidgetsDrawOverThePlayCamerasInPanelOrder) {
    RenderSettings rs;
    rs.width = 320;
    rs.height = 180;
    rs.headless = true;
    Renderer renderer(rs);
    if (!renderer.available())
        GTEST_SKIP() << "no renderer";
    Engine engine;
    engine.provideService(renderer);

    // A play camera that clears to blue and would draw everything it is allowed to.
    GameObject& play = engine.createObject("play");
    play.transform().setPosition({0, 0, -100});
    auto& playCamera = play.addComponent<Camera>();
    playCamera.setBackgroundColor({0, 0, 1, 1});
    playCamera.setCullingMask(~kUILayerMask);

    Interface ui = makeInterface(engine, "ui");
    GameObject& front = engine.createObject("front", ui.rootObject);
    front.addComponent<Panel>(1);
    GameObject& back = engine.createObject("back", ui.rootObject);
    back.addComponent<Panel>(0);
    makeSprite(front, "green", {200, 200}, {0, 1, 0, 1});
    makeSprite(back, "red", {400, 400}, {1, 0, 0, 1});  // made later, but its panel is behind
    engine.runFrames(1);
    renderer.render(engine);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer.readPixels(rgba, w, h));
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return std::vector<int>{rgba[i], rgba[i + 1], rgba[i + 2]};
    };
    EXPECT_EQ(at(160, 90), (std::vector<int>{0, 255, 0}));  // centre: the front panel's sprite
    EXPECT_EQ(at(160, 50), (std::vector<int>{255, 0, 0}));  // 100 pixels wide: the red one around it
    EXPECT_EQ(at(5, 90), (std::vector<int>{0, 0, 255}));    // outside both: the play camera's view
}

}  // namespace
}  // namespace engine::ui_test
