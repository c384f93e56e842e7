/*
 * Registers the templates that land pieces and rubble are copied from, and creates the manager
 * that builds terrain from them. The templates hold only bare parts; shape, type and looks are
 * filled in later for each piece.
 */
#include "world/terrain_setup.h"

#include <memory>
#include <string>

#include "common/identifiers/scene_tags.h"
#include "engine/core/engine.h"
#include "engine/physics_scene/collider.h"
#include "engine/physics_scene/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "world/land_collider.h"
#include "world/land_looks.h"
#include "world/script_land.h"
#include "world/script_land_rubble.h"
#include "world/script_polygon_manager.h"

void registerTerrainTemplates(engine::Engine& engine) {
    // A template already registered under the name is kept, so calling this repeatedly does no
    // harm.
    if (!engine.hasTemplate("Land Piece")) {
        engine.registerTemplate("Land Piece", [](engine::Engine& e) -> engine::GameObject& {
            engine::GameObject& o = e.createObject("Land");
            o.setTag(std::string(SceneTags::TAG_LAND));
            o.setLayer(scriptLand::LAYER_LAND);
            // The mesh starts empty and the material plain; ROVOD_ReplaceMesh supplies both once
            // the outline and type are known.
            o.addComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(), engine::Material{});
            o.addComponent<LandCollider>();
            o.addComponent<scriptLand>();
            return o;
        });
    }
    if (!engine.hasTemplate("Land Rubble")) {
        // A small irregular chunk; every copy shares the one mesh.
        std::shared_ptr<engine::Mesh> chunk =
            engine::Mesh::makePolygon({{-6, -4}, {2, -7}, {7, -1}, {4, 6}, {-4, 5}});
        // Capturing the pointer by value keeps the chunk mesh alive as long as the template.
        engine.registerTemplate("Land Rubble", [chunk](engine::Engine& e) -> engine::GameObject& {
            engine::GameObject& o = e.createObject("Rubble");
            o.setTag(std::string(SceneTags::TAG_RUBBLE));
            o.addComponent<engine::MeshRenderer>(chunk, engine::Material{});
            engine::BodyDef body;
            body.mass = 0.5f;
            o.addComponent<engine::RigidBody>(body);
            engine::CircleDef shape;
            // The circle is a little smaller than the chunk, whose corners lie about 6.4 to 7.3
            // units from its origin.
            shape.radius = 5.0f;
            o.addComponent<engine::SphereCollider>(shape);
            o.addComponent<scriptLandRubble>();
            return o;
        });
    }
}

scriptPolygonManager& createPolygonManager(engine::Engine& engine, int materialQualityLevel,
                                           float rubbleMultiplier) {
    // The manager makes pieces by template name, so the templates are registered before it exists.
    registerTerrainTemplates(engine);
    // scriptPolygonManager::Find looks the object up by this name.
    engine::GameObject& o = engine.createObject(scriptPolygonManager::OBJECT_NAME);
    auto& manager = o.addComponent<scriptPolygonManager>();
    manager.m_materialQualityLevel = materialQualityLevel;
    manager.m_rubbleMultiplier = rubbleMultiplier;
    applyLandLooks(manager);
    return manager;
}
