// Renders the level items headless and saves a frame, for looking at them:
//   level_objects_shot OUT.png [page: 0 objects, 1 bases and decorations] [frames]
// Page 0 sets every level object type on stone shelves with its name, a ship for size; page 1
// shows a base and a repair shop with their buildings and the twelve decorations.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui_types.h"
#include "ships/rocket_ship_factory.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_object_factory.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

namespace {

using P = scriptEditorPhysicsObject;
using F = scriptLevelObjectFactory;

void label(engine::Engine& e, const std::string& text, float x, float y) {
    engine::GameObject& o = e.createObject("Label");
    // The camera sits at z -1100, so a negative z brings the text in front of the objects, which
    // are at z 0.
    o.transform().setPosition({x, y, -5.0f});
    engine::TextStyle style;
    style.size = 20;
    style.align = engine::TextAlign::Center;
    o.addComponent<engine::TextMesh>(text, style).setUnitsPerPixel(2.0f);
}

// Makes a slab of land 120 thick whose upper edge lies at top. The corners run counter-clockwise
// from the lower left.
void shelf(scriptPolygonManager& manager, float x0, float x1, float top, int landType) {
    const LandPolygonList outline = scriptPolygonManager::ROVOD_ConvertVector2ToPolygons(
        {{x0, top - 120.0f}, {x1, top - 120.0f}, {x1, top}, {x0, top}}, 0, 0);
    // The depth can only be set on a piece that was made; a null result leaves the shelf out of
    // the picture.
    if (engine::GameObject* piece = manager.ROVOD_CreateLandPiece(outline[0], 0, 0, 0.0f, landType))
        manager.SetLandDepth(*piece, 1.0f);
}

// The size each type is shown at (in its own scale units).
float shownScale(int type) {
    // These are scales before the type's modifier is applied; objectsPage multiplies the two to
    // get the real size.
    switch (type) {
        case P::TYPE_STAR:
            return 80.0f;
        case P::TYPE_GRAVITY_FIELD:
            return 90.0f;
        case P::TYPE_MINE:
            return 33.0f;
        case P::TYPE_BALLOON:
            return 55.0f;
        default:
            return 150.0f;
    }
}

void objectsPage(engine::Engine& e, scriptLevelItemTemplates& templates, scriptPolygonManager& manager) {
    const float spacing = 380.0f;
    // Four rows of four show types 0 to 15, with shelf tops at 500, 110, -280 and -670. The type
    // is used directly as an index into the modifier and name tables, so both need at least
    // sixteen entries.
    for (int row = 0; row < 4; ++row) {
        const float floor = 500.0f - 390.0f * static_cast<float>(row);
        shelf(manager, -780.0f, 780.0f, floor, 1);
        for (int k = 0; k < 4; ++k) {
            const int type = row * 4 + k;
            const float x = -570.0f + spacing * static_cast<float>(k);
            const float s = shownScale(type);
            const float size = s * P::SCALE_MODIFIER[static_cast<size_t>(type)];
            // Half the size puts the lower edge of a centred object on the shelf. The kinds below
            // override this with a fixed height.
            float lift = size * 0.5f;
            if (type == P::TYPE_TURRET_GUN || type == P::TYPE_TURRET_ROCKET)
                lift = 30.0f;
            if (type == P::TYPE_UFO)
                lift = 120.0f;
            if (type == P::TYPE_GRAVITY_FIELD || type == P::TYPE_STAR || type == P::TYPE_MINE)
                lift = 140.0f;
            // Static, so that the objects stay in their places while the frames run.
            F::ROVOD_CreatePhysicsObject(type, {x, floor + lift, 0.0f}, s, 0.0f, P::MISC_BITS_IS_STATIC,
                                         templates);
            // The shelf is 120 thick, so the name stands 35 below its underside.
            label(e, std::string(P::TYPE_STRINGS[static_cast<size_t>(type)]), x, floor - 155.0f);
        }
    }
    // A ship for size, which the turrets turn to.
    RocketShipSetup setup;
    // To the right of the shelves, which end at x 780. The camera for this page is shifted to x
    // 150 to take the ship in.
    setup.position = {1000.0f, -200.0f, 0.0f};
    setup.color = {0.2f, 0.6f, 1.0f, 1.0f};
    CreateRocketShipObject(e, setup);
}

void itemsPage(engine::Engine& e, scriptLevelItemTemplates& templates, scriptPolygonManager& manager) {
    shelf(manager, -1950.0f, 1950.0f, -700.0f, 0);
    F::AddNewObject(F::ADD_BASE, {-1100.0f, -690.0f, 0.0f}, templates, 0, 120.0f);
    F::AddNewObject(F::ADD_BASE, {1100.0f, -690.0f, 0.0f}, templates, 1, 120.0f);
    label(e, "Base", -1100.0f, -900.0f);
    label(e, "Repair shop", 1100.0f, -900.0f);
    // Two rows of six, with x running from -1600 to 1600 in steps of 640. Odd types get depth 6
    // and go in front, even ones get depth 0 and go behind, as the labels say.
    for (int k = 0; k < scriptDecoration::TYPES_MAX; ++k) {
        const float x = -1600.0f + 640.0f * static_cast<float>(k % 6);
        const float y = k < 6 ? 750.0f : 80.0f;
        engine::GameObject* o = F::AddNewObject(F::ADD_DECORATION, {x, y, 0.0f}, templates, k, 100.0f);
        if (o)
            o->getComponent<scriptDecoration>()->m_depth = k % 2 ? 6.0f : 0.0f;
        // A loose decoration, attached to no object, that serves just to turn the type number into
        // its name.
        scriptDecoration d;
        d.m_type = k;
        label(e, d.GetTypeString() + (k % 2 ? " (front)" : " (behind)"), x, y - 290.0f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [page 0|1] [frames]\n", argv[0]);
        return 2;
    }
    // Text that is no number reads as 0, and any page other than 1 shows the objects.
    const int page = argc > 2 ? std::atoi(argv[2]) : 0;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 20;
    engine::RenderSettings settings;
    settings.headless = true;
    // Declared before the engine, so it is destroyed after it and outlives the engine that holds
    // it as a service.
    engine::Renderer renderer(settings);
    engine::Engine e(7);
    e.provideService(renderer);
    registerLevelItemTemplates(e);
    // The callback runs when the scene is loaded, not here, so page is captured by value. It
    // expects the item templates to be registered already.
    e.registerScene("level objects", [page](engine::Engine& engine) {
        engine::GameObject& cameraObject = engine.createObject("Camera");
        cameraObject.transform().setPosition(
            {page == 1 ? 0.0f : 150.0f, page == 1 ? 0.0f : -90.0f, -1100.0f});
        auto& camera = cameraObject.addComponent<engine::Camera>();
        camera.setOrthographicSize(page == 1 ? 1150.0f : 760.0f);
        // Leaves the UI layer out of the picture.
        camera.setCullingMask(~engine::kUILayerMask);
        camera.setBackgroundColor({0.08f, 0.1f, 0.16f, 1});
        scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine, false);
        scriptPolygonManager& manager = createPolygonManager(engine, 0, 1.0f);
        if (page == 1)
            itemsPage(engine, templates, manager);
        else
            objectsPage(engine, templates, manager);
    });
    e.loadScene("level objects");
    // A fixed time step keeps the picture independent of the machine's speed. Each tick comes
    // before its render, so the saved frame shows the latest state.
    for (int i = 0; i < frames; ++i) {
        e.tick(1.0f / 60.0f);
        renderer.render(e);
    }
    // Exit code 1 means the picture could not be saved, and 2 above means wrong usage.
    return renderer.saveScreenshot(argv[1]) ? 0 : 1;
}
