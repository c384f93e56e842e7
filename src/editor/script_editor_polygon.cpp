/*
 * Keeps a terrain outline, its pivot and the land built from it in step. Adding or removing a
 * vertex re-centres the pivot through RepositionPivot(), which recomputes the offsets and so sets
 * m_changed; update() then rebuilds the land once, however many changes came before it. Scaling,
 * rotating and flipping edit the offsets first, move the vertices to match and rebuild at once.
 * Offsets are relative to the pivot, so they must be recomputed whenever it moves without the
 * vertices.
 */
#include "editor/script_editor_polygon.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_land_builder.h"
#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

void scriptEditorPolygon::AddVertex(scriptEditorPolygonVertex& t, bool show) {
    m_vertices.emplace_back(&t);
    // The link to the polygon comes first, because RecalculateOffset() does nothing for a vertex
    // without one.
    t.m_polygon = this;
    t.RecalculateOffset(true);
    t.m_handleVisible = show;
    RepositionPivot();
}

void scriptEditorPolygon::AddVertices(const std::vector<scriptEditorPolygonVertex*>& vertices, bool show) {
    for (scriptEditorPolygonVertex* t : vertices) {
        m_vertices.emplace_back(t);
        t->m_polygon = this;
        t->m_handleVisible = show;
    }
    if (!vertices.empty())
        m_changed = true;
    RepositionPivot();
}

void scriptEditorPolygon::RemoveVertex(scriptEditorPolygonVertex& t) {
    // Drops each entry that refers to t, so a vertex listed twice goes completely; the vertex
    // object itself is not destroyed.
    std::erase_if(m_vertices, [&](const engine::Ref<scriptEditorPolygonVertex>& v) { return v.get() == &t; });
    RepositionPivot();
}

void scriptEditorPolygon::RecreateMesh() {
    if (engine::GameObject* land = m_land.get())
        engine().destroyImmediate(land);
    // From here on an outline with fewer than 3 live vertices simply has no land, since the old
    // one is already gone.
    m_land.reset();
    if (LiveVertices().size() < 3)
        return;
    // Centre first, so the land is built around the pivot it is then kept at (centring after
    // building would shift the land by however far the pivot moved).
    RepositionPivot();
    // RepositionPivot() has just set this flag through RecalculateOffset(true); left set, it would
    // make update() build the same land again.
    m_changed = false;
    EditorLandBuilder* builder = LandBuilder();
    if (!builder)
        return;  // a scene without terrain keeps the outline only
    m_land = builder->BuildLand(*this);
    if (engine::GameObject* land = m_land.get())
        UpdateLandDepth(*land);
}

EditorLandBuilder* scriptEditorPolygon::LandBuilder() {
    if (!m_polygonManager)
        m_polygonManager = engine().find("Polygon Manager");
    engine::GameObject* manager = m_polygonManager.get();
    return manager ? manager->getComponent<EditorLandBuilder>() : nullptr;
}

void scriptEditorPolygon::UpdateLandDepth(engine::GameObject& land) {
    if (EditorLandBuilder* builder = LandBuilder())
        builder->SetLandDepth(land, m_depth);
}

scriptEditorPolygonVertex* scriptEditorPolygon::CreateNewVertex(scriptEditorPolygonVertex& v1,
                                                                scriptEditorPolygonVertex& v2,
                                                                std::string_view vertexTemplate) {
    const std::vector<scriptEditorPolygonVertex*> outline = LiveVertices();
    const auto at = [&](const scriptEditorPolygonVertex& v) {
        // An index equal to n means the vertex is not in the live outline.
        return std::find(outline.begin(), outline.end(), &v) - outline.begin();
    };
    const std::ptrdiff_t a = at(v1), b = at(v2);
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(outline.size());
    if (a == n || b == n || a == b)
        return nullptr;
    const std::ptrdiff_t lo = std::min(a, b), hi = std::max(a, b);
    std::ptrdiff_t insertAfter;
    // With n = 4, vertices 0 and 3 share the closing edge and the new one goes after index 3, at
    // the end; 1 and 2 give insertAfter = 1; 0 and 2 are not adjacent and are refused.
    if (lo == 0 && hi == n - 1)
        insertAfter = n - 1;  // the closing edge
    else if (hi != lo + 1)
        return nullptr;
    else
        insertAfter = lo;
    scriptEditorPolygonVertex* vertex = v1.CreateVertexBetween(v2, vertexTemplate);
    if (!vertex)
        return nullptr;
    // Built from the live vertices, so entries whose vertex is gone drop out as well. The list is
    // replaced only once the new vertex exists, and a failed template leaves the outline
    // untouched.
    std::vector<engine::Ref<scriptEditorPolygonVertex>> rebuilt;
    rebuilt.reserve(outline.size() + 1);
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        rebuilt.emplace_back(outline[static_cast<size_t>(i)]);
        if (i == insertAfter)
            rebuilt.emplace_back(vertex);
    }
    m_vertices = std::move(rebuilt);
    RecreateMesh();
    return vertex;
}

