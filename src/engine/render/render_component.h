#pragma once
// Base of the components the renderer looks for (mesh renderers, cameras, lights, particle
// systems): each enabled one is listed in its engine's render registry, so a frame never
// walks the whole scene to find them.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {

class RenderRegistry;

enum class RenderKind { Mesh, Camera, Light, Particles };

class RenderComponent : public Component {
public:
    explicit RenderComponent(RenderKind kind) : m_kind(kind) {}
    ~RenderComponent() override;

    RenderKind renderKind() const { return m_kind; }
    // Order of first activation within the engine; the last tie-breaker of draw order.
    uint64_t creationOrder() const { return m_creationOrder; }
    bool registered() const { return m_index >= 0; }

protected:
    // Subclasses that override these call them first.
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderRegistry;
    RenderKind m_kind;
    int m_index = -1;
    uint64_t m_creationOrder = 0;
    Ref<RenderRegistry> m_registry;
};

}  // namespace engine
