/*
 * Lists enabled render components by kind, with each component holding its own slot number in
 * m_index, so that adding and removing need no search. A component gets its registry and creation
 * number in awake(), enters the list in onEnable(), and leaves it in onDisable() or its
 * destructor.
 */
#include "engine/render/render_registry.h"

#include "engine/core/engine.h"

namespace engine {

RenderRegistry* RenderRegistry::find(const Engine& engine) {
    return engine.longLived<RenderRegistry>();
}

RenderRegistry& RenderRegistry::of(Engine& engine) {
    if (RenderRegistry* existing = find(engine))
        return *existing;
    GameObject& holder = engine.createObject("[render registry]");
    RenderRegistry& registry = holder.addComponent<RenderRegistry>();
    engine.claimLongLived(registry);
    return registry;
}

void RenderRegistry::add(RenderComponent& c) {
    // An index of 0 or more means already listed, so a repeated enable adds no duplicate.
    if (c.m_index >= 0)
        return;
    auto& list = m_lists[static_cast<int>(c.m_kind)];
    c.m_index = static_cast<int>(list.size());
    list.push_back(&c);
}

void RenderRegistry::remove(RenderComponent& c) {
    auto& list = m_lists[static_cast<int>(c.m_kind)];
    const int i = c.m_index;
    // Checks that the slot really holds this component, so removing it again, as the destructor
    // does after onDisable(), changes nothing.
    if (i < 0 || i >= static_cast<int>(list.size()) || list[static_cast<size_t>(i)] != &c)
        return;
    // Swap with the last: draw order never depends on list order (creation order decides).
    list[static_cast<size_t>(i)] = list.back();
    // When c is itself the last entry this writes its own index back, so the reset to -1 has to
    // come afterwards.
    list[static_cast<size_t>(i)]->m_index = i;
    list.pop_back();
    c.m_index = -1;
}

// ---------------------------------------------------------------- RenderComponent

RenderComponent::~RenderComponent() {
    if (RenderRegistry* r = m_registry.get())
        r->remove(*this);
}

void RenderComponent::awake() {
    RenderRegistry& r = RenderRegistry::of(engine());
    m_registry = Ref<RenderRegistry>(&r);
    m_creationOrder = r.nextCreationOrder();
}

void RenderComponent::onEnable() {
    // Looks the registry up again if the reference from awake() is empty.
    if (!m_registry)
        m_registry = Ref<RenderRegistry>(&RenderRegistry::of(engine()));
    if (RenderRegistry* r = m_registry.get())
        r->add(*this);
}

void RenderComponent::onDisable() {
    if (RenderRegistry* r = m_registry.get())
        r->remove(*this);
}

}  // namespace engine
