#pragma once
// The scene's set of level item templates: the names of the engine templates that the level
// loader copies for every level item, in the order the scene data lists them, and the cameras
// that show the level.
#include <array>
#include <string>
#include <vector>

#include "common/identifiers/physics_object_types.h"
#include "common/identifiers/spawn_point_types.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "world/script_decoration.h"
#include "world/script_level_camera.h"

namespace engine {
class Engine;
}

class scriptLevelItemTemplates : public engine::Component {
public:
    std::string m_baseTemplate;
    std::string m_baseBuildingTemplate;
    std::string m_repairShopTemplate;
    std::string m_repairShopBuildingTemplate;
    std::string m_polygonTemplate;
    std::string m_polygonVertexTemplate;
    // One template per physics object type, in three quality grades: full, low, lowest.
    std::vector<std::string> m_physicsObjectTemplates;
    std::vector<std::string> m_physicsObjectTemplatesLow;
    std::vector<std::string> m_physicsObjectTemplatesLowest;
    std::array<std::string, scriptDecoration::TYPES_MAX> m_decorationTemplates;
    // Index = spawn point type.
    std::vector<std::string> m_spawnPointTemplates;
    // The cameras that show the level; the writer takes the first.
    std::vector<engine::Ref<scriptLevelCamera>> m_cameras;
    // Level item quality from the saved settings: 0 full, 1 low, anything else lowest.
    int m_levelItemQuality = 0;

    // The physics object template list for the current level item quality.
    const std::vector<std::string>& PhysicsObjectTemplates() const;
    // The first live camera, or null.
    scriptLevelCamera* FirstCamera() const;
    // Fills every slot with the names registerLevelItemTemplates uses.
    void UseStandardTemplates();
};

// Registers the engine templates of every level item (bases and buildings, polygons and
// vertices, each physics object type in its three grades, decorations, spawn points).
void registerLevelItemTemplates(engine::Engine& engine);

// A template set object using the standard templates, with one level camera when asked; the
// level string needs one per scene that loads or writes levels.
scriptLevelItemTemplates& createLevelItemTemplateSet(engine::Engine& engine, bool withCamera = true);
