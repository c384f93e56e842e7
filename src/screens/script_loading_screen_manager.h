#pragma once
// The loading screen through which every heavy scene (match, results, editor, test play) is
// entered: it waits a few frames, so the previous scene's objects are gone before the next
// scene loads, then loads the scene it was told.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "screens/scene_names.h"

class scriptLoadingScreenManager : public engine::Component {
public:
    // Set by whoever loads the loading screen; empty at start.
    static inline std::string sm_loadNextSceneName;
    static inline int sm_visits = 0;

    int m_framesUntilNextScreen = 3;

    // Tells the loading screen where to go and loads it. Inline, so the match controller can
    // leave its scene without depending on the screens.
    static void LoadThrough(engine::Engine& engine, std::string_view nextScene) {
        sm_loadNextSceneName = std::string(nextScene);
        engine.loadScene(SceneNames::LOADING_SCREEN);
    }
    static void ResetStatics() {
        sm_loadNextSceneName.clear();
        sm_visits = 0;
    }

protected:
    void awake() override;
    void update() override;
};
