#pragma once
// A piece of terrain as the editor and the level loader build it: an ordered outline of vertex
// objects. The polygon's position is kept at the average of its vertices (its pivot).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/identifiers/land_types.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

class EditorLandBuilder;
class scriptEditorPolygonVertex;

class scriptEditorPolygon : public engine::Component, public LandTypeIds {
public:
    static constexpr std::array<std::string_view, TYPES_MAX> TYPE_STRINGS = {
        "Grass", "Stone",  "Border stone", "Sand", "Metal",          "Reflector",
        "Water", "Rubber", "Moon stone",   "Lava", "Background mask"};

    // The outline in order; the last vertex joins the first.
    std::vector<engine::Ref<scriptEditorPolygonVertex>> m_vertices;
    // The land built from the outline; none while it has fewer than 3 vertices (built by the
    // terrain once it exists).
    engine::Ref<engine::GameObject> m_land;
    // The object named "Polygon Manager", which builds lands; looked up when first needed.
    engine::Ref<engine::GameObject> m_polygonManager;
    // The outline changed; rebuild in the next frame.
    bool m_changed = false;
    // Drawing depth, given to the land.
    float m_depth = 5.0f;
    // Land type 0..10.
    int m_type = TYPE_BORDER_STONE;

    // Appends t to the outline, makes this its polygon, computes its offset, shows or hides
    // its handle, then re-centres the pivot.
    void AddVertex(scriptEditorPolygonVertex& t, bool show);
    // The same for several vertices in order, re-centring once at the end (a loaded outline
    // of n vertices costs n, not n squared).
    void AddVertices(const std::vector<scriptEditorPolygonVertex*>& vertices, bool show);
    void RemoveVertex(scriptEditorPolygonVertex& t);
    // Drops the outline list without destroying the vertex objects (the loader starts every
    // polygon from an empty list).
    void ClearVertexList() { m_vertices.clear(); }
    // Rebuilds the land from the outline and re-centres the pivot.
    void RecreateMesh();
    // Moves the polygon to the average of its vertices and recomputes every offset.
    void RepositionPivot();
    // Puts every vertex at polygon position + offset (after the polygon moved), then
    // re-centres the pivot.
    void UpdateChanges();
    // Inserts a vertex made from the named template midway between two adjacent vertices of
    // the outline (the closing edge counts); nothing happens for vertices that are not
    // adjacent or not in this outline. Returns the new vertex or null.
    scriptEditorPolygonVertex* CreateNewVertex(scriptEditorPolygonVertex& v1, scriptEditorPolygonVertex& v2,
                                               std::string_view vertexTemplate);
    // Offsets times the factor; the vertices follow and the land is rebuilt.
    void Scale(float scale);
    // Offsets turned about the view axis by degrees; the vertices follow and the land is rebuilt.
    void Rotate(float rotation);
    // Offsets' x times xMul and y times yMul; the outline order stays.
    void Flip(float xMul, float yMul);
    // Type + direction, wrapping from 10 to 0 and from 0 to 10; rebuilds.
    void ChangeType(int direction);
    std::string GetTypeString() const;
    // The offsets in outline order; empty for an empty outline.
    std::vector<engine::Vec2> GetVertice2Ds() const;
    // The live vertices in outline order.
    std::vector<scriptEditorPolygonVertex*> LiveVertices() const;
    // Destroys every vertex object and the land.
    void Reset();
    void SetVerticesVisibility(bool show);
    // Gives the land this polygon's depth and refreshes its drawing order.
    void UpdateLandDepth(engine::GameObject& land);

    // The land builder on the "Polygon Manager" object, or null when the scene has none.
    EditorLandBuilder* LandBuilder();

protected:
    void update() override;

private:
    // Every vertex at position + offset, then a rebuild.
    void ApplyOffsets();
};
