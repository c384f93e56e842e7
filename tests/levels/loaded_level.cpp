/*
 * Loads a level string into an engine scene and copies the outcome into plain numbers and vectors
 * that stay valid once the scene is gone. loadLevel sets up an engine of its own with templates
 * and reset controller statics, then hands over to readLoadedLevel; a caller that brings its own
 * engine has to do those steps first. readLoadedLevel takes the settings from the controller's
 * statics and the camera, then finds the objects by tag and widens the level's bounds with each
 * position it records.
 */
#include "loaded_level.h"

#include <algorithm>

#include "common/identifiers/scene_tags.h"
#include "editor/script_editor_controller.h"
#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"
#include "world/script_base.h"
#include "world/script_decoration.h"
#include "world/script_editor_physics_object.h"
#include "world/script_level_item_templates.h"
#include "world/script_level_string.h"
#include "world/script_spawn_point.h"

namespace {

std::vector<engine::GameObject*> tagged(engine::Engine& engine, std::string_view tag) {
    std::vector<engine::GameObject*> out;
    engine.findObjectsWithTag(tag, out);
    return out;
}

// The first point sets all four bounds. Starting from the zeros in LoadedLevel instead would
// stretch a level lying between x 500 and 900 to a span of 0 to 900.
void grow(LoadedLevel& level, engine::Vec2 p, bool& first) {
    if (first) {
        level.minX = level.maxX = p.x;
        level.minY = level.maxY = p.y;
        first = false;
        return;
    }
    level.minX = std::min(level.minX, p.x);
    level.maxX = std::max(level.maxX, p.x);
    level.minY = std::min(level.minY, p.y);
    level.maxY = std::max(level.maxY, p.y);
}

}  // namespace

// A failed load does not end the function early: the settings and objects are still read, so
// callers should check ok before relying on the rest.
LoadedLevel readLoadedLevel(std::string_view levelString, engine::Engine& engine,
                            scriptLevelItemTemplates& templates) {
    LoadedLevel level;
    const LevelLoadResult result = scriptLevelString::LoadLevelFromString(levelString, templates);
    level.ok = result.ok;
    level.error = result.error;
    if (const scriptLevelCamera* camera = templates.FirstCamera())
        level.cameraSize = camera->m_orthographicSize;
    level.scrollX = scriptEditorController::sm_scrollX;
    level.scrollY = scriptEditorController::sm_scrollY;
    level.gravity = scriptEditorController::sm_gravity;
    level.background = scriptEditorController::sm_backgroundID;
    level.music = scriptEditorController::sm_bgmID;

    // Shared by all the loops below, so the bounds cover land and items together. If nothing is
    // found, they stay 0.
    bool first = true;
    for (engine::GameObject* o : tagged(engine, SceneTags::TAG_POLYGON)) {
        const auto* polygon = o->getComponent<scriptEditorPolygon>();
        if (!polygon)
            continue;
        LevelLand land;
        land.type = polygon->m_type;
        for (const scriptEditorPolygonVertex* v : polygon->LiveVertices()) {
            land.points.push_back(v->transform().position().xy());
            grow(level, land.points.back(), first);
        }
        level.lands.push_back(std::move(land));
    }
    for (engine::GameObject* o : tagged(engine, SceneTags::TAG_SPAWN_POINT))
        if (const auto* s = o->getComponent<scriptSpawnPoint>()) {
            // Only position and type are given, so the item keeps scale 1 and misc bits 0.
            level.spawnPoints.push_back({o->transform().position().xy(), s->m_type});
            grow(level, level.spawnPoints.back().position, first);
        }
    for (engine::GameObject* o : tagged(engine, SceneTags::TAG_BASE))
        if (const auto* b = o->getComponent<scriptBase>()) {
            level.bases.push_back({o->transform().position().xy(), b->m_type, b->m_scale});
            grow(level, level.bases.back().position, first);
        }
    for (engine::GameObject* o : tagged(engine, SceneTags::TAG_PHYSICS_OBJECT))
        if (const auto* p = o->getComponent<scriptEditorPhysicsObject>()) {
            level.objects.push_back(
                {o->transform().position().xy(), p->m_type, p->m_scale, p->GetMiscBits()});
            grow(level, level.objects.back().position, first);
        }
    for (engine::GameObject* o : tagged(engine, SceneTags::TAG_DECORATION))
        if (const auto* d = o->getComponent<scriptDecoration>()) {
            level.decorations.push_back({o->transform().position().xy(), d->m_type, d->m_scale});
            grow(level, level.decorations.back().position, first);
        }
    return level;
}

LoadedLevel loadLevel(std::string_view levelString) {
    // Destroyed on return, which is fine because the result holds copies and no pointers to game
    // objects.
    engine::Engine engine;
    registerLevelItemTemplates(engine);
    scriptLevelItemTemplates& templates = createLevelItemTemplateSet(engine);
    // Statics outlive the engine, so without this reset a level could inherit settings from one
    // loaded earlier in the same process.
    scriptEditorController::ResetStatics();
    return readLoadedLevel(levelString, engine, templates);
}
