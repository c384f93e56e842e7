#pragma once
// The object factory that the level loader, the editor and the generator's consumers share:
// copies of the scene's level item templates, set up for the kind asked for.
#include "common/identifiers/physics_object_types.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
}
class scriptLevelItemTemplates;

class scriptLevelObjectFactory {
public:
    static constexpr int ADD_NONE = -1;
    static constexpr int ADD_POLYGON = 0;
    static constexpr int ADD_SPAWN_POINT = 1;
    static constexpr int ADD_BASE = 2;
    static constexpr int ADD_PHYSICS_OBJECT = 3;
    static constexpr int ADD_POLYGON_VERTEX = 4;
    static constexpr int ADD_DECORATION = 5;

    // Null for an unknown kind, a sub type without a template, and for physics objects on a
    // network client (the server's creation reaches it over the network).
    static engine::GameObject* AddNewObject(int type, engine::Vec3 position,
                                            scriptLevelItemTemplates& templates, int subType = 0,
                                            float scale = 1.0f, float rotation = 0.0f, bool useGravity = true,
                                            bool isStatic = false);

    // A physics object straight from the template of the current level item quality (no
    // network involved); also what the replicated creation runs on each device.
    static engine::GameObject* ROVOD_CreatePhysicsObject(int subType, engine::Vec3 position, float scale,
                                                         float rotation, int miscBits,
                                                         scriptLevelItemTemplates& templates);

    // Whether a physics object / spawn point of this sub type has a template to copy.
    static bool HasPhysicsObjectTemplate(const scriptLevelItemTemplates& templates, int subType);
    static bool HasSpawnPointTemplate(const scriptLevelItemTemplates& templates, int subType);
};
