/*
 * Switches a list of controls off when its object is enabled and on again when it is disabled. The
 * list is built on awake and again on request, and both switches do nothing unless Active is set
 * beforehand.
 */
#include "world/script_disable_colliders.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_registry.h"

scriptDisableColliders::scriptDisableColliders() {
    sm_instances.push_back(this);
}

scriptDisableColliders::~scriptDisableColliders() {
    std::erase(sm_instances, this);
}

void scriptDisableColliders::ActivateColliderDisablers(engine::Engine& engine) {
    // The instance list is shared between engines, so each entry is matched against the one given.
    for (scriptDisableColliders* d : sm_instances)
        if (d->isAlive() && &d->engine() == &engine && d->gameObject().activeInHierarchy())
            d->Active = true;
}

void scriptDisableColliders::ReInitialize(engine::Engine& engine) {
    for (scriptDisableColliders* d : sm_instances)
        if (d->isAlive() && &d->engine() == &engine)
            d->m_reInitialize = true;
}

void scriptDisableColliders::awake() {
    build();
}

void scriptDisableColliders::build() {
    // The request is cleared even when there is no registry, in which case the list stays empty
    // until another request.
    m_reInitialize = false;
    m_colliders.clear();
    const engine::UIRegistry* registry = engine::UIRegistry::find(engine());
    if (!registry)
        return;
    for (engine::Control* c : registry->controls()) {
        const bool skipped = std::any_of(CollidersToSkip.begin(), CollidersToSkip.end(),
                                         [c](const engine::Ref<engine::Control>& s) { return s.get() == c; });
        if (!skipped && c->gameObject().activeInHierarchy())
            m_colliders.emplace_back(c);
    }
}

void scriptDisableColliders::switchAll(bool on) {
    if (!Active)
        return;
    // A requested rebuild waits until this moment, so the list holds the controls active at the
    // switch, not at the request.
    if (m_reInitialize)
        build();
    for (const auto& ref : m_colliders)
        if (engine::Control* c = ref.get())
            c->setEnabled(on);
}

void scriptDisableColliders::onEnable() {
    switchAll(false);
}

void scriptDisableColliders::onDisable() {
    switchAll(true);
}
