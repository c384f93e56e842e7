#pragma once
// The generator settings window ("MAKE A CAVE") as the host screen and the editor show it.
#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine
class scriptGeneratorSettingsWindow;

namespace scenes {

// Builds the window, hidden, under `root` as a modal panel named `name`; its buttons
// "buttonGeneratorGenerate" and "buttonCancel" send "OnButtonMessageGeneratorGenerate" and
// "OnButtonMessageGeneratorCancel" to `target`. The choices live on the panel object.
scriptGeneratorSettingsWindow& buildGeneratorSettingsWindow(engine::Engine& e, engine::GameObject& root,
                                                            const std::string& name, int depth,
                                                            engine::GameObject& target);

}  // namespace scenes
