#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// A screen with every kind of interface widget, for trying the toolkit by hand and for
// screenshots: a coloured title, buttons (one disabled), a check box, a slider, a text field,
// a framed panel, sprites and a label pinned to each of the nine places of the screen.
void buildUiDemoScene(engine::Engine& engine);

}  // namespace scenes
