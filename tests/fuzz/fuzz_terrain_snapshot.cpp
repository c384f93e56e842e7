// Any bytes as the land pieces a host sends: refused, or decoded, encoded back to the same
// pieces, and built into a scene's terrain (as a client that takes the host's pieces does).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "world/terrain_setup.h"
#include "world/terrain_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    std::vector<TerrainPieceData> pieces;
    std::string why;
    if (!TerrainSnapshot::Decode(bytes, pieces, why))
        return 0;
    std::vector<uint8_t> out;
    TerrainSnapshot::Encode(pieces, out);
    std::vector<TerrainPieceData> again;
    if (!TerrainSnapshot::Decode(out, again, why) || again != pieces)
        __builtin_trap();
    engine::Engine engine;
    createPolygonManager(engine, 0, 0.0f);
    TerrainSnapshot::Replace(engine, pieces);
    engine.tick(1.0f / 60.0f);
    return 0;
}
