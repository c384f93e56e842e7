#pragma once
// The destructible land pieces of a scene as plain data, in a compact form one device sends
// another: a client whose terrain drifted from the host's, or one that joins a level already
// being played, takes the host's pieces. Pieces of types that explosions cannot cut are the
// same on every device and are left out.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "world/land_polygon.h"

namespace engine {
class Engine;
}

struct TerrainPieceData {
    int type = 0;
    float depth = 0.0f;
    engine::Vec3 position;
    LandPolygon outline;  // relative to the position
    bool operator==(const TerrainPieceData&) const = default;
};

namespace TerrainSnapshot {

// What refuses a snapshot: more pieces or points than any level holds.
inline constexpr size_t MAX_PIECES = 20000;
inline constexpr size_t MAX_POINTS = 2000000;

// The live pieces of a type an explosion can cut.
std::vector<TerrainPieceData> Collect(const engine::Engine& engine);

// Version byte, then per piece its type, depth, position and outline (points as differences
// from the one before, in variable-length integers).
void Encode(std::span<const TerrainPieceData> pieces, std::vector<uint8_t>& out);
// False with the reason for anything but a well-formed snapshot; `pieces` is then empty.
bool Decode(std::span<const uint8_t> bytes, std::vector<TerrainPieceData>& pieces, std::string& why);

// Replaces the scene's cuttable pieces with these (through the scene's polygon manager, so
// they look and collide as pieces made by the level). Returns false when the scene has no
// polygon manager. The areas that changed are handed to `changed` (world x, y, radius).
struct ChangedArea {
    float x = 0.0f, y = 0.0f, radius = 0.0f;
};
bool Replace(engine::Engine& engine, std::span<const TerrainPieceData> pieces,
             std::vector<ChangedArea>* changed = nullptr);

}  // namespace TerrainSnapshot
