#pragma once
// One corner of an editor polygon. It sits at its polygon's position plus its offset.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

class scriptEditorPolygon;

class scriptEditorPolygonVertex : public engine::Component {
public:
    engine::Ref<scriptEditorPolygon> m_polygon;
    engine::Vec3 m_offset;
    // Whether the editor shows this vertex's handle.
    bool m_handleVisible = false;

    // offset = own position - polygon position; with refreshPolygon the polygon rebuilds.
    void RecalculateOffset(bool refreshPolygon);
    // Own position = polygon position + offset.
    void UpdateChanges();
    // Offset times the factor, then UpdateChanges().
    void Scale(float scale);
    // A new vertex from the named template at the midpoint of this vertex and v2, belonging to
    // this vertex's polygon (its offset computed without marking the polygon); null when the
    // template makes no vertex.
    scriptEditorPolygonVertex* CreateVertexBetween(const scriptEditorPolygonVertex& v2,
                                                   std::string_view vertexTemplate);
};
