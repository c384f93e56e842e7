// Renders one generated level whole, headless, and saves it:
//   generator_shot OUT.png SETTINGS [SEED]     e.g. generator_shot cave.png "2;4;2;1;1;1" 7
// Bases are drawn as green pads, spawn points as white diamonds, gun turrets orange, rocket
// turrets red and U.F.O.s cyan, over the terrain as a match builds it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/identifiers/physics_object_types.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_types.h"
#include "generator/generate_level.h"
#include "level_records.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

namespace {

// The shape's vertices are offsets from (x, y), so each caller describes its marker around the
// origin. At z -50 the marker lies on the camera's side of z 0, since the camera looks from z
// -1100.
void marker(engine::Engine& e, float x, float y, const std::vector<engine::Vec2>& shape,
            engine::Color color) {
    engine::GameObject& o = e.createObject("Marker");
    o.transform().setPosition({x, y, -50});
    o.addComponent<engine::MeshRenderer>(engine::Mesh::makePolygon(shape, color), engine::Material{});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.png SETTINGS [SEED]\n", argv[0]);
        return 2;
    }
    // Without a third argument the seed is 1. strtoull gives 0 for text that doesn't start with a
    // number, so such an argument renders seed 0.
    const uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    const GeneratedLevel level = GenerateLevelFromText(argv[2], seed);
    if (!level.ok) {
        std::fprintf(stderr, "%s\n", level.error.c_str());
        return 1;
    }
    // The same level string is used twice: here as plain records, which give the framing and the
    // markers, and below as a real load, which gives the terrain.
    const LevelRecords records = LevelRecords::Read(level.level);

    engine::RenderSettings settings;
    settings.headless = true;
    settings.quality = 4;
    settings.width = 1200;
    settings.height = 1200;
    engine::Renderer renderer(settings);
    engine::Engine e(7);
    // The renderer is declared before the engine that receives it as a service, so it is destroyed
    // after the engine.
    e.provideService(renderer);
    scriptEditorController::ResetStatics();
    // The polygon manager and the item templates are set up before the load, which takes the
    // template set as an argument.
    createPolygonManager(e, 0, 0.0f);
    registerLevelItemTemplates(e);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(e);
    const LevelLoadResult loaded = scriptLevelString::LoadLevelFromString(level.level, templates);
    if (!loaded.ok) {
        std::fprintf(stderr, "load failed: %s\n", loaded.error.c_str());
        return 1;
    }
    // Comes after the load has succeeded, because it converts the polygons that the load left in
    // the engine.
    scriptPolygonManager::ROVOD_ConvertEditorPolygons(e);

    // Frame the span of every terrain polygon.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Vertices are stored as dx, dy pairs relative to the polygon, so a polygon at x 350 with dx
    // -175 reaches x 175. The bounds start inverted, which lets the first vertex set all four.
    for (const LevelRecords::Polygon& p : records.polygons) {
        for (size_t k = 0; k < p.vertices.size(); k += 2) {
            const float x = static_cast<float>(p.x + p.vertices[k]),
                        y = static_cast<float>(p.y + p.vertices[k + 1]);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    engine::GameObject& cameraObject = e.createObject("Overview Camera");
    cameraObject.transform().setPosition({(minX + maxX) / 2, (minY + maxY) / 2, -1100});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    // The size is half the visible height, and the picture is square, so half the larger span
    // covers both axes. A span of 7000 by 5000 gives 3500 + 100 = 3600, which leaves a margin of
    // 100 units at the ends of the longer side.
    camera.setOrthographicSize(std::max(maxX - minX, maxY - minY) / 2 + 100);
    camera.setCullingMask(~engine::kUILayerMask);
    camera.setBackgroundColor({0.05f, 0.06f, 0.10f, 1});

    for (const LevelRecords::Base& b : records.bases) {
        marker(e, static_cast<float>(b.x), static_cast<float>(b.y),
               {{-125, -20}, {125, -20}, {125, 20}, {-125, 20}}, {0.2f, 0.9f, 0.3f, 1});
    }
    for (const LevelRecords::Point& s : records.spawns) {
        marker(e, static_cast<float>(s.x), static_cast<float>(s.y), {{0, -90}, {70, 0}, {0, 90}, {-70, 0}},
               {1, 1, 1, 1});
    }
    for (const LevelRecords::Object& o : records.objects) {
        // Cyan is the fallback: an object that is neither kind of turret gets it, whatever its
        // type.
        const engine::Color color =
            o.type == PhysicsObjectTypeIds::TYPE_TURRET_GUN      ? engine::Color{1, 0.6f, 0.1f, 1}
            : o.type == PhysicsObjectTypeIds::TYPE_TURRET_ROCKET ? engine::Color{1, 0.15f, 0.15f, 1}
                                                                 : engine::Color{0.2f, 0.9f, 1, 1};
        marker(e, static_cast<float>(o.x), static_cast<float>(o.y),
               {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}}, color);
    }
    // The camera and markers were created after the load, so the engine gets three ticks, 0.05 s
    // in all, each with a render, before the picture is saved.
    for (int i = 0; i < 3; ++i) {
        e.tick(1.0f / 60.0f);
        renderer.render(e);
    }
    std::printf("%s: %zu polygons, %zu bases, %zu objects, %zu bytes\n", argv[2], records.polygons.size(),
                records.bases.size(), records.objects.size(), level.level.size());
    // The exit status is 0 only if the picture was saved; a failed generation, load or save gives
    // 1, and wrong usage gives 2.
    return renderer.saveScreenshot(argv[1]) ? 0 : 1;
}