void scriptEditorPolygon::ApplyOffsets() {
    // Must run before the pivot moves, as the edited offsets still refer to the old one;
    // RecreateMesh() then re-centres.
    for (scriptEditorPolygonVertex* v : LiveVertices())
        v->UpdateChanges();
    RecreateMesh();
}

void scriptEditorPolygon::Scale(float scale) {
    for (scriptEditorPolygonVertex* v : LiveVertices())
        v->m_offset *= scale;
    ApplyOffsets();
}

void scriptEditorPolygon::Rotate(float rotation) {
    const float c = std::cos(rotation * engine::kDegToRad), s = std::sin(rotation * engine::kDegToRad);
    for (scriptEditorPolygonVertex* v : LiveVertices()) {
        // Both new components need the old x and y, hence the copy. At 90 degrees c is 0 and s is
        // 1, so (2, 0) turns into (0, 2).
        const engine::Vec3 o = v->m_offset;
        v->m_offset = {o.x * c - o.y * s, o.x * s + o.y * c, o.z};
    }
    ApplyOffsets();
}

void scriptEditorPolygon::Flip(float xMul, float yMul) {
    for (scriptEditorPolygonVertex* v : LiveVertices()) {
        // A factor of -1 mirrors that axis and 1 leaves it alone. Mirroring one axis reverses the
        // winding, because the vertex order is kept.
        v->m_offset.x *= xMul;
        v->m_offset.y *= yMul;
    }
    ApplyOffsets();
}

void scriptEditorPolygon::ChangeType(int direction) {
    int type = m_type + direction;
    if (type < 0)
        type = TYPES_MAX - 1;
    else if (type > TYPES_MAX - 1)
        type = 0;
    m_type = type;
    RecreateMesh();
}

void scriptEditorPolygon::RepositionPivot() {
    const std::vector<scriptEditorPolygonVertex*> vertices = LiveVertices();
    // Without vertices there is no average (the division would be by zero), so the pivot stays
    // where it is.
    if (vertices.empty())
        return;
    // Summed in double: a few hundred vertices far from the origin would otherwise drift.
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (const scriptEditorPolygonVertex* v : vertices) {
        const engine::Vec3 p = v->transform().position();
        sx += p.x;
        sy += p.y;
        sz += p.z;
    }
    const double n = static_cast<double>(vertices.size());
    transform().setPosition(
        {static_cast<float>(sx / n), static_cast<float>(sy / n), static_cast<float>(sz / n)});
    for (scriptEditorPolygonVertex* v : vertices)
        v->RecalculateOffset(true);
}

void scriptEditorPolygon::UpdateChanges() {
    // The offsets are applied before re-centring overwrites them. The land follows in the next
    // update(), through m_changed.
    for (scriptEditorPolygonVertex* v : LiveVertices())
        v->UpdateChanges();
    RepositionPivot();
}

std::string scriptEditorPolygon::GetTypeString() const {
    return isValidType(m_type) ? std::string(TYPE_STRINGS[static_cast<size_t>(m_type)]) : std::string();
}

std::vector<engine::Vec2> scriptEditorPolygon::GetVertice2Ds() const {
    std::vector<engine::Vec2> out;
    for (const scriptEditorPolygonVertex* v : LiveVertices())
        out.push_back(v->m_offset.xy());
    return out;
}

// Skips references whose vertex no longer exists. The result is a separate list, so callers such
// as Reset() can destroy vertices while walking it.
std::vector<scriptEditorPolygonVertex*> scriptEditorPolygon::LiveVertices() const {
    std::vector<scriptEditorPolygonVertex*> out;
    out.reserve(m_vertices.size());
    for (const auto& v : m_vertices)
        if (scriptEditorPolygonVertex* p = v.get())
            out.push_back(p);
    return out;
}

void scriptEditorPolygon::Reset() {
    for (scriptEditorPolygonVertex* v : LiveVertices())
        engine().destroyImmediate(&v->gameObject());
    m_vertices.clear();
    if (engine::GameObject* land = m_land.get())
        engine().destroyImmediate(land);
    m_land.reset();
}

void scriptEditorPolygon::SetVerticesVisibility(bool show) {
    std::vector<engine::MeshRenderer*> renderers;
    for (scriptEditorPolygonVertex* v : LiveVertices()) {
        v->m_handleVisible = show;
        renderers.clear();
        v->gameObject().getComponentsInChildren(renderers, true);
        for (engine::MeshRenderer* r : renderers)
            r->setVisible(show);
    }
}

void scriptEditorPolygon::update() {
    if (m_changed) {
        RecreateMesh();
        // RecreateMesh() returns before clearing the flag when there are fewer than 3 vertices;
        // without this line such an outline would be retried every frame.
        m_changed = false;
    }
    if (engine::GameObject* land = m_land.get()) {
        const engine::Vec3 p = transform().position();
        const engine::Vec3 l = land->transform().position();
        // Water sits at its own depth; only the plane position follows the polygon.
        if (l.x != p.x || l.y != p.y)
            land->transform().setPosition({p.x, p.y, l.z});
        // Passed on every frame, so a new m_depth reaches the land without a rebuild.
        UpdateLandDepth(*land);
    }
}
