#include "presentation/script_resolution_changer.h"

#include "engine/core/engine.h"
#include "engine/render/renderer.h"

void scriptResolutionChanger::awake() {
    if (!HardSetResolution)
        return;
    if (engine::Renderer* renderer = engine().service<engine::Renderer>()) {
        renderer->setFullScreen(Fullscreen);
        renderer->setResolution(Width, Height);
    }
}
