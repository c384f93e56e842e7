// scriptMisc helpers on interface widgets.
#include <algorithm>

#include "common/script_misc.h"
#include "engine/core/engine.h"
#include "engine/ui/check_box.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"

namespace {
// Alphas below this count as clear, so SetUIElementAlpha can switch the object off before its
// alpha reaches exactly zero.
constexpr float kClearAlpha = 0.00001f;
}

void scriptMisc::SetLabelText(engine::GameObject* object, std::string_view text) {
    if (!object)
        return;
    if (auto* label = object->getComponent<engine::Label>())
        label->setText(std::string(text));
}

void scriptMisc::SetLabelText(engine::Engine& engine, std::string_view objectName, std::string_view text) {
    SetLabelText(engine.find(objectName, true), text);
}

bool scriptMisc::ReadCheckBox(engine::GameObject* object) {
    // A missing object and an object without a check box both read as unticked.
    const auto* box = object ? object->getComponent<engine::CheckBox>() : nullptr;
    return box && box->value();
}

void scriptMisc::WriteCheckBox(engine::GameObject* object, bool value) {
    auto* box = object ? object->getComponent<engine::CheckBox>() : nullptr;
    // Writing only a changed value spares the check box a setValue call that would alter nothing.
    if (box && box->value() != value)
        box->setValue(value);
}

// max is the length of the fade, not its end: with min 2 and max 4, v = 3 gives 0.25 and full
// alpha comes at v = 6. Only the upper end is capped, so a v below min returns a negative alpha
// when max is positive.
float scriptMisc::SetUISpriteAlpha(engine::Transform& spriteT, float min, float max, float v) {
    // An empty range would divide by zero: treat it as fully shown once v reaches min.
    float alpha = max != 0.0f ? (v - min) / max : (v >= min ? 1.0f : 0.0f);
    alpha = std::min(alpha, 1.0f);
    SetUIElementAlpha(&spriteT.gameObject(), alpha);
    return alpha;
}

void scriptMisc::SetUIElementAlpha(engine::GameObject* object, float alpha, bool hideWhenClear) {
    if (!object)
        return;
    // This works both ways: an object hidden earlier is switched on again once its alpha is back
    // at the threshold. A NaN alpha fails the comparison and hides it.
    if (hideWhenClear)
        object->setActive(alpha >= kClearAlpha);
    if (auto* widget = object->getComponent<engine::Widget>())
        widget->setAlpha(alpha);
}
