// scriptMisc helpers on how objects look: visibility by depth, material colours, effect scale.
#include <vector>

#include "common/script_misc.h"
#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace {

// Local z given to hidden meshes. Hiding by depth leaves the active flag of the objects alone.
constexpr float kHiddenDepth = -1000000.0f;

// Objects without a mesh renderer keep their position, but their children are still visited. The
// depth is written, not added, so a mesh's earlier local z is not kept: showing it again puts it
// at 0.
void setDepthOfMeshes(engine::GameObject& object, float depth) {
    if (object.getComponent<engine::MeshRenderer>()) {
        engine::Vec3 p = object.transform().localPosition();
        p.z = depth;
        object.transform().setLocalPosition(p);
    }
    for (engine::GameObject* child : object.children())
        setDepthOfMeshes(*child, depth);
}

engine::MeshRenderer* rendererOf(engine::GameObject* object) {
    return object ? object->getComponent<engine::MeshRenderer>() : nullptr;
}

// Scales an effect part's offset once, even when it carries both a particle system and a light.
void scaleLocalPosition(engine::GameObject& object, float scale, std::vector<engine::GameObject*>& done) {
    // A linear search is enough for the few parts of an effect; done belongs to one
    // ScaleParticleSystem call and is shared by its two loops.
    for (engine::GameObject* o : done)
        if (o == &object)
            return;
    done.push_back(&object);
    object.transform().setLocalPosition(object.transform().localPosition() * scale);
}

}  // namespace

void scriptMisc::SetVisibilityRecursive(engine::Transform& t, bool visible) {
    setDepthOfMeshes(t.gameObject(), visible ? 0.0f : kHiddenDepth);
}

void scriptMisc::SetObjectColor(engine::GameObject* object, const engine::Color& color) {
    engine::MeshRenderer* renderer = rendererOf(object);
    if (!renderer)
        return;
    for (engine::Material& material : renderer->materials())
        if (!(material.color == color))
            material.color = color;
}

// The alpha kept is that of the first material, and SetObjectColor then gives it to every material
// of the renderer. The empty check has to come first because front() on an empty list is
// undefined.
void scriptMisc::SetObjectColorIgnoreAlpha(engine::GameObject* object, const engine::Color& color) {
    engine::MeshRenderer* renderer = rendererOf(object);
    if (!renderer || renderer->materials().empty())
        return;
    engine::Color c = color;
    c.a = renderer->materials().front().color.a;
    SetObjectColor(object, c);
}

// The product is built from the first material's current colour and written to all materials, so
// differing colours become one. Calls compound: a second call multiplies the result of the first,
// not the colour the object started with.
void scriptMisc::ModulateObjectColor(engine::GameObject* object, const engine::Color& color) {
    engine::MeshRenderer* renderer = rendererOf(object);
    if (!renderer || renderer->materials().empty())
        return;
    SetObjectColor(object, color * renderer->materials().front().color);
}

// Multiplies the current values in place, so calls compound: scaling by 2 twice makes the lights
// reach 4 times as far. Nothing here remembers the unscaled state.
void scriptMisc::ScaleParticleSystem(engine::GameObject* object, float scale) {
    if (!object)
        return;
    // One list serves both loops below; with a list for each, a part holding a particle system and
    // a light would have its offset scaled twice.
    std::vector<engine::GameObject*> moved;
    std::vector<engine::ParticleSystem*> systems;
    object->getComponentsInChildren(systems, true);
    for (engine::ParticleSystem* system : systems) {
        engine::ParticleSettings& s = system->settings();
        s.startSize *= scale;
        s.gravityModifier *= scale;
        // Start speeds of 0.01 or less, negative ones included, stay as they are.
        if (s.startSpeed > 0.01f)
            s.startSpeed *= scale;
        // The root's own position says where the whole effect stands, so only the offsets of the
        // parts below it are scaled.
        if (&system->gameObject() != object)
            scaleLocalPosition(system->gameObject(), scale, moved);
    }
    std::vector<engine::Light*> lights;
    object->getComponentsInChildren(lights, true);
    for (engine::Light* light : lights) {
        light->setRange(light->range() * scale);
        if (&light->gameObject() != object)
            scaleLocalPosition(light->gameObject(), scale, moved);
    }
}
