#pragma once
// Pins its object to one of nine places of the screen area of its interface camera (or of a
// container widget's rectangle), plus an offset in interface units. Recomputed after every
// frame's updates, so a resolution or viewport change moves it at once. Only x and y are
// set; the depth stays.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {

class UICamera;
class Widget;

enum class AnchorSide { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };
inline constexpr int kAnchorSides = 9;

// The place as fractions across and up a rectangle: (0, 0) lower left .. (1, 1) upper right.
Vec2 anchorFraction(AnchorSide side);
// The same place after the view is turned a quarter turn clockwise or counter-clockwise.
AnchorSide rotateAnchorSide(AnchorSide side, bool clockwise);

class Anchor : public Component {
public:
    Anchor() = default;
    explicit Anchor(AnchorSide side, Vec2 offset = {}) : m_side(side), m_offset(offset) {}

    AnchorSide side() const { return m_side; }
    void setSide(AnchorSide side) { m_side = side; }
    Vec2 offset() const { return m_offset; }
    void setOffset(Vec2 offset) { m_offset = offset; }
    // A further offset in fractions of the area's width and height (a screen inset that
    // keeps its share of the screen at any resolution).
    Vec2 relativeOffset() const { return m_relativeOffset; }
    void setRelativeOffset(Vec2 fraction) { m_relativeOffset = fraction; }
    // Anchor to this widget's rectangle instead of the screen; null: the screen.
    void setContainer(Widget* container);
    // The interface camera whose screen area is used; unset: the one above this object.
    void setCamera(UICamera* camera);
    // The interface camera this anchor measures against (set, or found above it), or null.
    UICamera* camera() const;

    // Moves the object now; false when there is nothing to anchor to.
    bool apply();

protected:
    void start() override { apply(); }
    void lateUpdate() override { apply(); }

private:
    AnchorSide m_side = AnchorSide::Center;
    Vec2 m_offset;
    Vec2 m_relativeOffset;
    Ref<Widget> m_container;
    bool m_containerSet = false;
    Ref<UICamera> m_camera;
};

}  // namespace engine
