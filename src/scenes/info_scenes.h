#pragma once
namespace engine {
class Engine;
}

namespace scenes {

// "sceneCredits": the scrolling credits, the web page buttons and back.
void buildCreditsScene(engine::Engine& engine);
// "sceneInstructions": how to play, drawn: the controls of each input device, the weapons and
// the bases.
void buildInstructionsScene(engine::Engine& engine);
// "sceneApplicationEnd": a last goodbye while the game quits.
void buildApplicationEndScene(engine::Engine& engine);

}  // namespace scenes
