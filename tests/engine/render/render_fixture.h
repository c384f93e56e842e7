/*
 * Each test gets its own 200 x 100 renderer and engine, fills the scene through quad and camera,
 * draws with frame and samples with pixel. The first sample copies the whole frame into a buffer
 * that later samples reuse, so reread must come between drawing again and sampling again. With the
 * default camera height, a full-screen camera at the origin shows 5 pixels per unit, with the
 * origin at pixel (100, 50).
 */
#pragma once
// A headless renderer, an engine that has it as its service, and helpers to build quads and
// cameras and to read back pixels of the last frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"

namespace engine::test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    // Alpha is not compared. Channels are rounded to bytes first: 0.5 becomes 128, so 126 to 130
    // pass by default.
    bool near(Color c, int tolerance = 2) const {
        auto close = [tolerance](int v, float f) {
            return std::abs(v - static_cast<int>(f * 255.0f + 0.5f)) <= tolerance;
        };
        return close(r, c.r) && close(g, c.g) && close(b, c.b);
    }
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

inline constexpr Color kRed{1, 0, 0};
inline constexpr Color kGreen{0, 1, 0};
inline constexpr Color kBlue{0, 0, 1};
inline constexpr Color kYellow{1, 1, 0};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kGrey{0.5f, 0.5f, 0.5f};

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    void SetUp() override {
        RenderSettings s;
        s.width = kWidth;
        s.height = kHeight;
        s.headless = true;
        renderer = std::make_unique<Renderer>(s);
        // A fatal failure in SetUp keeps the test body from running without a device.
        ASSERT_TRUE(renderer->available())
            << "the offscreen driver with the software renderer should always work";
        engine.provideService(*renderer);
    }

    MeshRenderer& quad(Color color, Vec3 position, float size = 10.0f, int drawOrder = 0, int layer = 0) {
        GameObject& o = engine.createObject("quad");
        o.setLayer(layer);
        o.transform().setPosition(position);
        Material m;
        m.color = color;
        m.drawOrder = drawOrder;
        return o.addComponent<MeshRenderer>(Mesh::makeQuad(size, size), m);
    }

    Camera& camera(ViewportRect viewport, Vec2 at, float halfHeight = 10.0f, float rotation = 0.0f,
                   float depth = 0.0f) {
        GameObject& o = engine.createObject("camera");
        // Set back to z -10 so that quads at z 0, and even at -5, lie in front of the near plane.
        o.transform().setPosition({at.x, at.y, -10.0f});
        o.transform().setRotation(rotation);
        Camera& c = o.addComponent<Camera>();
        c.setViewport(viewport);
        c.setOrthographicSize(halfHeight);
        c.setDepth(depth);
        // Grey tells an empty spot inside a viewport from the black outside all cameras.
        c.setBackgroundColor(kGrey);
        return c;
    }

    void frame() { renderer->render(engine); }

    Rgba pixel(int x, int y) {
        if (pixels.empty()) {
            int w = 0, h = 0;
            EXPECT_TRUE(renderer->readPixels(pixels, w, h));
        }
        // Rows run from the top, four bytes a pixel: (100, 50) starts at byte 40400. The row
        // length is the fixture's width, so a test that changes the resolution has to read the
        // pixels itself.
        const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4u;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    Rgba pixel(Vec2 p) { return pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
    // Drop the cached read-back after drawing another frame.
    void reread() { pixels.clear(); }

    // Declared before the engine so that it is destroyed after it; the engine is given only a
    // reference to it.
    std::unique_ptr<Renderer> renderer;
    Engine engine;
    std::vector<uint8_t> pixels;
};

}  // namespace engine::test
