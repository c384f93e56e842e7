#pragma once
// Makes an open panel modal: while the panel's object is enabled, every other control of the
// scene (those that were usable when the disabler built its list, less those to skip) is
// switched off, and switched on again when the panel closes. Interface controls are what the
// pointer hits here, so they are this game's interface colliders.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class Control;
class Engine;
}  // namespace engine

class scriptDisableColliders : public engine::Component {
public:
    // Every disabler that exists, on active objects or not (for ReInitialize).
    static inline std::vector<scriptDisableColliders*> sm_instances;

    // Controls this disabler never touches (the panel's own buttons).
    std::vector<engine::Ref<engine::Control>> CollidersToSkip;
    bool Active = false;

    scriptDisableColliders();
    ~scriptDisableColliders() override;

    // Sets Active on every disabler among the engine's active objects.
    static void ActivateColliderDisablers(engine::Engine& engine);
    // Every disabler of the engine, active or not, rebuilds its list before its next use.
    static void ReInitialize(engine::Engine& engine);

    // The controls it switches.
    const std::vector<engine::Ref<engine::Control>>& Operated() const { return m_colliders; }
    bool NeedsReInitialize() const { return m_reInitialize; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void build();
    void switchAll(bool on);

    std::vector<engine::Ref<engine::Control>> m_colliders;
    bool m_reInitialize = false;
};
