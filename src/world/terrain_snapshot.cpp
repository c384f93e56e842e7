/*
 * Turns the cuttable land pieces of a scene into bytes and back, and swaps them in a running
 * scene. Collect copies live pieces into plain TerrainPieceData, Encode writes those as bytes,
 * Decode rebuilds them while checking each value, and Replace puts them into a scene through its
 * polygon manager. The bytes carry no field names, so Encode and Decode must agree on the order
 * and width of each field. No state is kept between calls.
 */
#include "world/terrain_snapshot.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/identifiers/scene_tags.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "world/script_land.h"
#include "world/script_polygon_manager.h"

namespace TerrainSnapshot {

namespace {

// Decode refuses any other first byte, so a change to the byte layout needs a new number here.
constexpr uint8_t kVersion = 1;

// Shared by Collect, Decode and Replace, so that the types sent, accepted and removed are the same
// set. Were Replace to remove a type that Collect skips, those pieces would vanish with nothing to
// take their place.
bool cuttable(int type) {
    return scriptLand::ExplosionRadiusMultiplier(type) > 0.0f;
}

// Seven bits per byte, lowest first, with the high bit set on all but the last: 300 becomes 0xAC
// 0x02. Zero still takes one byte.
void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// Folds the sign into the lowest bit, so small steps in either direction stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. Unfolded, -1 would take ten bytes.
void putSigned(std::vector<uint8_t>& out, int64_t v) {
    putVarint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

// Keeps the exact bit pattern, and shifting puts the lowest byte first whatever the byte order of
// the machine.
void putFloat(std::vector<uint8_t>& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// A cursor over bytes it does not own. A failed read may already have moved `at` or written its
// output, so decoding has to end there.
struct Reader {
    std::span<const uint8_t> bytes;
    size_t at = 0;

    bool varint(uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= bytes.size())
                return false;
            const uint8_t b = bytes[at++];
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                return true;
        }
        return false;  // longer than any 64-bit number
    }
    bool signedVarint(int64_t& v) {
        uint64_t u;
        if (!varint(u))
            return false;
        // Undoes the fold of putSigned: 3 gives 1 ^ -1 = -2, and 4 gives 2 ^ 0 = 2.
        v = static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
        return true;
    }
    bool finite(float& f) {
        // `at` never passes the end, so this unsigned subtraction cannot wrap.
        if (bytes.size() - at < 4)
            return false;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(bytes[at++]) << (8 * i);
        std::memcpy(&f, &bits, sizeof f);
        return std::isfinite(f);
    }
};

}  // namespace

std::vector<TerrainPieceData> Collect(const engine::Engine& engine) {
    std::vector<engine::GameObject*> objects;
    engine.findObjectsWithTag(SceneTags::TAG_LAND, objects);
    std::vector<TerrainPieceData> pieces;
    pieces.reserve(objects.size());
    for (engine::GameObject* o : objects) {
        const scriptLand* land = o->getComponent<scriptLand>();
        // The test for an empty m_polygons guards the read of its first entry below.
        if (!land || land->IsCutAway() || !o->isAlive() || !cuttable(land->m_type) ||
            land->m_polygons.empty())
            continue;
        pieces.push_back({land->m_type, land->m_depth, o->transform().position(), land->m_polygons[0]});
    }
    return pieces;
}

void Encode(std::span<const TerrainPieceData> pieces, std::vector<uint8_t>& out) {
    out.clear();
    out.push_back(kVersion);
    putVarint(out, pieces.size());
    for (const TerrainPieceData& p : pieces) {
        // The type gets a single byte, so only values from 0 to 255 come back unchanged.
        out.push_back(static_cast<uint8_t>(p.type));
        putFloat(out, p.depth);
        putFloat(out, p.position.x);
        putFloat(out, p.position.y);
        putFloat(out, p.position.z);
        putVarint(out, p.outline.size());
        // Each outline starts again from (0, 0), so its first point is written whole: (100, 50),
        // (103, 48) goes out as 100, 50, 3, -2.
        int64_t x = 0, y = 0;
        for (const engine::IntPoint& q : p.outline) {
            putSigned(out, q.x - x);
            putSigned(out, q.y - y);
            x = q.x;
            y = q.y;
        }
    }
}

bool Decode(std::span<const uint8_t> bytes, std::vector<TerrainPieceData>& pieces, std::string& why) {
    pieces.clear();
    // Empties the output on every refusal, so pieces decoded before the bad one do not reach the
    // caller.
    const auto fail = [&](const char* reason) {
        pieces.clear();
        why = reason;
        return false;
    };
    Reader r{bytes};
    if (bytes.empty() || bytes[0] != kVersion)
        return fail("not a terrain snapshot of this version");
    r.at = 1;
    uint64_t count = 0;
    if (!r.varint(count) || count > MAX_PIECES)
        return fail("bad piece count");
    pieces.reserve(static_cast<size_t>(count));
    // Sum over all pieces so far. It stays at or below MAX_POINTS, which keeps the subtraction in
    // the size test from wrapping.
    size_t points = 0;
    for (uint64_t i = 0; i < count; ++i) {
        TerrainPieceData p;
        if (r.at >= bytes.size())
            return fail("cut short");
        p.type = bytes[r.at++];
        if (!cuttable(p.type))
            return fail("a piece of a type explosions do not cut");
        if (!r.finite(p.depth) || !r.finite(p.position.x) || !r.finite(p.position.y) ||
            !r.finite(p.position.z))
            return fail("a depth or position that is not a number");
        uint64_t n = 0;
        // A point takes two bytes at least: a count beyond what is left is refused before
        // anything is allocated for it (a few bytes must not cost megabytes).
        if (!r.varint(n) || n < 3 || n > MAX_POINTS - points || n > (bytes.size() - r.at) / 2)
            return fail("bad outline size");
        points += static_cast<size_t>(n);
        p.outline.resize(static_cast<size_t>(n));
        int64_t x = 0, y = 0;
        for (engine::IntPoint& q : p.outline) {
            int64_t dx = 0, dy = 0;
            if (!r.signedVarint(dx) || !r.signedVarint(dy))
                return fail("cut short");
            // Level coordinates are 32-bit; anything beyond is no outline of ours (and a step
            // that large could not be added safely).
            constexpr int64_t kSpan = int64_t{1} << 33;
            // Two 32-bit values differ by less than 2^32, so this bound turns away no valid step.
            if (dx > kSpan || dx < -kSpan || dy > kSpan || dy < -kSpan)
                return fail("a point out of range");
            x += dx;
            y += dy;
            if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX)
                return fail("a point out of range");
            q = {x, y};
        }
        pieces.push_back(std::move(p));
    }
    // The pieces must use up the bytes exactly; a remainder means that count and content disagree.
    if (r.at != bytes.size())
        return fail("bytes after the last piece");
    return true;
}

