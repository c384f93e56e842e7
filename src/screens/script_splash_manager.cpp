/*
 * Plays the splash pictures while the game gets its saved settings ready. The start loads the
 * settings and applies them; after that each frame moves one picture through fade in, wait and
 * fade out, with a timer that restarts at each change of mode. Running out of pictures or any
 * input leads to the same exit, which is taken only once.
 */
#include "screens/script_splash_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/widget.h"
#include "players/script_save_game_manager.h"
#include "screens/scene_names.h"

// An empty reference is passed over, so a missing picture shows nothing but still takes its full
// time.
void scriptSplashManager::SetPictureAlpha(engine::GameObject* picture, float alpha) {
    if (!picture)
        return;
    std::vector<engine::Widget*> widgets;
    picture->getComponentsInChildren(widgets, true);
    for (engine::Widget* w : widgets)
        w->setAlpha(alpha);
}

void scriptSplashManager::start() {
    for (const auto& picture : m_objects)
        SetPictureAlpha(picture.get(), 0.0f);
    scriptSaveGameManager::ROVOD_LoadGame(engine());
    // A first start names profile 0 at random: keep that name even if the game is left from
    // the menus.
    if (engine().service<engine::PreferenceStore>())
        scriptSaveGameManager::ROVOD_SaveGame(engine(), false);
    if (engine::Renderer* renderer = engine().service<engine::Renderer>())
        scriptSaveGameManager::ROVOD_UpdateResolution(*renderer);
    if (engine::Device* device = engine().service<engine::Device>())
        device->setTargetFrameRate(60);
}

void scriptSplashManager::leave() {
    // Set first so that further updates before the scene changes do not load the menu again.
    m_left = true;
    engine().loadScene(SceneNames::MAIN_MENU);
}

void scriptSplashManager::update() {
    if (m_left)
        return;
    if (const engine::Input* input = engine().service<engine::Input>())
        if (input->anyKeyDown() || input->touchCount() > 0)
            m_skipSplash = true;
    if (m_skipSplash) {
        leave();
        return;
    }
    // Covers an empty picture list, which goes straight to the menu.
    if (m_objectID >= static_cast<int>(m_objects.size())) {
        leave();
        return;
    }
    engine::GameObject* picture = m_objects[static_cast<size_t>(m_objectID)].get();
    m_timer += engine().clock().deltaTime;
    switch (m_mode) {
        case MODE_FADE_IN:
            if (m_timer / m_timeFadeInS >= 1.0f) {
                SetPictureAlpha(picture, 1.0f);
                m_mode = MODE_WAIT;
                m_timer = 0.0f;
            } else {
                SetPictureAlpha(picture, m_timer / m_timeFadeInS);
            }
            break;
        case MODE_WAIT:
            if (m_timer > m_timeWaitS) {
                m_mode = MODE_FADE_OUT;
                m_timer = 0.0f;
            }
            break;
        default: {
            // With a fade of 1 s and the timer at 0.25 the opacity is 0.75. The last frame usually
            // overshoots below zero, hence the limit.
            const float alpha = 1.0f - m_timer / m_timeFadeOutS;
            SetPictureAlpha(picture, std::max(alpha, 0.0f));
            if (alpha <= 0.0f) {
                m_mode = MODE_FADE_IN;
                m_timer = 0.0f;
                if (++m_objectID >= static_cast<int>(m_objects.size()))
                    leave();
            }
            break;
        }
    }
}
