#include "world/terrain_hash.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "common/identifiers/scene_tags.h"
#include "engine/core/engine.h"
#include "world/script_land.h"

namespace {

constexpr uint64_t kFnvOffset = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

void mix(uint64_t& h, int64_t value) {
    const auto v = static_cast<uint64_t>(value);
    for (int byte = 0; byte < 8; ++byte) {
        h ^= (v >> (8 * byte)) & 0xFF;
        h *= kFnvPrime;
    }
}

// Spreads a piece's hash over all bits, so that summing pieces does not cancel patterns.
uint64_t finish(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Positions are whole units: a piece at 10.0000001 on one device and 9.9999999 on another is
// the same terrain.
int64_t whole(float v) {
    return std::isfinite(v) ? static_cast<int64_t>(std::llround(v)) : 0;
}

}  // namespace

uint64_t TerrainHashOf(std::span<const TerrainPiece> pieces) {
    // A sum of the pieces' hashes: the same for any order, and two equal pieces still count twice.
    uint64_t total = 0;
    for (const TerrainPiece& piece : pieces) {
        uint64_t h = kFnvOffset;
        mix(h, piece.type);
        const int64_t x = whole(piece.position.x);
        const int64_t y = whole(piece.position.y);
        const size_t n = piece.outline ? piece.outline->size() : 0;
        mix(h, static_cast<int64_t>(n));
        for (size_t i = 0; i < n; ++i) {
            mix(h, x + (*piece.outline)[i].x);
            mix(h, y + (*piece.outline)[i].y);
        }
        total += finish(h);
    }
    return finish(total + pieces.size());
}

uint64_t TerrainHash(const engine::Engine& engine) {
    std::vector<engine::GameObject*> objects;
    engine.findObjectsWithTag(SceneTags::TAG_LAND, objects);
    std::vector<TerrainPiece> pieces;
    pieces.reserve(objects.size());
    for (engine::GameObject* o : objects) {
        const scriptLand* land = o->getComponent<scriptLand>();
        if (!land || land->IsCutAway() || !o->isAlive())
            continue;
        for (const LandPolygon& outline : land->m_polygons)
            pieces.push_back({land->m_type, o->transform().position(), &outline});
    }
    return TerrainHashOf(pieces);
}

std::string TerrainHashText(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
