#pragma once
// Puts a backdrop behind one player view: a background camera that draws only the background
// layer, before the play camera and into the same viewport, and the manager that fills it.
#include <memory>

#include "engine/render/render_types.h"

namespace engine {
class Camera;
class Engine;
class GameObject;
}  // namespace engine
struct BackgroundTemplates;
class scriptBackgroundManager;

struct BackgroundSet {
    engine::GameObject* camera = nullptr;
    scriptBackgroundManager* manager = nullptr;
};

// The camera and manager of view slot `id`, as children of `parent`; the camera is switched
// on or off with `onScreen` (the match re-fits it at level start).
BackgroundSet AddBackgroundSet(engine::Engine& engine, engine::GameObject& parent, int id,
                               const engine::ViewportRect& viewport, bool onScreen,
                               std::shared_ptr<BackgroundTemplates> templates);

// The play camera no longer paints over the backdrop, nor draws the background layer itself.
void LetBackgroundShowThrough(engine::Camera& playCamera);
