#pragma once
// One corner of an editor polygon. It sits at its polygon's position plus its offset.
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
};
