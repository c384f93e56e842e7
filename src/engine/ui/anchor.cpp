/*
 * Places an object by turning its side into a fraction of a rectangle, adding the relative offset,
 * and mapping the result to a world point. A container that was set takes precedence; otherwise
 * the rectangle is the camera's area. One table serves both the fractions and the quarter turns.
 */
#include "engine/ui/anchor.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {

// The neighbours are a quarter turn away, two steps round the edge: Top goes clockwise to Right,
// TopLeft to TopRight. Four turns lead back to the start, and Center stays put.
struct SideRow {
    Vec2 fraction;
    AnchorSide clockwise;
    AnchorSide counterClockwise;
};

// Indexed by AnchorSide.
constexpr SideRow kSides[kAnchorSides] = {
    {{0.0f, 0.0f}, AnchorSide::TopLeft, AnchorSide::BottomRight},  // BottomLeft
    {{0.0f, 0.5f}, AnchorSide::Top, AnchorSide::Bottom},           // Left
    {{0.0f, 1.0f}, AnchorSide::TopRight, AnchorSide::BottomLeft},  // TopLeft
    {{0.5f, 1.0f}, AnchorSide::Right, AnchorSide::Left},           // Top
    {{1.0f, 1.0f}, AnchorSide::BottomRight, AnchorSide::TopLeft},  // TopRight
    {{1.0f, 0.5f}, AnchorSide::Bottom, AnchorSide::Top},           // Right
    {{1.0f, 0.0f}, AnchorSide::BottomLeft, AnchorSide::TopRight},  // BottomRight
    {{0.5f, 0.0f}, AnchorSide::Left, AnchorSide::Right},           // Bottom
    {{0.5f, 0.5f}, AnchorSide::Center, AnchorSide::Center},        // Center
};

// A value outside the enum counts as Center instead of reading past the table.
const SideRow& row(AnchorSide side) {
    const int i = static_cast<int>(side);
    return kSides[i >= 0 && i < kAnchorSides ? i : static_cast<int>(AnchorSide::Center)];
}

}  // namespace

Vec2 anchorFraction(AnchorSide side) {
    return row(side).fraction;
}

AnchorSide rotateAnchorSide(AnchorSide side, bool clockwise) {
    return clockwise ? row(side).clockwise : row(side).counterClockwise;
}

void Anchor::setContainer(Widget* container) {
    m_container = Ref<Widget>(container);
    // Remembered apart from the reference, so that when the container is destroyed apply returns
    // false and the object stays where it is, instead of jumping to the screen.
    m_containerSet = container != nullptr;
}

void Anchor::setCamera(UICamera* camera) {
    m_camera = Ref<UICamera>(camera);
}

// A camera that was set wins. Otherwise the walk starts at this object and goes up; on each object
// a camera component comes before a root's camera, and a root without one lets the walk go on.
UICamera* Anchor::camera() const {
    UICamera* cam = m_camera.get();
    for (const GameObject* o = &gameObject(); o && !cam; o = o->parent()) {
        cam = o->getComponent<UICamera>();
        if (!cam)
            if (const UIRoot* r = o->getComponent<UIRoot>())
                cam = r->camera();
    }
    return cam;
}

bool Anchor::apply() {
    const Vec2 f = anchorFraction(m_side) + m_relativeOffset;
    Transform& t = transform();
    const float z = t.position().z;
    if (m_containerSet) {
        const Widget* w = m_container.get();
        if (!w)
            return false;
        const Vec3 p = w->worldPoint(f);
        t.setPosition({p.x + m_offset.x, p.y + m_offset.y, z});
        return true;
    }
    UICamera* cam = camera();
    if (!cam)
        return false;
    const Vec2 area = cam->areaSize();
    // Interface coordinates start at the centre of the area, hence the 0.5. In an 800 x 600 area,
    // TopRight with offset (-10, -10) gives (390, 290).
    const Vec2 local{(f.x - 0.5f) * area.x + m_offset.x, (f.y - 0.5f) * area.y + m_offset.y};
    const Vec2 p = cam->interfaceToWorld(local);
    t.setPosition({p.x, p.y, z});
    return true;
}

}  // namespace engine
