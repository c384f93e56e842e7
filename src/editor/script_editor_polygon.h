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
    std::string GetTypeString() const;
    // The offsets in outline order; empty for an empty outline.
    std::vector<engine::Vec2> GetVertice2Ds() const;
    // The live vertices in outline order.
    std::vector<scriptEditorPolygonVertex*> LiveVertices() const;
    // Destroys every vertex object and the land.
    void Reset();
    void SetVerticesVisibility(bool show);

protected:
    void update() override;
};
