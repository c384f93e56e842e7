/*
 * Converts between a corner's world position and its offset from the polygon's pivot, and makes
 * new corners halfway along an edge. A vertex without a live polygon keeps its offset and
 * position.
 */
#include "editor/script_editor_polygon_vertex.h"

#include "editor/script_editor_polygon.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"

void scriptEditorPolygonVertex::RecalculateOffset(bool refreshPolygon) {
    scriptEditorPolygon* polygon = m_polygon.get();
    if (!polygon)
        return;
    m_offset = transform().position() - polygon->transform().position();
    if (refreshPolygon)
        polygon->m_changed = true;
}

void scriptEditorPolygonVertex::UpdateChanges() {
    if (scriptEditorPolygon* polygon = m_polygon.get())
        transform().setPosition(polygon->transform().position() + m_offset);
}

void scriptEditorPolygonVertex::Scale(float scale) {
    m_offset *= scale;
    UpdateChanges();
}

scriptEditorPolygonVertex* scriptEditorPolygonVertex::CreateVertexBetween(const scriptEditorPolygonVertex& v2,
                                                                          std::string_view vertexTemplate) {
    const engine::Vec3 mid = (transform().position() + v2.transform().position()) * 0.5f;
    engine::GameObject* object = engine().instantiate(vertexTemplate, mid);
    auto* vertex = object ? object->getComponent<scriptEditorPolygonVertex>() : nullptr;
    // An object without the vertex component is destroyed again, so a wrong template leaves
    // nothing behind in the scene.
    if (!vertex) {
        if (object)
            engine().destroyImmediate(object);
        return nullptr;
    }
    // The offset is computed against this polygon, so the link comes first. Passing false leaves
    // m_changed alone; scriptEditorPolygon::CreateNewVertex() rebuilds by itself.
    vertex->m_polygon = m_polygon;
    vertex->RecalculateOffset(false);
    return vertex;
}
