#include "world/script_level_item_templates.h"

#include <string_view>

#include "common/identifiers/scene_tags.h"
#include "editor/script_editor_polygon.h"
#include "editor/script_editor_polygon_vertex.h"
#include "engine/core/engine.h"
#include "world/script_base.h"
#include "world/script_editor_physics_object.h"
#include "world/script_spawn_point.h"

namespace {

constexpr std::array<std::string_view, 3> kQualitySuffix = {"", " (low)", " (lowest)"};

std::string physicsObjectTemplateName(int type, size_t grade) {
    return "Level Object " + std::to_string(type) + std::string(kQualitySuffix[grade]);
}
std::string decorationTemplateName(int type) {
    return "Level Decoration " + std::to_string(type);
}
std::string spawnPointTemplateName(int type) {
    return "Level Spawn Point " + std::to_string(type);
}

engine::GameObject& tagged(engine::Engine& e, std::string_view name, std::string_view tag) {
    engine::GameObject& o = e.createObject(std::string(name));
    o.setTag(std::string(tag));
    return o;
}

void registerBase(engine::Engine& engine, const char* name, const char* buildingName, int type) {
    engine.registerTemplate(name, [name, type](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, name, SceneTags::TAG_BASE);
        o.addComponent<scriptBase>().m_type = type;
        return o;
    });
    engine.registerTemplate(buildingName, [buildingName](engine::Engine& e) -> engine::GameObject& {
        return tagged(e, buildingName, SceneTags::TAG_BASE_BUILDING);
    });
}

}  // namespace

const std::vector<std::string>& scriptLevelItemTemplates::PhysicsObjectTemplates() const {
    if (m_levelItemQuality == 0)
        return m_physicsObjectTemplates;
    if (m_levelItemQuality == 1)
        return m_physicsObjectTemplatesLow;
    return m_physicsObjectTemplatesLowest;
}

scriptLevelCamera* scriptLevelItemTemplates::FirstCamera() const {
    for (const auto& camera : m_cameras)
        if (scriptLevelCamera* c = camera.get())
            return c;
    return nullptr;
}

void scriptLevelItemTemplates::UseStandardTemplates() {
    m_baseTemplate = "Level Base";
    m_baseBuildingTemplate = "Level Base Building";
    m_repairShopTemplate = "Level Repair Shop";
    m_repairShopBuildingTemplate = "Level Repair Shop Building";
    m_polygonTemplate = "Level Polygon";
    m_polygonVertexTemplate = "Level Polygon Vertex";
    std::vector<std::string>* grades[] = {&m_physicsObjectTemplates, &m_physicsObjectTemplatesLow,
                                          &m_physicsObjectTemplatesLowest};
    for (size_t g = 0; g < 3; ++g) {
        grades[g]->clear();
        for (int t = 0; t < PhysicsObjectTypeIds::TYPES_MAX; ++t)
            grades[g]->push_back(physicsObjectTemplateName(t, g));
    }
    for (int t = 0; t < scriptDecoration::TYPES_MAX; ++t)
        m_decorationTemplates[static_cast<size_t>(t)] = decorationTemplateName(t);
    m_spawnPointTemplates.clear();
    for (int t = 0; t < SpawnPointTypeIds::TYPES_MAX; ++t)
        m_spawnPointTemplates.push_back(spawnPointTemplateName(t));
}

void registerLevelItemTemplates(engine::Engine& engine) {
    registerBase(engine, "Level Base", "Level Base Building", BaseTypeIds::TYPE_BASE);
    registerBase(engine, "Level Repair Shop", "Level Repair Shop Building", BaseTypeIds::TYPE_REPAIR_SHOP);
    engine.registerTemplate("Level Polygon", [](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, "Polygon", SceneTags::TAG_POLYGON);
        o.addComponent<scriptEditorPolygon>();
        return o;
    });
    engine.registerTemplate("Level Polygon Vertex", [](engine::Engine& e) -> engine::GameObject& {
        engine::GameObject& o = tagged(e, "Vertex", SceneTags::TAG_POLYGON_VERTEX);
        o.addComponent<scriptEditorPolygonVertex>();
        return o;
    });
    for (int t = 0; t < PhysicsObjectTypeIds::TYPES_MAX; ++t) {
        for (size_t g = 0; g < 3; ++g) {
            engine.registerTemplate(
                physicsObjectTemplateName(t, g), [t](engine::Engine& e) -> engine::GameObject& {
                    engine::GameObject& o =
                        tagged(e, scriptEditorPhysicsObject::TYPE_STRINGS[static_cast<size_t>(t)],
                               SceneTags::TAG_PHYSICS_OBJECT);
                    o.addComponent<scriptEditorPhysicsObject>().m_type = t;
                    return o;
                });
        }
    }
    for (int t = 0; t < scriptDecoration::TYPES_MAX; ++t) {
        engine.registerTemplate(decorationTemplateName(t), [t](engine::Engine& e) -> engine::GameObject& {
            engine::GameObject& o = tagged(e, "Decoration", SceneTags::TAG_DECORATION);
            o.addComponent<scriptDecoration>().m_type = t;
            return o;
        });
    }
    for (int t = 0; t < SpawnPointTypeIds::TYPES_MAX; ++t) {
        engine.registerTemplate(spawnPointTemplateName(t), [t](engine::Engine& e) -> engine::GameObject& {
            engine::GameObject& o = tagged(e, "Spawn Point", SceneTags::TAG_SPAWN_POINT);
            o.addComponent<scriptSpawnPoint>().m_type = t;
            return o;
        });
    }
}

scriptLevelItemTemplates& createLevelItemTemplateSet(engine::Engine& engine, bool withCamera) {
    engine::GameObject& holder = engine.createObject("Level Item Templates");
    auto& templates = holder.addComponent<scriptLevelItemTemplates>();
    templates.UseStandardTemplates();
    if (withCamera) {
        engine::GameObject& camera = engine.createObject("Level Camera");
        camera.transform().setPosition({0.0f, 0.0f, scriptLevelCamera::CAMERA_DEPTH});
        templates.m_cameras.emplace_back(&camera.addComponent<scriptLevelCamera>());
    }
    return templates;
}
