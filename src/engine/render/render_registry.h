#pragma once
// The list of enabled render components of one engine. It sits on a hidden long-lived
// object (made on first use), so renderers on objects that survive scene loads stay listed.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/render_component.h"

namespace engine {

class Engine;

class RenderRegistry : public Component {
public:
    // The engine's registry, made on first use.
    static RenderRegistry& of(Engine& engine);
    // Null when nothing has registered yet.
    static RenderRegistry* find(const Engine& engine);

    const std::vector<RenderComponent*>& list(RenderKind kind) const {
        return m_lists[static_cast<int>(kind)];
    }
    uint64_t nextCreationOrder() { return ++m_creationCounter; }

    void add(RenderComponent& component);
    void remove(RenderComponent& component);

private:
    std::vector<RenderComponent*> m_lists[4];
    uint64_t m_creationCounter = 0;
};

}  // namespace engine
