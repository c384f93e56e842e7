#pragma once
// On each player camera: what that one view lights and shows. Around the camera's drawing the
// other local pilots' lights are switched off and this pilot's light on, and the mesh
// renderers below every hidden object are switched off and then back on, so every other
// camera still draws them (a ship in warp is gone from the other local pilots' views while its
// own pilot still sees it). This pilot's own ship is always shown.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class GameObject;
class MeshRenderer;
}  // namespace engine
class scriptPlayer;

class scriptCameraLightManager : public engine::Component {
public:
    void AddToHiddenList(engine::GameObject* object);
    void RemoveFromHiddenList(engine::GameObject* object);
    bool IsHidden(const engine::GameObject* object) const;

    // Around this camera's drawing (the camera's render hooks call them).
    void BeforeRender();
    void AfterRender();

    std::vector<engine::Ref<engine::GameObject>> m_ignoreLights;  // the other pilots' lights
    engine::Ref<engine::GameObject> m_showLight;                  // this pilot's light
    std::vector<engine::Ref<engine::GameObject>> m_hiddenTransforms;
    engine::Ref<engine::GameObject> m_myRocketShip;
    // The slot whose ship m_myRocketShip follows, when set.
    engine::Ref<scriptPlayer> m_player;

protected:
    void awake() override;

private:
    void switchLight(engine::GameObject* light, bool on);

    std::vector<engine::MeshRenderer*> m_found;                    // reused, so frames allocate nothing
    std::vector<engine::Ref<engine::MeshRenderer>> m_switchedOff;  // turned back on after drawing
};
