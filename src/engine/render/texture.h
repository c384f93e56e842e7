#pragma once
// A texture made by code: from an RGBA8 pixel buffer (row 0 is the top row) or from a
// generator evaluated per texel. It lives in memory and is uploaded to the renderer lazily,
// the first time a material that uses it is drawn, and again after its pixels change.
// Generated textures follow the quality preset's texture detail (fewer texels when low).
// Mesh texture coordinates put v = 0 at the bottom of the image.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

namespace detail {
class DeviceTexture;
}

enum class TextureFilter { Linear, Nearest };

// Colour of the texel at (u, v), both 0..1, v = 0 at the bottom.
using TextureGenerator = std::function<Color(float u, float v)>;

class Texture {
public:
    // rgba holds width * height * 4 bytes; a wrong size gives a blank (transparent) texture.
    Texture(int width, int height, std::vector<uint8_t> rgba);
    Texture(int width, int height, TextureGenerator generator);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba) {
        return std::make_shared<Texture>(width, height, std::move(rgba));
    }
    static std::shared_ptr<Texture> generate(int width, int height, TextureGenerator generator) {
        return std::make_shared<Texture>(width, height, std::move(generator));
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    TextureFilter filter() const { return m_filter; }
    void setFilter(TextureFilter f) { m_filter = f; }
    bool generated() const { return static_cast<bool>(m_generator); }

    // Replaces the pixels (and drops a generator); the next draw uploads them again.
    void setPixels(int width, int height, std::vector<uint8_t> rgba);
    // Bumped by every change, so the uploaded copy knows it is stale.
    uint64_t version() const { return m_version; }

    // The texels at a detail divisor (1 = full size; generated textures only shrink, at
    // least 1 x 1). width and height receive the size of the returned buffer.
    const std::vector<uint8_t>& pixels(int detailDivisor, int& width, int& height) const;

    // The renderer's uploaded copy; only the renderer touches it.
    std::shared_ptr<detail::DeviceTexture>& deviceTexture() const { return m_device; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_rgba;
    TextureGenerator m_generator;
    mutable std::vector<uint8_t> m_generatedRgba;
    mutable int m_generatedDivisor = 0;
    mutable int m_generatedWidth = 0;
    mutable int m_generatedHeight = 0;
    TextureFilter m_filter = TextureFilter::Linear;
    uint64_t m_version = 1;
    mutable std::shared_ptr<detail::DeviceTexture> m_device;
};

// Generators for the game's procedural art.
namespace textures {
// Vertical gradient, bottom colour to top colour.
TextureGenerator gradient(Color bottom, Color top);
// Smooth value noise between two colours; cells is the noise frequency across the texture.
TextureGenerator noise(uint32_t seed, float cells, Color a, Color b);
// Rock: layered noise with dark cracks.
TextureGenerator rock(uint32_t seed, Color base, Color dark);
// A round spot fading to transparent at the edge (particles, glows).
TextureGenerator softDisc(Color color = {});
// Smooth value noise 0..1 at (x, y) in lattice cells that repeats every `period` cells, for
// generators whose textures must tile without seams.
float tilingNoise(uint32_t seed, float x, float y, int period);
}  // namespace textures

}  // namespace engine
