#pragma once
// The slot window's layout: a modal panel with a title, a column of slots (a name field and a
// button each, and a mark beside the chosen one) and a CANCEL button. The caller names the
// modes and their handlers on the returned component.
#include <string>

#include "engine/core/math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class scriptSelectionBoxUI;

namespace scenes {

struct SelectionBoxLayout {
    int slots = 10;
    int depth = 30;
    float nameWidth = 380.0f;
    float buttonWidth = 170.0f;
    size_t nameMaxLength = 40;
    engine::Vec2 at{};
};

// The window hangs below `root` under `name`; it is closed until opened in a mode.
scriptSelectionBoxUI& selectionBoxWindow(engine::Engine& e, engine::GameObject& root, const std::string& name,
                                         const SelectionBoxLayout& layout = {});

}  // namespace scenes
