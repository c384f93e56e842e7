#pragma once
// The scene's terrain builder (on the object named "Polygon Manager"): makes land pieces from
// outlines and editor polygons, and rebuilds a piece's mesh, collider and look after a cut.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/identifiers/land_types.h"
#include "editor/editor_land_builder.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/geometry/polygon_boolean.h"
#include "engine/geometry/tiled_polygon.h"
#include "engine/geometry/triangulate.h"
#include "engine/physics/physics_types.h"
#include "engine/render/material.h"
#include "world/land_polygon.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class scriptEditorPolygon;

class scriptPolygonManager : public engine::Component, public LandTypeIds, public EditorLandBuilder {
public:
    static constexpr const char* OBJECT_NAME = "Polygon Manager";

    // Engine template of a land piece: tagged "Land", with a mesh renderer, a LandCollider and
    // a scriptLand.
    std::string m_landPieceTemplate = "Land Piece";
    // Render materials per land type, one array per material quality level (0, 1, other).
    std::array<engine::Material, TYPES_MAX> m_materials;
    std::array<engine::Material, TYPES_MAX> m_materialsLowQuality;
    std::array<engine::Material, TYPES_MAX> m_materialsLowestQuality;
    std::array<engine::PhysicsMaterial, TYPES_MAX> m_physicMaterials;
    // From the saved graphics settings: 0 full, 1 low, anything else lowest.
    int m_materialQualityLevel = 0;
    // Rubble per removed area: 1 at the best quality, 0.5 at high, 0 below.
    float m_rubbleMultiplier = 1.0f;

    // Outputs of the last ROVOD_ConvertPolygonTo3DTriangleMesh (the drawn mesh is made per
    // grid cell instead, see engine/geometry/tiled_polygon.h) (triangles in the outline's
    // winding, before the mesh builder turns them to face the viewer).
    std::vector<uint32_t> m_meshIndices;
    std::vector<engine::Vec3> m_vertices3D;
    std::vector<engine::Vec2> m_texCoords2D;

    // A copy of the land piece template at (x, y, z), built from the polygon; null (with a log
    // line) when the scene has no such template.
    engine::GameObject* ROVOD_CreateLandPiece(const LandPolygon& polygon, float x, float y, float z,
                                              int type);
    // A piece from the editor polygon's outline at its position, of its type (its depth is left
    // to the caller).
    engine::GameObject* ROVOD_CreateLandPiece(scriptEditorPolygon& polygon);
    // Rebuilds the piece's mesh, collider, material and land data from the polygon. With
    // `changed` (in the piece's frame), the polygon differs from the piece's last one only
    // there: drawn grid cells that do not meet it keep their triangles.
    void ROVOD_ReplaceMesh(engine::GameObject& piece, const LandPolygon& polygon, int type,
                           const engine::TileBox* changed = nullptr);
    void ROVOD_ConvertPolygonTo3DTriangleMesh(const LandPolygon& polygon, float x, float y, float z,
                                              int type);
    const std::vector<uint32_t>& ROVOD_GetIndices() const { return m_meshIndices; }
    const std::vector<engine::Vec3>& ROVOD_GetVertices3D() const { return m_vertices3D; }
    const std::vector<engine::Vec2>& ROVOD_GetTexCoords2D() const { return m_texCoords2D; }
    // One polygon of (int(offsetX + v.x), int(offsetY + v.y)), truncated toward zero.
    static LandPolygonList ROVOD_ConvertVector2ToPolygons(const std::vector<engine::Vec2>& vertices,
                                                          float offsetX, float offsetY);

    // Level start: every editor polygon (tag "Polygon") becomes a land piece with its depth;
    // the polygon is reset and destroyed. Returns the number of pieces made.
    static int ROVOD_ConvertEditorPolygons(engine::Engine& engine);
    // The scene's manager, or null.
    static scriptPolygonManager* Find(engine::Engine& engine);

    // EditorLandBuilder
    engine::GameObject* BuildLand(scriptEditorPolygon& polygon) override;
    void SetLandDepth(engine::GameObject& land, float depth) override;

    // Working memory shared by the pieces' cuts (they run one at a time on the main thread).
    engine::PolygonClipper& Clipper() { return m_clipper; }
    LandPolygon m_oldOutline;
    std::vector<engine::IntPolygonWithHoles> m_cutResult;
    std::vector<engine::IntPolygonWithHoles> m_rubbleResult;

private:
    const engine::Material& MaterialFor(int type) const;

    engine::PolygonClipper m_clipper;
    engine::Triangulator m_triangulator;
    engine::TiledPolygon::Workspace m_meshWorkspace;
    engine::TiledPolygon m_scratchTiles;  // for a piece without land data
    std::vector<engine::Vec2> m_points2D;
};
