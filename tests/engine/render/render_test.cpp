// Whole frames through the headless software renderer, checked by reading pixels back.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

namespace engine::test {
namespace {

TEST_F(RenderTest, FourSplitScreenCamerasEachFillTheirQuarterWithOriginBottomLeft) {
    struct View {
        ViewportRect viewport;
        Color color;
        Vec2 samplePixel;  // middle of the quarter, y from the top of the image
    };
    const View views[] = {
        {{0.0f, 0.5f, 0.5f, 0.5f}, kRed, {50, 25}},  // y = 0.5: the upper half
        {{0.5f, 0.5f, 0.5f, 0.5f}, kGreen, {150, 25}},
        {{0.0f, 0.0f, 0.5f, 0.5f}, kBlue, {50, 75}},  // y = 0: the lower half
        {{0.5f, 0.0f, 0.5f, 0.5f}, kYellow, {150, 75}},
    };
    for (int i = 0; i < 4; ++i) {
        const Vec2 centre{1000.0f * static_cast<float>(i), 0.0f};
        camera(views[i].viewport, centre);
        quad(views[i].color, Vec3(centre), 100.0f);
    }
    frame();
    for (const View& v : views)
        EXPECT_TRUE(pixel(v.samplePixel).near(v.color)) << pixel(v.samplePixel);
    // The quarters meet without a gap: the last pixel row of the upper left and the first of
    // the lower right.
    EXPECT_TRUE(pixel(99, 49).near(kRed)) << pixel(99, 49);
    EXPECT_TRUE(pixel(100, 50).near(kYellow)) << pixel(100, 50);
    EXPECT_EQ(renderer->lastFrame().cameras, 4);
}

TEST_F(RenderTest, WorldToScreenMatchesWhereARotatedOffCentreCameraDraws) {
    // Bottom-right quarter, turned a quarter turn: the world's +y points to the screen's right.
    Camera& cam = camera({0.5f, 0.0f, 0.5f, 0.5f}, {0, 0}, 10.0f, 90.0f);
    cam.setBackgroundColor(kBlack);
    quad(kRed, {0, 6, 0}, 2.0f);
    frame();
    const Vec2 onScreen = cam.worldToScreen({0, 6, 0});
    // Viewport pixels x 100..200, y 50..100; 2.5 pixels per unit; centre (150, 75).
    EXPECT_NEAR(onScreen.x, 150.0f + 6.0f * 2.5f, 1e-3f);
    EXPECT_NEAR(onScreen.y, 75.0f, 1e-3f);
    EXPECT_TRUE(pixel(onScreen).near(kRed)) << pixel(onScreen);
    EXPECT_TRUE(pixel(150, 75 - 15).near(kBlack)) << "unturned, the quad would be above the centre";
    EXPECT_TRUE(pixel(50, 25).near(kBlack)) << "outside the viewport nothing is drawn but the first clear";
}

TEST_F(RenderTest, DrawOrderIsMaterialOrderThenDepthThenCreation) {
    struct Case {
        const char* what;
        int firstOrder;
        float firstZ;
        int secondOrder;
        float secondZ;
        Color expected;  // first quad is red, second green
    };
    const Case cases[] = {
        {"higher material order draws later, even when farther", 1, 50.0f, 0, -5.0f, kRed},
        {"same order: the nearer (smaller z) draws later", 0, -5.0f, 0, 50.0f, kRed},
        {"same order: the farther draws first", 0, 50.0f, 0, -5.0f, kGreen},
        {"same order and depth: the later-made draws later", 0, 0.0f, 0, 0.0f, kGreen},
    };
    Camera& cam = camera({}, {0, 0});
    cam.setClipRange(0.3f, 1000.0f);
    for (const Case& c : cases) {
        MeshRenderer& first = quad(kRed, {0, 0, c.firstZ}, 10.0f, c.firstOrder);
        MeshRenderer& second = quad(kGreen, {0, 0, c.secondZ}, 10.0f, c.secondOrder);
        frame();
        reread();
        EXPECT_TRUE(pixel(100, 50).near(c.expected)) << c.what << ": " << pixel(100, 50);
        engine.destroyImmediate(&first.gameObject());
        engine.destroyImmediate(&second.gameObject());
    }
}

TEST_F(RenderTest, CullingMaskHidesALayerForOneCameraOnly) {
    Camera& left = camera({0.0f, 0.0f, 0.5f, 1.0f}, {0, 0});
    camera({0.5f, 0.0f, 0.5f, 1.0f}, {0, 0});
    left.setCullingMask(~(1u << 3));
    quad(kRed, {0, 0, 0}, 5.0f, 0, 3);
    quad(kBlue, {0, 0, 0}, 2.0f, 1, 0);  // layer 0 stays in both
    frame();
    EXPECT_TRUE(pixel(58, 50).near(kGrey)) << pixel(58, 50);
    EXPECT_TRUE(pixel(158, 50).near(kRed)) << pixel(158, 50);
    EXPECT_TRUE(pixel(50, 50).near(kBlue)) << pixel(50, 50);
}

TEST_F(RenderTest, HiddenByDepthOffScreenOrHookAreNotDrawn) {
    Camera& left = camera({0.0f, 0.0f, 0.5f, 1.0f}, {0, 0});
    camera({0.5f, 0.0f, 0.5f, 1.0f}, {0, 0});
    MeshRenderer& shownRight = quad(kRed, {0, 0, 0}, 5.0f);
    MeshRenderer& behind = quad(kBlue, {0, 0, 0}, 8.0f);
    behind.transform().setLocalPosition({0, 0, -1000000.0f});  // how the game hides a mesh
    quad(kGreen, {500, 0, 0}, 5.0f);                           // far off screen
    // The left camera hides the red quad while it draws, as a per-player light manager does.
    left.setRenderHooks([&](Camera&) { shownRight.setVisible(false); },
                        [&](Camera&) { shownRight.setVisible(true); });
    frame();
    EXPECT_TRUE(pixel(50, 50).near(kGrey)) << pixel(50, 50);
    EXPECT_TRUE(pixel(150, 50).near(kRed)) << pixel(150, 50);
    EXPECT_TRUE(shownRight.visible());
    EXPECT_GE(renderer->lastFrame().culled, 2) << "the far quad is culled by each camera";
}

TEST_F(RenderTest, ProceduralTextureIsMappedWithVUpwards) {
    camera({}, {0, 0});
    MeshRenderer& r = quad({1, 1, 1}, {0, 0, 0}, 18.0f);
    r.material().texture = Texture::generate(16, 16, textures::gradient(kBlack, {1, 1, 1}));
    frame();
    const Rgba top = pixel(100, 12);
    const Rgba bottom = pixel(100, 88);
    EXPECT_GT(top.r, 200) << top;
    EXPECT_LT(bottom.r, 55) << bottom;
    // Unchanged textures go to the device once.
    const long long uploads = renderer->textureUploads();
    frame();
    EXPECT_EQ(renderer->textureUploads(), uploads);
    r.material().texture->setPixels(1, 1, {0, 255, 0, 255});
    frame();
    reread();
    EXPECT_EQ(renderer->textureUploads(), uploads + 1);
    EXPECT_TRUE(pixel(100, 50).near(kGreen)) << pixel(100, 50);

    // A mesh made without uvs still shows its texture (stretched over its bounds).
    r.setMesh(Mesh::makePolygon({{-9, -9}, {9, -9}, {9, 9}, {-9, 9}}));
    r.material().texture = Texture::generate(4, 4, textures::gradient(kBlue, kBlue));
    frame();
    reread();
    EXPECT_TRUE(pixel(100, 50).near(kBlue)) << pixel(100, 50);
}

// Opaque texels are copied without blending; anything see-through must still blend, also after
// a texture's pixels change from opaque to see-through.
TEST_F(RenderTest, SeeThroughTexelsAndColoursStillBlendOverWhatIsBeneath) {
    camera({}, {0, 0});
    quad(kRed, {0, 0, 0}, 18.0f, 0);
    MeshRenderer& top = quad({1, 1, 1}, {0, 0, 0}, 18.0f, 1);
    const struct {
        const char* name;
        std::vector<uint8_t> texel;
        float colourAlpha;
        Color expected;
    } kCases[] = {
        {"opaque blue", {0, 0, 255, 255}, 1.0f, kBlue},
        {"half see-through blue", {0, 0, 255, 128}, 1.0f, {0.5f, 0, 0.5f}},
        {"clear", {0, 0, 255, 0}, 1.0f, kRed},
        {"opaque blue, half see-through colour", {0, 0, 255, 255}, 0.5f, {0.5f, 0, 0.5f}},
        {"opaque blue again", {0, 0, 255, 255}, 1.0f, kBlue},
    };
    top.material().texture = Texture::fromPixels(1, 1, {0, 0, 255, 255});
    for (const auto& c : kCases) {
        top.material().texture->setPixels(1, 1, c.texel);
        top.material().color = {1, 1, 1, c.colourAlpha};
        frame();
        reread();
        EXPECT_TRUE(pixel(100, 50).near(c.expected, 4)) << c.name << " " << pixel(100, 50);
    }
}

TEST_F(RenderTest, TextureTurnedByQuarterTurnsKeepsItsCornersWhereverTheTurnComesFrom) {
    // Four colours, one to each corner of the texture, on a quad twice as wide as tall. The
    // software renderer draws a textured screen-aligned rectangle as a plain copy, which would
    // mirror a quarter-turned texture instead of turning it; drawn as two loose triangles it
    // would be turned but shifted by a texel, so turned corners are also sampled next to the
    // middle lines (unturned, SDL's triangles squeeze the last texel row and column).
    struct Texel {
        Color color;
        Vec2 side;  // which quarter of the quad, as signs
    };
    const Texel texels[] = {
        {kRed, {-1.0f, 1.0f}},     // top left of the image
        {kGreen, {1.0f, 1.0f}},    // top right
        {kBlue, {-1.0f, -1.0f}},   // bottom left
        {kYellow, {1.0f, -1.0f}},  // bottom right
    };
    // 4 x 4 texels, a colour to each 2 x 2 corner (SDL's software triangles reach the last
    // texel row and column only at the edge: a 2 x 2 texture would show one colour unturned).
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Color c = texels[(y / 2) * 2 + x / 2].color;
            rgba.insert(rgba.end(), {toByte(c.r), toByte(c.g), toByte(c.b), 255});
        }
    auto texture = Texture::fromPixels(4, 4, rgba);
    texture->setFilter(TextureFilter::Nearest);

