#pragma once
// The looks of the level items, drawn from simple shapes: every level object type, the turret
// heads, the base pads and buildings, the spawn point markers and the twelve decorations.
// Level objects are drawn within a radius of about 0.5 (their scale is their size), turrets
// and the U.F.O. at their fixed scale within their RADIUS below.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Mesh;
class Texture;
}  // namespace engine

struct LevelObjectLooks {
    // Radius of the round collider in the object's own units, per physics object type.
    static float ColliderRadius(int type);
    // Turret heads sit this far above the base's centre and fire from their own centre.
    static constexpr float TURRET_HEAD_HEIGHT = 0.1f;
    static constexpr float TURRET_HEAD_RADIUS = 1.0f;

    static constexpr int DRAW_ORDER_OBJECT = 60;
    static constexpr int DRAW_ORDER_BUILDING = 55;
    static constexpr int DRAW_ORDER_PAD = 58;

    // The object's body (a turret's base), in the object's units.
    static std::shared_ptr<engine::Mesh> ObjectMesh(int type);
    // The turning head of a gun or rocket turret, barrel along +y.
    static std::shared_ptr<engine::Mesh> TurretHeadMesh(int type);
    // The texture drawn over the object's mesh (rocks), or null.
    static std::shared_ptr<engine::Texture> ObjectTexture(int type);
    // A pad of width 1 (its x scale makes it wide) and its building.
    static std::shared_ptr<engine::Mesh> PadMesh(int baseType);
    static std::shared_ptr<engine::Mesh> BuildingMesh(int baseType);
    static std::shared_ptr<engine::Mesh> SpawnPointMesh(int spawnType);
    // A unit quad with uvs 0..1, and each decoration's picture for it.
    static std::shared_ptr<engine::Mesh> DecorationQuad();
    static std::shared_ptr<engine::Texture> DecorationTexture(int decorationType);

    // Gives the object its look (and a turret its head, returned; null for other types).
    static engine::GameObject* Build(engine::GameObject& object, int type);
};

// Turns the U.F.O.'s rim lights with its spin.
class scriptUFOLook : public engine::Component {
public:
    static constexpr int LIGHTS = 8;

protected:
    void lateUpdate() override;
};
