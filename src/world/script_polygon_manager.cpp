/*
 * Turns outlines into land pieces and keeps the parts of each piece in step. Editor polygons are
 * first truncated to integer outlines, then a copy of the land template is made and
 * ROVOD_ReplaceMesh fills in its drawn mesh, collider, layer and land data. Cutting or editing an
 * existing piece can go through the same rebuild, optionally limited to the changed area. The
 * point buffer and mesh workspace are members reused by every rebuild, so rebuilds must run one
 * after another.
 */
#include "world/script_polygon_manager.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "common/identifiers/scene_tags.h"
#include "common/script_misc.h"
#include "editor/script_editor_polygon.h"
#include "engine/core/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "world/land_collider.h"
#include "world/land_looks.h"
#include "world/script_land.h"

namespace {

int64_t truncateToInt32(float v) {
    // The sum is truncated toward zero to a 32-bit integer; values beyond that range (or not a
    // number) are pinned rather than left undefined.
    if (!(v == v))
        return 0;
    // 2147483520 is the largest float below 2^31. A limit of 2147483647 would round up to 2^31 as
    // a float and overflow the cast below.
    const float c = std::clamp(v, -2147483520.0f, 2147483520.0f);
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int64_t>(static_cast<int32_t>(c));
}

}  // namespace

scriptPolygonManager* scriptPolygonManager::Find(engine::Engine& engine) {
    engine::GameObject* o = engine.find(OBJECT_NAME);
    return o ? o->getComponent<scriptPolygonManager>() : nullptr;
}

LandPolygonList scriptPolygonManager::ROVOD_ConvertVector2ToPolygons(
    const std::vector<engine::Vec2>& vertices, float offsetX, float offsetY) {
    LandPolygonList out(1);
    out[0].reserve(vertices.size());
    for (const engine::Vec2& v : vertices)
        out[0].push_back({truncateToInt32(offsetX + v.x), truncateToInt32(offsetY + v.y)});
    return out;
}

// The type indexes the arrays unchecked, so it must be valid here; ROVOD_ReplaceMesh replaces an
// invalid one before it asks.
const engine::Material& scriptPolygonManager::MaterialFor(int type) const {
    const size_t t = static_cast<size_t>(type);
    if (m_materialQualityLevel == 0)
        return m_materials[t];
    if (m_materialQualityLevel == 1)
        return m_materialsLowQuality[t];
    return m_materialsLowestQuality[t];
}

void scriptPolygonManager::ROVOD_ConvertPolygonTo3DTriangleMesh(const LandPolygon& polygon, float x, float y,
                                                                float /*z*/, int type) {
    // Texture coordinates come from the world position, the piece's origin plus the local point,
    // so the texture runs on unbroken between neighbouring pieces. With a scale of 0.01, a point
    // at local x 50 in a piece at x 200 gets u = 2.5.
    const float s = scriptLand::TextureMapUvScale(type);
    m_points2D.resize(polygon.size());
    m_vertices3D.resize(polygon.size());
    m_texCoords2D.resize(polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i) {
        const float px = static_cast<float>(polygon[i].x), py = static_cast<float>(polygon[i].y);
        m_points2D[i] = {px, py};
        m_vertices3D[i] = {px, py, 1.0f};
        m_texCoords2D[i] = {s * (x + px), s * (y + py)};
    }
    m_meshIndices.clear();
    m_triangulator.triangulate(m_points2D, m_meshIndices);
}

