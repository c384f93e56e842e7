#pragma once
// One number for the shape of all the terrain: every land piece's outline in world units with
// its land type. Two devices whose terrain came out the same from the same explosions get the
// same number, whatever order their scenes list the pieces in.
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/math.h"
#include "world/land_polygon.h"

namespace engine {
class Engine;
}

struct TerrainPiece {
    int type = 0;
    engine::Vec3 position;                 // of the piece; outline points are relative to it
    const LandPolygon* outline = nullptr;  // null counts as an empty outline
};

uint64_t TerrainHashOf(std::span<const TerrainPiece> pieces);
// The live land pieces of the engine's scene (pieces cut away this frame do not count).
uint64_t TerrainHash(const engine::Engine& engine);
// Sixteen lower-case hexadecimal digits.
std::string TerrainHashText(uint64_t hash);
