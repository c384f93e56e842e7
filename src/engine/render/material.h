#pragma once
// How a renderer's triangles are coloured: a colour multiplied into the vertex colours, an
// optional texture, a draw order (lower draws first, before depth is looked at) and a blend.
#include <memory>

#include "engine/core/math.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace engine {

struct Material {
    Color color{};
    std::shared_ptr<Texture> texture;
    int drawOrder = 0;
    BlendMode blend = BlendMode::Alpha;
    // Lit materials take the scene's ambient light and point lights; interface and
    // background art usually is not.
    bool lit = true;

    // White, untextured and not lit: the usual material of the game's flat procedural looks.
    static Material unlit(int drawOrder, BlendMode blend = BlendMode::Alpha) {
        Material m;
        m.drawOrder = drawOrder;
        m.blend = blend;
        m.lit = false;
        return m;
    }
};

}  // namespace engine