void scriptPolygonManager::ROVOD_ReplaceMesh(engine::GameObject& piece, const LandPolygon& polygon, int type,
                                             const engine::TileBox* changed) {
    if (!isValidType(type)) {
        scriptMisc::DebugLog("scriptPolygonManager: land type " + std::to_string(type) +
                             " taken as border stone");
        type = TYPE_BORDER_STONE;
    }
    const engine::Vec3 position = piece.transform().position();
    m_points2D.resize(polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i)
        m_points2D[i] = {static_cast<float>(polygon[i].x), static_cast<float>(polygon[i].y)};

    // What is drawn: the outline cut along the type's texture grid, so the texture repeats
    // with world position and lines up across pieces and cuts. Each grid cell keeps its own
    // triangles, so a cut makes again only the cells it reached.
    auto* land = piece.getComponent<scriptLand>();
    // The cut-up outline is kept on the land itself, because a later partial update builds on the
    // cells of the previous call. A piece without land data uses the shared scratch tiles, which
    // may hold another piece's cells, so it is built whole even when a changed box is given.
    engine::TiledPolygon& tiles = land ? land->m_meshTiles : m_scratchTiles;
    // A tile spans kLandTextureRepeats repeats of the texture, and one repeat is 1 / scale world
    // units long. With a scale of 0.01 a repeat is 100 units, and four repeats would make a tile
    // of 400.
    const float tileSize = static_cast<float>(kLandTextureRepeats) / scriptLand::TextureMapUvScale(type);
    // A cell per texture repeat: small enough that a bite remakes little, large enough that
    // the mesh gains few vertices.
    constexpr int kCellsPerTile = kLandTextureRepeats;
    if (changed && land)
        tiles.update(m_points2D, position.xy(), tileSize, *changed, m_meshWorkspace, kCellsPerTile);
    else
        tiles.build(m_points2D, position.xy(), tileSize, m_meshWorkspace, kCellsPerTile);
    const engine::TiledMesh& tiled = tiles.mesh();
    auto* renderer = piece.getComponent<engine::MeshRenderer>();
    if (renderer) {
        std::shared_ptr<engine::Mesh> mesh = renderer->mesh();
        // The renderer and this local pointer account for two owners. A third means something else
        // draws the same mesh, and writing into it would change that object's look too.
        if (!mesh || mesh.use_count() > 2)  // shared with someone else: never edit theirs
            mesh = std::make_shared<engine::Mesh>();
        mesh->vertices.resize(tiled.vertices.size());
        for (size_t i = 0; i < tiled.vertices.size(); ++i)
            mesh->vertices[i] = {tiled.vertices[i].x, tiled.vertices[i].y, 1.0f};
        mesh->uvs = tiled.uvs;
        mesh->indices = tiled.indices;
        mesh->recalculateBounds();
        renderer->setMesh(mesh);
        // Slot 0 must exist before the material is assigned to it.
        if (renderer->materials().empty())
            renderer->materials().emplace_back();
        renderer->materials()[0] = MaterialFor(type);
    }

    const bool inEditor = piece.engine().sceneName() == scriptLand::EDITOR_SCENE;
    if (auto* collider = piece.getComponent<LandCollider>()) {
        // In play a background mask is only drawn, so its collider goes at once; the editor keeps
        // it. Nothing here adds a collider back if the piece later takes another type.
        if (type == TYPE_BACKGROUND_MASK && !inEditor) {
            piece.engine().destroyImmediate(collider);
        } else {
            collider->setLayer(type == TYPE_BORDER_STONE ? scriptLand::LAYER_BORDER : scriptLand::LAYER_LAND);
            // Water is a trigger, so bodies overlap it instead of being stopped by it.
            collider->setTrigger(type == TYPE_WATER);
            collider->setMaterial(m_physicMaterials[static_cast<size_t>(type)]);
            // The collider gets the whole outline in the piece's frame, not the grid-cut mesh, so
            // the texture cells add no edges to collide with.
            collider->setOutline(m_points2D);
        }
    }
    // Water overrides whatever z the caller gave; x and y stay as they were.
    if (type == TYPE_WATER)
        piece.transform().setPosition({position.x, position.y, scriptLand::WATER_DEPTH});

    // The outline and type are stored before the bounds and depth are refreshed, so that both
    // refer to the new shape. A piece holds exactly one outline after a rebuild.
    if (land) {
        land->m_type = type;
        land->m_polygons.resize(1);
        land->m_polygons[0] = polygon;
        land->RecalculateAABB();
        land->UpdateDepth();
    }
    piece.setLayer(type == TYPE_BORDER_STONE ? scriptLand::LAYER_BORDER : scriptLand::LAYER_LAND);
}

