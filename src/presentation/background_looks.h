#pragma once
// The backdrops behind the play views, drawn by code: one look per background index of the
// level string (0 alien world, 1 dark caves, 2 deep space, 3 toy land) and one for the menus.
// Each look is a seamless plate texture, the colour its camera clears to, the tints of its
// stars from near to far, and the ambient light of the play views in front of it.
#include <array>
#include <memory>

#include "engine/core/math.h"

namespace engine {
class Texture;
}

namespace background_looks {

inline constexpr int LOOK_ALIEN_WORLD = 0;
inline constexpr int LOOK_DARK_CAVES = 1;
inline constexpr int LOOK_DEEP_SPACE = 2;
inline constexpr int LOOK_TOY_LAND = 3;
inline constexpr int LOOK_MENU = 4;
inline constexpr int LOOKS = 5;

// Texels across one plate texture (before the quality preset's detail divisor).
inline constexpr int PLATE_TEXELS = 512;
// Star tints of one look; stars take them in turn.
inline constexpr int MAX_STAR_TINTS = 4;

struct StarLook {
    std::array<engine::Color, MAX_STAR_TINTS> tints{};
    int tintCount = 1;
    float sizeNear = 14.0f;  // world units of the background camera
    float sizeFar = 7.0f;
};

struct Look {
    const char* name;
    engine::Color clearColor;
    StarLook stars;
    // The light of the level's world before the pilots' and explosions' lights: the darker it
    // is, the more the light around each pilot shows.
    engine::Color ambient{1.0f, 1.0f, 1.0f, 1.0f};
};

// The look of a background index; every index but 0..3 is the menu's.
int LookOf(int backgroundId);
const Look& GetLook(int look);
// The colour of one plate texel (u, v in 0..1, v up); tiles seamlessly in both directions.
engine::Color PlateTexel(int look, float u, float v);
// A generated (lazily drawn) plate texture of the look.
std::shared_ptr<engine::Texture> MakePlateTexture(int look);

}  // namespace background_looks
