#pragma once
// The splash screen: loads the saved settings and records once, then fades each splash
// picture in, holds it and fades it out, and opens the main menu after the last. Any key,
// click, touch or gamepad button skips it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"

class scriptSplashManager : public engine::Component {
public:
    static constexpr int MODE_FADE_IN = 0;
    static constexpr int MODE_WAIT = 1;
    static constexpr int MODE_FADE_OUT = 2;

    bool m_skipSplash = false;
    std::vector<engine::Ref<engine::GameObject>> m_objects;
    float m_timeFadeInS = 1.0f;
    float m_timeWaitS = 3.0f;
    float m_timeFadeOutS = 1.0f;

    int m_objectID = 0;
    int m_mode = MODE_FADE_IN;
    float m_timer = 0.0f;

    // The opacity of every sprite and label under a picture.
    static void SetPictureAlpha(engine::GameObject* picture, float alpha);

protected:
    void start() override;
    void update() override;

private:
    void leave();
    bool m_left = false;
};
