#pragma once
// One land piece: a simple polygon with integer vertices, drawn as a flat mesh and used as its
// own collider. Explosions register cuts here; the cuts run in the piece's per-frame step, in
// the order they arrived, so the terrain comes out the same however the explosions of a
// network match fall into frames.
#include <array>
#include <string>
#include <vector>

#include "common/identifiers/land_types.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/geometry/tiled_polygon.h"
#include "world/land_polygon.h"

class scriptPolygonManager;

class scriptLand : public engine::Component, public LandTypeIds {
public:
    static constexpr double AUTO_KILL_AREA_LIMIT = 1000.0;
    // Per land type. A radius multiplier of 0 makes the type indestructible.
    static constexpr std::array<float, TYPES_MAX> EXPLOSION_RADIUS_MULTIPLIERS = {
        1.0f, 0.5f, 0.0f, 0.85f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    static constexpr std::array<float, TYPES_MAX> COLLISION_SPEED_DAMAGE_THRESHOLD = {
        200.0f, 200.0f, 200.0f, 200.0f, 200.0f, 200.0f, 999.0f, 999.0f, 200.0f, 0.0f, 999.0f};
    static constexpr std::array<float, TYPES_MAX> COLLISION_DAMAGE_MULTIPLIERS = {
        0.5f, 1.0f, 1.0f, 0.65f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 100.0f, 0.0f};
    static constexpr std::array<bool, TYPES_MAX> COLLISION_DAMAGE_ALWAYS = {
        false, false, false, false, false, false, false, false, false, true, false};
    static constexpr std::array<float, TYPES_MAX> TEXTURE_MAP_UV_SCALE = {
        0.002f, 0.001f, 0.001f, 0.0015f, 0.003f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f};
    // Layers of the pieces: border stone on its own, so it can stop what other land lets pass.
    static constexpr int LAYER_LAND = 8;
    static constexpr int LAYER_BORDER = 10;
    // Water is moved to this depth.
    static constexpr float WATER_DEPTH = -111.0f;
    static constexpr const char* EDITOR_SCENE = "sceneEditor";

    // Table lookups that answer "none" (0, false) for a type outside the tables.
    static float ExplosionRadiusMultiplier(int type);
    static float TextureMapUvScale(int type);

    // Bounding rectangle of the mesh in the piece's frame; all zero for an empty mesh.
    struct Rect {
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        constexpr bool operator==(const Rect&) const = default;
    };

    LandPolygonList m_polygons;
    int m_type = TYPE_BORDER_STONE;
    Rect m_aabb;
    // The level's depth for this piece; only the drawing order uses it.
    float m_depth = 5.0f;
    // The last cut registered and not yet applied (earlier ones of the same frame wait in the
    // queue and are applied before it).
    bool m_explosion = false;
    float m_explosionRadius = 0.0f;
    engine::Vec2 m_explosionPosition;
    engine::Ref<engine::GameObject> m_polygonManager;
    // The drawn mesh cell by cell on the texture grid (what a cut makes again in part).
    engine::TiledPolygon m_meshTiles;
    // Engine template of the rubble chunks.
    std::string m_rubbleTemplate = "Land Rubble";

    // Registers a cut of the explosion at world (x, y) if its circle can reach this piece's
    // bounding rectangle; false (and nothing registered) otherwise or for an indestructible
    // type.
    bool ROVOD_HandleExplosion(float x, float y, float radius);
    // Drawing order from type and depth, written only when it changed.
    void UpdateDepth();
    static int DrawOrderFor(int type, float depth);
    void RecalculateAABB();
    static Rect calculateAABB(const LandPolygon& points);
    static Rect calculateAABB(const std::vector<engine::Vec3>& vertices);
    static engine::Vec3 CalculateAABBCenter(const Rect& r) {
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f};
    }
    // The first polygon moved by (offsetX, offsetY) after scaling by multiplier, in single
    // precision, truncated toward zero.
    static LandPolygonList offsetPolygon(const LandPolygonList& polygons, float offsetX, float offsetY,
                                         float multiplier);
    // Throws int(multiplier x area / 2000) chunks from pieceCentre toward the explosion.
    void AddRubble(float rubbleMultiplier, engine::Vec3 explosionPoint, engine::Vec3 pieceCentre,
                   double area);

    // Cuts waiting for the next per-frame step.
    size_t PendingCutCount() const { return m_pendingCuts.size(); }
    // Applies the waiting cuts now (the per-frame step does this itself).
    void ApplyPendingCuts();
    // Forgets the waiting cuts (a level that is being torn down need not cut).
    void DiscardPendingCuts() {
        m_pendingCuts.clear();
        m_explosion = false;
    }
    // Destroyed by a cut in this frame (the object goes at the end of the frame).
    bool IsCutAway() const { return m_cutAway; }
    // Takes the piece away as a cut that left nothing would, without rubble (the terrain is
    // being replaced).
    void Remove() { CutAway(); }
    scriptPolygonManager* PolygonManager();

protected:
    void onEnable() override;
    void update() override;

private:
    struct PendingCut {
        engine::Vec2 position;  // in the piece's frame
        float radius = 0.0f;    // already multiplied by the type's multiplier
    };
    bool Reaches(const PendingCut& cut) const;
    void ApplyCut(const PendingCut& cut, std::vector<scriptLand*>& family);
    void CutAway();

    std::vector<PendingCut> m_pendingCuts;
    bool m_cutAway = false;
};
