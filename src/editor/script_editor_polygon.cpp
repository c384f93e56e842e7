#include "editor/script_editor_polygon.h"

#include <algorithm>

#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"

void scriptEditorPolygon::AddVertex(scriptEditorPolygonVertex& t, bool show) {
    m_vertices.emplace_back(&t);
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
    std::erase_if(m_vertices, [&](const engine::Ref<scriptEditorPolygonVertex>& v) { return v.get() == &t; });
    RepositionPivot();
}

void scriptEditorPolygon::RecreateMesh() {
    if (engine::GameObject* land = m_land.get())
        engine().destroyImmediate(land);
    m_land.reset();
    if (LiveVertices().size() < 3)
        return;
    // The land itself is made by the terrain; until then the outline is all there is.
    RepositionPivot();
}

void scriptEditorPolygon::RepositionPivot() {
    const std::vector<scriptEditorPolygonVertex*> vertices = LiveVertices();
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
    for (scriptEditorPolygonVertex* v : LiveVertices())
        v->m_handleVisible = show;
}

void scriptEditorPolygon::update() {
    if (m_changed) {
        RecreateMesh();
        m_changed = false;
    }
}
