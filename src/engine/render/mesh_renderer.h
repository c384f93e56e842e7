#pragma once
// Draws a (shared) mesh at its object's transform with a list of materials, one per
// sub-mesh. Draw order among renderers: material draw order, then depth (farther, larger
// world z, first), then creation order.
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_component.h"

namespace engine {

class MeshRenderer : public RenderComponent {
public:
    MeshRenderer() : RenderComponent(RenderKind::Mesh) {}
    MeshRenderer(std::shared_ptr<Mesh> mesh, Material material) : RenderComponent(RenderKind::Mesh) {
        m_mesh = std::move(mesh);
        m_materials.push_back(std::move(material));
    }

    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void setMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

    // The game recolours every material of a renderer, so the list is open to change.
    std::vector<Material>& materials() { return m_materials; }
    const std::vector<Material>& materials() const { return m_materials; }
    // The first material (made when there is none).
    Material& material();

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // The mesh bounds moved into the world by the object's transform.
    Bounds worldBounds() const;

private:
    std::shared_ptr<Mesh> m_mesh;
    std::vector<Material> m_materials;
    bool m_visible = true;
};

}  // namespace engine