bool Replace(engine::Engine& engine, std::span<const TerrainPieceData> pieces,
             std::vector<ChangedArea>* changed) {
    // Looked up before anything is removed, so a scene without a manager keeps its pieces.
    scriptPolygonManager* manager = scriptPolygonManager::Find(engine);
    if (!manager)
        return false;
    const auto note = [&](const scriptLand& land, engine::Vec3 at) {
        if (!changed)
            return;
        const scriptLand::Rect& r = land.m_aabb;
        // Half the diagonal, so the circle around the box's centre covers its corners: a 60 by 80
        // box gives radius 50.
        const float half = 0.5f * std::hypot(r.width, r.height);
        changed->push_back({at.x + r.x + 0.5f * r.width, at.y + r.y + 0.5f * r.height, half});
    };
    std::vector<engine::GameObject*> objects;
    engine.findObjectsWithTag(SceneTags::TAG_LAND, objects);
    // The old pieces go before the new ones are made; the other way round, the tag search could
    // find the new ones and remove them too.
    for (engine::GameObject* o : objects) {
        scriptLand* land = o->getComponent<scriptLand>();
        if (!land || land->IsCutAway() || !o->isAlive() || !cuttable(land->m_type))
            continue;
        note(*land, o->transform().position());
        land->Remove();
    }
    for (const TerrainPieceData& p : pieces) {
        engine::GameObject* o =
            manager->ROVOD_CreateLandPiece(p.outline, p.position.x, p.position.y, p.position.z, p.type);
        scriptLand* land = o ? o->getComponent<scriptLand>() : nullptr;
        if (!land)
            continue;
        // The creation call is given no depth, so it is set on the finished piece and UpdateDepth
        // follows.
        land->m_depth = p.depth;
        land->UpdateDepth();
        note(*land, p.position);
    }
    return true;
}

}  // namespace TerrainSnapshot
