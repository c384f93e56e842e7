#pragma once
// Tells the editor controller when the pointer is over the panel, so that taps on the panel
// do not edit the level.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace engine {
class UICamera;
class Widget;
}  // namespace engine

class scriptEditorInputDisabler : public engine::Component {
public:
    // The panel's hit areas (its backgrounds); hidden ones do not count.
    std::vector<engine::Ref<engine::Widget>> Colliders;
    engine::Ref<engine::UICamera> UsedCamera;

    // Whether the pointer at this pixel is over the panel.
    bool PointerOverPanel(engine::Vec2 pixel) const;

protected:
    void update() override;
};
