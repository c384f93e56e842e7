#pragma once
// A fixed start-up resolution: when HardSetResolution is on, the screen becomes Width x Height
// (full screen or not) as the component is created, and that size counts as the one the game
// opened with. The first scene holds one; off, the window keeps the size it was opened with.
#include "engine/core/component.h"

class scriptResolutionChanger : public engine::Component {
public:
    bool HardSetResolution = false;
    bool Fullscreen = false;
    int Width = 1280;
    int Height = 720;

protected:
    void awake() override;
};
