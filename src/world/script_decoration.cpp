/*
 * Places a scenery quad, sizes it and mirrors its texture. The flip fields hold the total
 * mirroring, while FlipUVs changes the mesh relative to its present state, so the two must change
 * together, as Flip does. Depth is checked again on each update, so a change to m_depth takes
 * effect without a further call.
 */
#include "world/script_decoration.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/physics_scene/collider.h"
#include "engine/render/mesh_renderer.h"
#include "screens/scene_names.h"

std::string scriptDecoration::GetTypeString() const {
    const int number = m_type + 1;
    // Type 0 reads "Decoration 01" and type 11 "Decoration 12".
    return std::string("Decoration") + (number < 10 ? " 0" : " ") + std::to_string(number);
}

int scriptDecoration::ValidateType(int type) {
    return engine::clamp(type, 0, TYPES_MAX - 1);
}

void scriptDecoration::ChangeType(int direction) {
    // Adding TYPES_MAX keeps a backward step in range: 0 with -1 gives -1, then 11.
    m_type = ((m_type + direction) % TYPES_MAX + TYPES_MAX) % TYPES_MAX;
}

void scriptDecoration::SetScale(float s) {
    // Only NaN differs from itself; it falls back to the smallest scale, since clamping could let
    // it through.
    s = s == s ? engine::clamp(s, SCALE_MIN, SCALE_MAX) : SCALE_MIN;
    m_scale = s;
    const float size = SIZE_PER_SCALE * s;
    transform().setLocalScale({size, size, size});
    // The editor picks decorations by their collider, which must grow with them.
    if (auto* collider = gameObject().getComponent<engine::Collider>())
        collider->rebuild();
}

void scriptDecoration::SetRotation(float degrees) {
    transform().setRotation(degrees);
}

void scriptDecoration::Rotate(float degrees) {
    transform().rotate(degrees);
}

void scriptDecoration::Flip(float xMul, float yMul) {
    // Two flips on one axis cancel: -1 times -1 is 1 again.
    m_flipX *= xMul;
    m_flipY *= yMul;
    FlipUVs(xMul, yMul);
}

void scriptDecoration::FlipUVs(float xMul, float yMul) {
    if (xMul >= 0.0f && yMul >= 0.0f)
        return;
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh())
        return;
    if (!m_ownMesh) {
        // The copy is made before the first change, as writing to the shared mesh would mirror the
        // other decorations using it. Later flips reuse the copy.
        renderer->setMesh(std::make_shared<engine::Mesh>(*renderer->mesh()));
        m_ownMesh = true;
    }
    for (engine::Vec2& uv : renderer->mesh()->uvs) {
        // This swaps 0 and 1 and so suits a quad whose corners use just those values; a coordinate
        // of 0.25 would become 0, not 0.75.
        if (xMul < 0.0f)
            uv.x = uv.x == 0.0f ? 1.0f : 0.0f;
        if (yMul < 0.0f)
            uv.y = uv.y == 0.0f ? 1.0f : 0.0f;
    }
}

void scriptDecoration::UpdateDepth() {
    // A depth of exactly 5 still counts as behind.
    const bool front = m_depth > FRONT_DEPTH;
    const float z = front ? FRONT_Z : BEHIND_Z;
    if (const engine::Vec3 p = transform().localPosition(); p.z != z)
        transform().setLocalPosition({p.x, p.y, z});
    auto* renderer = gameObject().getComponent<engine::MeshRenderer>();
    if (!renderer || renderer->materials().empty())
        return;
    const int order = front ? FRONT_DRAW_ORDER : BEHIND_DRAW_ORDER;
    if (engine::Material& m = renderer->materials()[0]; m.drawOrder != order)
        m.drawOrder = order;
}

void scriptDecoration::start() {
    // Decorations are only scenery in a match; the editor keeps the collider for picking.
    if (engine().sceneName() != SceneNames::EDITOR)
        if (auto* collider = gameObject().getComponent<engine::Collider>())
            engine().destroyImmediate(collider);
    // The stored flips are applied here to a mesh that is not yet mirrored; applying them twice
    // would turn it back.
    FlipUVs(m_flipX, m_flipY);
    UpdateDepth();
}

void scriptDecoration::onEnable() {
    if (std::find(sm_instances.begin(), sm_instances.end(), this) == sm_instances.end())
        sm_instances.push_back(this);
}

void scriptDecoration::onDisable() {
    std::erase(sm_instances, this);
}
