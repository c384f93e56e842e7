#pragma once
// Puts the audio device's listener where this object is (usually the camera), each frame
// before the sources measure their distance in their late update.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Component {
protected:
    void onEnable() override { follow(); }
    void update() override { follow(); }

private:
    void follow();
};

}  // namespace engine