    Camera& cam = camera({}, {0, 0}, 50.0f);  // one pixel per unit, centre (100, 50)
    cam.setBackgroundColor(kBlack);
    GameObject& o = engine.createObject("turned");
    Material m;
    m.texture = texture;
    MeshRenderer& r = o.addComponent<MeshRenderer>(Mesh::makeQuad(60.0f, 30.0f), m);
    auto mirroredQuad = Mesh::makeQuad(60.0f, 30.0f);
    for (Vec2& uv : mirroredQuad->uvs)
        uv.x = 1.0f - uv.x;

    for (const bool mirrored : {false, true})
        for (const bool turnCamera : {false, true})
            for (const float degrees : {0.0f, 90.0f, 180.0f, 270.0f, -90.0f}) {
                r.setMesh(mirrored ? mirroredQuad : Mesh::makeQuad(60.0f, 30.0f));
                o.transform().setRotation(turnCamera ? 0.0f : degrees);
                cam.transform().setRotation(turnCamera ? degrees : 0.0f);
                frame();
                reread();
                auto at = [&](Vec2 local) {
                    return cam.worldToScreen(Vec3(rotateDegrees(local, o.transform().rotation())));
                };
                const char* what = turnCamera ? "camera" : "quad";
                for (const Texel& t : texels) {
                    const Vec2 side{mirrored ? -t.side.x : t.side.x, t.side.y};
                    const bool quarter = std::fmod(std::fabs(degrees), 180.0f) == 90.0f;
                    const Vec2 corner{side.x * 15.0f, side.y * 7.5f};
                    for (const Vec2 local : {corner, quarter ? side * 1.5f : corner})
                        EXPECT_TRUE(pixel(at(local)).near(t.color))
                            << what << " turned " << degrees << (mirrored ? " mirrored" : "") << " at "
                            << at(local).x << ", " << at(local).y << ": " << pixel(at(local));
                }
                // Nothing outside the turned quad.
                EXPECT_TRUE(pixel(at({0.0f, 17.0f})).near(kBlack)) << what << " " << degrees;
            }

