// A picture of a whole level in one frame, headless: the terrain as the game draws it, with
// marks for spawn points (white; U.F.O. spawn points violet), bases (green pads; repair shops
// cyan), level objects (coloured discs by type) and decorations (grey squares).
//
//   level_overview_shot OUT.png builtin:ID|FILE [width]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/identifiers/physics_object_types.h"
#include "core/script_level_data.h"
#include "editor/script_editor_controller.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_types.h"
#include "loaded_level.h"
#include "world/script_level_item_templates.h"
#include "world/script_polygon_manager.h"
#include "world/terrain_setup.h"

namespace {

using P = PhysicsObjectTypeIds;

// Fills text from a shipped level or from a file, and leaves it untouched when it returns false. A
// source without the "builtin:" prefix is taken as a path and read in binary mode, so the bytes
// arrive unchanged.
bool readSource(const std::string& source, std::string& text) {
    if (source.rfind("builtin:", 0) == 0) {
        // The offset 8 skips "builtin:", so "builtin:7" asks for level 7.
        const auto shipped = scriptLevelData::GetLevelString(std::atoi(source.c_str() + 8));
        if (!shipped)
            return false;
        text = std::string(*shipped);
        return true;
    }
    std::ifstream file(source, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream s;
    s << file.rdbuf();
    text = s.str();
    return true;
}

// Points run counter-clockwise from (r, 0), 18 degrees apart for the default n of 20. The first
// point is not repeated at the end.
std::vector<engine::Vec2> circle(float r, int n = 20) {
    std::vector<engine::Vec2> out;
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * 2.0f * engine::kPi / static_cast<float>(n);
        out.push_back({std::cos(a) * r, std::sin(a) * r});
    }
    return out;
}

// Takes half extents, so box(10, 5) is 20 wide and 10 high around the origin.
std::vector<engine::Vec2> box(float hw, float hh) {
    return {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
}

// Adds one flat shape to the scene, with the outline given relative to at. Draw orders in use are
// 4980 for decorations, 4990 for gravity fields, 5000 for other objects and bases, and 5010 for
// spawn points.
void mark(engine::Engine& e, engine::Vec2 at, const std::vector<engine::Vec2>& outline, engine::Color color,
          int order = 5000) {
    engine::GameObject& o = e.createObject("Mark");
    o.transform().setPosition({at.x, at.y, -300.0f});
    engine::Material m;
    m.color = color;
    m.drawOrder = order;
    // Unlit, so the mark keeps the exact colour that tells its type, whatever the lighting of the
    // scene.
    m.lit = false;
    o.addComponent<engine::MeshRenderer>(engine::Mesh::makePolygon(outline), m);
}

// Types without a case, such as unbreakable rock, share the grey of the default. The gravity field
// alone is translucent, since its disc can cover a wide area.
engine::Color objectColor(int type) {
    switch (type) {
        case P::TYPE_MINE:
            return {1.0f, 0.15f, 0.15f, 1};
        case P::TYPE_TURRET_GUN:
            return {1.0f, 0.95f, 0.1f, 1};
        case P::TYPE_TURRET_ROCKET:
            return {1.0f, 0.55f, 0.0f, 1};
        case P::TYPE_UFO:
            return {0.7f, 0.3f, 1.0f, 1};
        case P::TYPE_FIREBALL_EMITTER:
            return {1.0f, 0.0f, 0.5f, 1};
        case P::TYPE_STAR:
            return {1.0f, 0.95f, 0.6f, 1};
        case P::TYPE_GRAVITY_FIELD:
            return {0.35f, 0.45f, 1.0f, 0.35f};
        case P::TYPE_BALLOON:
            return {1.0f, 0.4f, 0.7f, 1};
        case P::TYPE_EXPLODING_BARREL:
            return {0.9f, 0.2f, 0.0f, 1};
        case P::TYPE_ROCK_BREAKABLE:
            return {0.75f, 0.6f, 0.45f, 1};
        default:
            return {0.6f, 0.6f, 0.65f, 1};
    }
}

// Shown size of an object: its scale times the type's size modifier.
float shownSize(const LevelItem& o) {
    // Indexed by object type. Should TYPES_MAX grow without a new entry here, the missing ones
    // become 0, and such an object would be drawn at the minimum mark size whatever its scale.
    static constexpr float kModifier[P::TYPES_MAX] = {1, 1, 1, 1, 1, 1, 3, 1, 1, 3, 1, 3, 3, 1, 1, 1};
    // The range check keeps an unknown type from reading outside the table; it counts with a
    // modifier of 1.
    return o.scale * (o.type >= 0 && o.type < P::TYPES_MAX ? kModifier[o.type] : 1.0f);
}

// The default also covers -1, the value a LoadedLevel starts with.
engine::Color backgroundColor(int background) {
    switch (background) {
        case 0:
            return {0.10f, 0.16f, 0.14f, 1};  // alien world
        case 1:
            return {0.06f, 0.05f, 0.05f, 1};  // dark caves
        case 2:
            return {0.02f, 0.02f, 0.07f, 1};  // deep space
        case 3:
            return {0.55f, 0.70f, 0.90f, 1};  // toy land
        default:
            return {0.1f, 0.1f, 0.1f, 1};
    }
}

}  // namespace

// Exit codes: 2 for bad usage or an unreadable source, 1 when the level does not load or the
// picture cannot be saved, 0 on success. The level is loaded twice, first in a scene of its own to
// get its span and then into the scene that is drawn.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.png builtin:ID|FILE [width]\n", argv[0]);
        return 2;
    }
    std::string text;
    if (!readSource(argv[2], text)) {
        std::fprintf(stderr, "no level at %s\n", argv[2]);
        return 2;
    }
    // A width that is not a number becomes 0 through atoi and is then raised to 200.
    const int width = argc > 3 ? std::max(200, std::atoi(argv[3])) : 1600;
    const LoadedLevel shape = loadLevel(text);
    if (!shape.ok) {
        std::fprintf(stderr, "level does not load: %s\n", shape.error.c_str());
        return 1;
    }
    const float spanX = shape.maxX - shape.minX, spanY = shape.maxY - shape.minY;
    // Keeps the level's proportions and adds 20 pixels. A level spanning 8800 x 14500 at width
    // 1600 gives 2636 + 20 = 2656. The clamp holds very flat or very tall levels between 200 and
    // 4000.
    const int height = std::clamp(static_cast<int>(std::lround(width * spanY / spanX)) + 20, 200, 4000);

    engine::RenderSettings settings;
    settings.headless = true;
    settings.quality = 4;
    settings.width = width;
    settings.height = height;
    engine::Renderer renderer(settings);
    engine::Engine e(7);
    e.provideService(renderer);

    // The templates and their set have to exist before readLoadedLevel runs, and the controller's
    // statics are reset so that settings from the first load do not linger.
    registerLevelItemTemplates(e);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(e, false);
    createPolygonManager(e, 0, 1.0f);
    scriptEditorController::ResetStatics();
    const LoadedLevel level = readLoadedLevel(text, e, templates);
    // Comes after the level has been read back, because readLoadedLevel collects the editor
    // polygons that this step turns into terrain.
    scriptPolygonManager::ROVOD_ConvertEditorPolygons(e);

    engine::GameObject& cameraObject = e.createObject("Overview Camera");
    cameraObject.transform().setPosition(
        {(shape.minX + shape.maxX) * 0.5f, (shape.minY + shape.maxY) * 0.5f, -1100});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // The orthographic size is half the visible height, so the width is converted through the
    // aspect and the larger need wins. For 8800 x 14500 in a 1600 x 2656 picture, that is
    // max(7250, 7304) * 1.02, about 7450.
    camera.setOrthographicSize(std::max(spanY * 0.5f, spanX * 0.5f / aspect) * 1.02f);
    camera.setCullingMask(~engine::kUILayerMask);
    camera.setBackgroundColor(backgroundColor(level.background));

    // Marks are drawn big enough to see at this scale: at least a few pixels.
    const float unitsPerPixel = camera.orthographicSize() * 2.0f / static_cast<float>(height);
    // Four pixels as a world length. With a size of 7450 and a height of 2656, one pixel is about
    // 5.6 units, so minR is about 22.4.
    const float minR = 4.0f * unitsPerPixel;
    for (const LevelItem& o : level.objects) {
        const float r = std::max(shownSize(o) * 0.5f, minR);
        // The lower order of a gravity field keeps its wide disc beneath the marks of objects
        // inside it.
        mark(e, o.position, circle(r), objectColor(o.type), o.type == P::TYPE_GRAVITY_FIELD ? 4990 : 5000);
    }
    for (const LevelItem& b : level.bases) {
        const engine::Color c =
            b.type == 0 ? engine::Color{0.1f, 1.0f, 0.4f, 1} : engine::Color{0.1f, 0.8f, 1.0f, 1};
        // The half width of 2.5 times the scale is the true width of the pad; only the height is
        // raised, so that a thin pad stays visible.
        mark(e, b.position, box(2.5f * b.scale, std::max(12.0f, 1.5f * unitsPerPixel)), c);
    }
    for (const LevelItem& s : level.spawnPoints) {
        const engine::Color c = s.type == 0 ? engine::Color{1, 1, 1, 1} : engine::Color{0.8f, 0.2f, 1.0f, 1};
        // A diamond whose size depends on minR alone, since spawn points carry no scale.
        mark(e, s.position, {{0, 1.4f * minR}, {-minR, 0}, {0, -1.4f * minR}, {minR, 0}}, c, 5010);
    }
    for (const LevelItem& d : level.decorations)
        mark(e, d.position, box(minR, minR), {0.7f, 0.7f, 0.7f, 0.8f}, 4980);

    // Three ticks of 1/60 s pass, each rendered, so the saved picture shows the level 0.05 s into
    // its run.
    for (int i = 0; i < 3; ++i) {
        e.tick(1.0f / 60.0f);
        renderer.render(e);
    }
    return renderer.saveScreenshot(argv[1]) ? 0 : 1;
}
