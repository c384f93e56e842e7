// Renders the terrain demo headless and saves a frame: terrain_demo_shot OUT.png [frames] [quality 0..4]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "scenes/terrain_demo_scene.h"

// Returns 2 without an output path, 1 when the screenshot cannot be saved and 0 otherwise. The
// numbers go through atoi, so an argument that is no number counts as 0.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [frames] [quality]\n", argv[0]);
        return 2;
    }
    const int frames = argc > 2 ? std::atoi(argv[2]) : 30;
    engine::RenderSettings settings;
    settings.headless = true;
    settings.quality = argc > 3 ? std::atoi(argv[3]) : 4;
    engine::Renderer renderer(settings);
    engine::Engine e(7);
    e.provideService(renderer);
    e.registerScene(std::string(scenes::kTerrainDemoScene), buildTerrainDemoScene);
    e.loadScene(scenes::kTerrainDemoScene);
    // Steps are fixed at 1/60 s, so the default of 30 frames shows the scene after half a second.
    for (int i = 0; i < frames; ++i) {
        e.tick(1.0f / 60.0f);
        renderer.render(e);
    }
    return renderer.saveScreenshot(argv[1]) ? 0 : 1;
}