    // The material's colour and transparency still apply to a turned texture.
    r.material().color = {1.0f, 1.0f, 1.0f, 0.5f};
    r.setMesh(Mesh::makeQuad(60.0f, 30.0f));
    o.transform().setRotation(90.0f);
    cam.transform().setRotation(0.0f);
    frame();
    reread();
    const Vec2 red = cam.worldToScreen(Vec3(rotateDegrees({-15.0f, 7.5f}, 90.0f)));
    EXPECT_TRUE(pixel(red).near({0.5f, 0.0f, 0.0f})) << pixel(red);
}

TEST_F(RenderTest, TurnedSpriteKeepsItsPlaceInTheDrawOrderOfItsBatch) {
    // Three quads sharing one texture make one batch; the turned one in the middle is drawn
    // on its own but still over the first and under the last.
    camera({}, {0, 0}, 50.0f).setBackgroundColor(kBlack);
    auto white = Texture::fromPixels(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255));
    struct Layer {
        Color color;
        Vec2 size;
        float degrees;
    };
    const Layer layers[] = {{kRed, {80, 40}, 0.0f}, {kGreen, {60, 30}, 90.0f}, {kBlue, {10, 10}, 0.0f}};
    for (int i = 0; i < 3; ++i) {
        GameObject& o = engine.createObject("layer");
        o.transform().setRotation(layers[i].degrees);
        Material m;
        m.color = layers[i].color;
        m.texture = white;
        o.addComponent<MeshRenderer>(Mesh::makeQuad(layers[i].size.x, layers[i].size.y), m);
    }
    frame();
    EXPECT_TRUE(pixel(100, 50).near(kBlue)) << pixel(100, 50);
    EXPECT_TRUE(pixel(100, 25).near(kGreen)) << pixel(100, 25);  // the turned quad is 60 tall
    EXPECT_TRUE(pixel(125, 50).near(kRed)) << pixel(125, 50);    // and 30 wide
}