engine::GameObject* scriptPolygonManager::ROVOD_CreateLandPiece(const LandPolygon& polygon, float x, float y,
                                                                float z, int type) {
    engine::GameObject* piece = engine().instantiate(m_landPieceTemplate, {x, y, z}, 0.0f);
    if (!piece) {
        scriptMisc::DebugLog("scriptPolygonManager: the scene has no land piece template");
        return nullptr;
    }
    // Without a changed box the mesh is built from nothing, as a new copy has no earlier cells to
    // keep.
    ROVOD_ReplaceMesh(*piece, polygon, type);
    return piece;
}

engine::GameObject* scriptPolygonManager::ROVOD_CreateLandPiece(scriptEditorPolygon& polygon) {
    // With a zero offset the outline stays relative to the polygon, whose position becomes the
    // piece's. Only the vertices lose their fraction, so a vertex at 12.7 becomes 12 while the
    // position is passed on unrounded.
    const LandPolygonList outline = ROVOD_ConvertVector2ToPolygons(polygon.GetVertice2Ds(), 0.0f, 0.0f);
    const engine::Vec3 p = polygon.transform().position();
    return ROVOD_CreateLandPiece(outline[0], p.x, p.y, p.z, polygon.m_type);
}

engine::GameObject* scriptPolygonManager::BuildLand(scriptEditorPolygon& polygon) {
    return ROVOD_CreateLandPiece(polygon);
}

// Setting m_depth alone is not enough; UpdateDepth must follow to apply it. Objects without a
// scriptLand are left alone.
void scriptPolygonManager::SetLandDepth(engine::GameObject& land, float depth) {
    if (auto* l = land.getComponent<scriptLand>()) {
        l->m_depth = depth;
        l->UpdateDepth();
    }
}

int scriptPolygonManager::ROVOD_ConvertEditorPolygons(engine::Engine& engine) {
    scriptPolygonManager* manager = Find(engine);
    if (!manager) {
        scriptMisc::DebugLog("scriptPolygonManager: no Polygon Manager, the level has no terrain");
        return 0;
    }
    // The polygons are gathered before the loop, since each one is destroyed inside it.
    std::vector<engine::GameObject*> polygons;
    engine.findObjectsWithTag(SceneTags::TAG_POLYGON, polygons);
    int made = 0;
    for (engine::GameObject* object : polygons) {
        auto* polygon = object->getComponent<scriptEditorPolygon>();
        if (!polygon)
            continue;
        // The loader has usually built this very land already (same outline, position and
        // type): keep it rather than build it twice.
        engine::GameObject* land = polygon->m_land.get();
        // A kept land is released from the polygon first, so that resetting and destroying the
        // polygon no longer concerns it. Otherwise a new piece is built, but only from three or
        // more live vertices, as fewer enclose no area.
        if (land && land->getComponent<scriptLand>() && !polygon->m_changed)
            polygon->m_land.reset();
        else
            land = polygon->LiveVertices().size() >= 3 ? manager->ROVOD_CreateLandPiece(*polygon) : nullptr;
        // Building leaves the depth to the caller, so it is copied here for kept and new pieces
        // alike. Only pieces that really carry land data are counted.
        if (auto* l = land ? land->getComponent<scriptLand>() : nullptr) {
            l->m_depth = polygon->m_depth;
            l->UpdateDepth();
            ++made;
        }
        // This also runs for a polygon that gave no land, so no editor polygon handled here
        // outlives the conversion.
        polygon->Reset();
        engine.destroyImmediate(object);
    }
    return made;
}
