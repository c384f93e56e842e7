#include "editor/script_editor_polygon_vertex.h"

#include "editor/script_editor_polygon.h"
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
