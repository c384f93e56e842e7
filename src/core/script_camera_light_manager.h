#pragma once
// On each player camera: the objects that camera does not show (a ship in warp is gone from the
// other local pilots' views while its own pilot still sees it). Around the camera's drawing the
// mesh renderers below a hidden object are switched off and then back on, so every other
// camera still draws them.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine

class scriptCameraLightManager : public engine::Component {
public:
    void AddToHiddenList(engine::GameObject* object);
    void RemoveFromHiddenList(engine::GameObject* object);
    bool IsHidden(const engine::GameObject* object) const;

    // Around this camera's drawing (the camera's render hooks call them).
    void BeforeRender();
    void AfterRender();

    std::vector<engine::Ref<engine::GameObject>> m_hiddenTransforms;

protected:
    void awake() override;

private:
    std::vector<engine::MeshRenderer*> m_found;                    // reused, so frames allocate nothing
    std::vector<engine::Ref<engine::MeshRenderer>> m_switchedOff;  // turned back on after drawing
};
