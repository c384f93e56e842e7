// One terrain on every device: the server's periodic check of the clients' terrain, and its
// land pieces for a client that drifted or joined a level already being played.
#include <algorithm>
#include <cstdio>

#include "ai/script_navigation_engine.h"
#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "core/match_recorder.h"
#include "core/rpc_args.h"
#include "core/script_game_controller.h"
#include "core/script_match_data.h"
#include "engine/core/engine.h"
#include "engine/net/network.h"
#include "world/script_land.h"
#include "world/terrain_hash.h"
#include "world/terrain_snapshot.h"

using rpc_args::arg;
using rpc_args::dropMalformed;

void scriptGameController::LoseALandPieceForTrying() {
    // A time of 0 or less turns this off. The flag is set before the search, so there is one try
    // even if no piece is found.
    if (m_landPieceLost || !(sm_loseLandPieceAtS > 0.0f) || sm_timeSinceLevelLoadS < sm_loseLandPieceAtS)
        return;
    m_landPieceLost = true;
    // The largest cuttable piece: the host keeps it, so the terrains surely differ.
    std::vector<engine::GameObject*> objects;
    engine().findObjectsWithTag(SceneTags::TAG_LAND, objects);
    scriptLand* largest = nullptr;
    float largestArea = 0.0f;
    for (engine::GameObject* o : objects) {
        scriptLand* land = o->getComponent<scriptLand>();
        // Pieces already cut away, or of a type that explosions do not cut, are no candidates.
        if (!land || land->IsCutAway() || !(scriptLand::ExplosionRadiusMultiplier(land->m_type) > 0.0f))
            continue;
        // Size is judged by the bounding box. As the comparison is strict and starts at 0, a piece
        // without area is never taken, and the first of two equal ones stays.
        const float area = land->m_aabb.width * land->m_aabb.height;
        if (area > largestArea) {
            largestArea = area;
            largest = land;
        }
    }
    if (largest)
        largest->Remove();
}

// Sends the number of cuts along with the hash, so a client can tell a missed cut from terrain of
// another shape. Hashing comes after the checks and is skipped when nobody is connected.
void scriptGameController::SendTerrainCheck() {
    engine::Network* n = net();
    engine::NetworkView* v = view();
    if (!n || !n->isServer() || n->connections().empty() || !v)
        return;
    v->rpc("RPCTerrainCheck", engine::RpcMode::Others, int32_t{m_terrainCuts},
           TerrainHashText(TerrainHash(engine())));
}

void scriptGameController::RPCTerrainCheck(int cuts, const std::string& hash) {
    if (!isClient() || !m_gameIsOn || sm_disabled)
        return;
    // Every explosion the server had cut before it sent this came before it, and each was cut
    // here as it came: the two terrains must be the same now.
    if (cuts == m_terrainCuts && hash == TerrainHashText(TerrainHash(engine())))
        return;
    if (m_terrainRequested)
        return;  // already on its way
    std::fprintf(stderr,
                 "cavewing: the terrain differs from the host's after %d cuts (the host made %d); taking the "
                 "host's land pieces\n",
                 m_terrainCuts, cuts);
    std::fflush(stderr);
    // Stays set until the pieces have been put in place, so further failed checks in the meantime
    // send no second request.
    m_terrainRequested = true;
    if (engine::NetworkView* v = view())
        v->rpc("RPCTerrainRequest", engine::RpcMode::Server);
}

void scriptGameController::RPCTerrainRequest(engine::NetworkPlayer sender) {
    engine::Network* n = net();
    if (!n || !n->isServer() || !m_gameIsOn || sm_disabled || sender == engine::kServerPlayer)
        return;
    // The pieces are large: a client that keeps asking gets them only now and then.
    const double now = n->time();
    // The gap is kept per client, and a client with no entry is served at once. SendTerrainPieces
    // writes the time itself, so pieces it sent for another reason count as well.
    const auto last = m_terrainSentAt.find(sender.id);
    if (last != m_terrainSentAt.end() && now - last->second < TERRAIN_SEND_GAP_S)
        return;
    SendTerrainPieces(sender);
}