TEST_F(RenderTest, PointLightBrightensLitMaterialsOnlyWhenThePresetHasLights) {
    camera({}, {0, 0});
    MeshRenderer& r = quad({1, 1, 1}, {0, 0, 0}, 40.0f);
    r.setMesh([] {
        // A grid, so lighting (per vertex) varies across the quad.
        auto m = std::make_shared<Mesh>();
        const int n = 8;
        for (int y = 0; y <= n; ++y)
            for (int x = 0; x <= n; ++x)
                m->vertices.push_back({-20.0f + 40.0f * x / n, -20.0f + 40.0f * y / n, 0});
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                const uint32_t i = y * (n + 1) + x;
                m->indices.insert(m->indices.end(), {i, i + 1, i + n + 2, i, i + n + 2, i + n + 1});
            }
        m->recalculateBounds();
        return m;
    }());
    GameObject& lamp = engine.createObject("lamp");
    lamp.transform().setPosition({-8, 0, 0});
    Light& light = lamp.addComponent<Light>();
    light.setRange(10.0f);
    renderer->setAmbient({0.2f, 0.2f, 0.2f});

    renderer->setQuality(4);
    frame();
    const Rgba nearLight = pixel(Vec2{100 - 8 * 5, 50});
    const Rgba farAway = pixel(Vec2{100 + 8 * 5, 50});
    EXPECT_GT(nearLight.r, 150) << nearLight;
    EXPECT_NEAR(farAway.r, 51, 3) << "ambient only: " << farAway;

    renderer->setQuality(0);  // lights off: materials drawn unlit
    frame();
    reread();
    EXPECT_TRUE(pixel(Vec2{100 + 8 * 5, 50}).near({1, 1, 1}));
}

TEST_F(RenderTest, ScreenshotWritesAPngThatLoadsBackWithTheFrameSizeAndColours) {
    camera({0.0f, 0.0f, 1.0f, 0.5f}, {0, 0}).setBackgroundColor(kBlue);
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("cavewing_render_shot_" + std::to_string(::getpid()) + ".png");
    frame();
    renderer->present();  // reading after present still sees the frame
    ASSERT_TRUE(renderer->saveScreenshot(path.string()));
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, kWidth);
    EXPECT_EQ(loaded->h, kHeight);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    auto at = [&](int x, int y) {
        return static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    };
    EXPECT_EQ(at(10, 90)[2], 255) << "the lower half is the camera's blue";
    EXPECT_EQ(at(10, 10)[2], 0) << "the upper half is the black first clear";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(path);

    EXPECT_FALSE(renderer->saveScreenshot("/nonexistent-dir/shot.png"));
}

TEST_F(RenderTest, ResolutionChangeResizesTheFrameAndTheCameraConversions) {
    Camera& cam = camera({}, {0, 0});
    ASSERT_TRUE(renderer->setResolution(64, 32));
    EXPECT_FALSE(renderer->setResolution(0, 32));
    EXPECT_EQ(renderer->width(), 64);
    const Vec2 centre = cam.worldToScreen({0, 0, 0});
    EXPECT_FLOAT_EQ(centre.x, 32.0f);
    EXPECT_FLOAT_EQ(centre.y, 16.0f);
    frame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(rgba, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    renderer->setVsync(true);  // the software renderer may refuse; it must not break anything
    EXPECT_TRUE(renderer->settings().vsync);
}

TEST(RendererWithoutDevice, RunsTheSceneAndDrawsNothing) {
    RenderSettings s;
    s.headless = true;
    s.videoDriver = "no-such-video-driver";
    s.width = 320;
    s.height = 200;
    Renderer renderer(s);
    EXPECT_FALSE(renderer.available());
    Engine engine;
    engine.provideService(renderer);
    GameObject& o = engine.createObject("camera");
    Camera& cam = o.addComponent<Camera>();
    engine.createObject("quad").addComponent<MeshRenderer>(Mesh::makeQuad(1, 1), Material{});
    engine.runFrames(3);
    renderer.render(engine);
    renderer.present();
    renderer.drawText({0, 0, 100, 20}, "hello", {});
    EXPECT_FALSE(renderer.saveScreenshot("never-written.png"));
    EXPECT_FALSE(std::filesystem::exists("never-written.png"));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_FALSE(renderer.readPixels(rgba, w, h));
    // Cameras still convert on the configured screen.
    const Vec2 centre = cam.worldToScreen({0, 0, 0});
    EXPECT_FLOAT_EQ(centre.x, 160.0f);
    EXPECT_FLOAT_EQ(centre.y, 100.0f);
}

}  // namespace
}  // namespace engine::test
