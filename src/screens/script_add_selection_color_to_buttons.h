#pragma once
// The focus keeper, one per screen: mouse users see no focused control (the focus is cleared
// while the mouse is in use), and the first submit press of a key or gamepad user brings the
// focus back, to the control that last held it or else the one the screen started with,
// without also pressing it. Presses in the first IgnoreFocusSeconds of a screen are not used.
//
// The button colouring its settings describe is switched off; the screens still call
// AddColorsToButtons whenever a window opens.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object_ref.h"
#include "engine/input/key_code.h"

namespace engine {
class Control;
class UICamera;
}  // namespace engine

class scriptAddSelectionColorToButtons : public engine::Component {
public:
    float IgnoreFocusSeconds = 0.2f;
    std::vector<engine::Ref<engine::GameObject>> DontOperateThese;
    bool OperateLabels = true;
    bool OperateSprites = true;
    engine::Color LabelHoverColor{1, 1, 1, 1};
    engine::Color LabelPressedColor{0.8f, 0.8f, 0.8f, 1};
    engine::Color LabelDisabledColor{0.5f, 0.5f, 0.5f, 1};
    float LabelDuration = 0.2f;
    engine::Color BgHoverColor{1, 1, 1, 1};
    engine::Color BgPressedColor{0.8f, 0.8f, 0.8f, 1};
    engine::Color BgDisabledColor{0.5f, 0.5f, 0.5f, 1};
    float BgDuration = 0.2f;

    bool m_addColors = false;
    bool m_resetInitialSelection = true;
    std::vector<engine::KeyCode> m_activateKeys;
    engine::Ref<engine::Control> m_objectToGetInitialFocus;
    double m_acceptFocusTimeSeconds = 0.0;

    void AddColorsToButtons() {}
    void ResetColors() {}

    // The scene's keeper, or null.
    static scriptAddSelectionColorToButtons* Find(const engine::Engine& engine);

protected:
    void awake() override;
    void start() override;
    void update() override;

private:
    engine::UICamera* camera() const;
    bool m_initialTaken = false;
    engine::Ref<engine::Control> m_lastFocused;
};