void scriptGameController::SendTerrainPieces(engine::NetworkPlayer to) {
    engine::Network* n = net();
    engine::NetworkView* v = view();
    if (!n || !v)
        return;
    m_terrainSentAt[to.id] = n->time();
    std::vector<uint8_t> all;
    TerrainSnapshot::Encode(TerrainSnapshot::Collect(engine()), all);
    // Rounds up: data for two and a half parts makes three, the last one half full. The minimum of
    // 1 sends an empty part for an empty snapshot, so that the receiver still gets to its last
    // step.
    const size_t parts = std::max<size_t>(1, (all.size() + TERRAIN_PART_BYTES - 1) / TERRAIN_PART_BYTES);
    for (size_t p = 0; p < parts; ++p) {
        const size_t from = p * TERRAIN_PART_BYTES;
        const size_t to_ = std::min(all.size(), from + TERRAIN_PART_BYTES);
        engine::Bytes part(all.begin() + static_cast<std::ptrdiff_t>(from),
                           all.begin() + static_cast<std::ptrdiff_t>(to_));
        v->rpc("RPCTerrainPieces", to, int32_t{m_terrainCuts}, static_cast<int32_t>(p),
               static_cast<int32_t>(parts), std::move(part));
    }
}

void scriptGameController::RPCTerrainPieces(int cuts, int part, int parts,
                                            const std::vector<uint8_t>& bytes) {
    if (!isClient() || !m_gameIsOn || sm_disabled || parts < 1 || part < 0 || part >= parts)
        return;
    // The parts come in order, one after another; anything else starts again.
    if (part == 0) {
        m_terrainParts.clear();
        m_terrainPartsSeen = 0;
    }
    // A part counts just when it is the next one expected: after parts 0 and 1, part 3 is dropped
    // and the buffer stays as it was. The size test keeps the buffer within what the announced
    // number of parts can hold.
    if (part != m_terrainPartsSeen || m_terrainParts.size() + bytes.size() > parts * TERRAIN_PART_BYTES)
        return dropMalformed("RPCTerrainPieces");
    m_terrainParts.insert(m_terrainParts.end(), bytes.begin(), bytes.end());
    if (++m_terrainPartsSeen < parts)
        return;
    std::vector<TerrainPieceData> pieces;
    std::string why;
    // The whole snapshot is decoded before the terrain is touched, so unreadable data leaves the
    // present land in place.
    const bool read = TerrainSnapshot::Decode(m_terrainParts, pieces, why);
    // The recorder takes the raw bytes and the request flag, so this must come before the buffer
    // is cleared and the flag is reset.
    if (MatchRecorder* r = recorder(); r && read)
        r->TerrainTaken(m_terrainParts, cuts, m_terrainRequested);
    m_terrainParts.clear();
    m_terrainPartsSeen = 0;
    if (!read)
        return scriptMisc::DebugLog("scriptGameController: the host's land pieces are unreadable: " + why);
    std::vector<TerrainSnapshot::ChangedArea> changed;
    if (!TerrainSnapshot::Replace(engine(), pieces, &changed))
        return;
    // Taking over the server's count along with its land makes the next check compare equal
    // numbers; the client's own count could still be off.
    m_terrainCuts = cuts;
    // Pieces that arrive without a request, as for a client joining late, do not count as repairs.
    if (m_terrainRequested) {
        m_terrainRequested = false;
        ++sm_terrainRepairs;
    }
    // Just the areas that changed are updated in the navigation map, and not the whole level.
    if (scriptNavigationEngine* navigation = scriptNavigationEngine::sm_this)
        for (const TerrainSnapshot::ChangedArea& a : changed)
            navigation->UpdateMap_ROVOD(a.x, a.y, a.radius);
}

void scriptGameController::registerTerrainCalls() {
    // Arguments are checked for presence and type before their pointers are used, and a check from
    // anyone but the server is ignored.
    registerRpc("RPCTerrainCheck", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* cuts = arg<int32_t>(a, 0);
        const auto* hash = arg<std::string>(a, 1);
        if (!cuts || !hash)
            return dropMalformed("RPCTerrainCheck");
        if (info.sender != engine::kServerPlayer)
            return;
        RPCTerrainCheck(*cuts, *hash);
    });
    // The sender comes from the network's call info and not from an argument, so the pieces go
    // back to the client that asked.
    registerRpc("RPCTerrainRequest", [this](const engine::NetArgs&, const engine::RpcInfo& info) {
        RPCTerrainRequest(info.sender);
    });
    registerRpc("RPCTerrainPieces", [this](const engine::NetArgs& a, const engine::RpcInfo& info) {
        const auto* cuts = arg<int32_t>(a, 0);
        const auto* part = arg<int32_t>(a, 1);
        const auto* parts = arg<int32_t>(a, 2);
        const auto* bytes = arg<engine::Bytes>(a, 3);
        if (!cuts || !part || !parts || !bytes)
            return dropMalformed("RPCTerrainPieces");
        // Land is taken from the server alone; otherwise one client could replace the terrain of
        // another.
        if (info.sender != engine::kServerPlayer)
            return;
        RPCTerrainPieces(*cuts, *part, *parts, *bytes);
    });
}
