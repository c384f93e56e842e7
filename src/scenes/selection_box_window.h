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
    // A modal window (dimmed screen behind it, CANCEL, the keys kept inside) or a box that is
    // part of a screen, in the compact rows below.
    bool modal = true;
    float rowHeight = 46.0f;
    float rowSpacing = 52.0f;
    float fontSize = 22.0f;
    float titleSize = 30.0f;
};

// A box that is part of a screen: no dimming, no CANCEL, small rows.
SelectionBoxLayout screenBoxLayout(int slots, engine::Vec2 at, float nameWidth, float buttonWidth);

// The window hangs below `root` under `name`; it is closed until opened in a mode.
scriptSelectionBoxUI& selectionBoxWindow(engine::Engine& e, engine::GameObject& root, const std::string& name,
                                         const SelectionBoxLayout& layout = {});

// The host and join screens' server boxes, reporting to target: the known match-making
// servers and the user's own (addresses typed in the slots), and the join screen's direct
// addresses.
void matchMakingServerBoxes(engine::Engine& e, engine::GameObject& root, engine::GameObject& target,
                            engine::Vec2 systemAt, engine::Vec2 personalAt);
scriptSelectionBoxUI& directServerBox(engine::Engine& e, engine::GameObject& root, engine::GameObject& target,
                                      engine::Vec2 at);

}  // namespace scenes
