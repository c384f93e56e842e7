#pragma once
// Loads a named scene a set time after it starts (both set by the scene).
#include <string>

#include "engine/core/component.h"

class scriptChangeScene : public engine::Component {
public:
    std::string SceneNameToSwitch;
    float DelayToSwitchSceneSeconds = 0.0f;

protected:
    void start() override;
};
