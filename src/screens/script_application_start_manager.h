#pragma once
// The first scene: waits for the server-list request (at most SERVER_LIST_WAIT_S, so a
// community server that never answers does not hold the game), then, outside the Chinese
// region, goes on to the splash screen a few frames later. In the Chinese region it shows
// its error label and stays.
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

class scriptApplicationStartManager : public engine::Component {
public:
    static constexpr float SERVER_LIST_WAIT_S = 3.0f;
    // The object a console build puts in the scene; only there the game runs in the background.
    static constexpr const char* OUYA_INTEGRATION_OBJECT = "OuyaGameObject";

    int m_framesUntilNextScreen = 3;
    float m_waitedS = 0.0f;
    // Shown only where the game stops (set by the scene).
    engine::Ref<engine::GameObject> m_errorLabel;

    bool stopped() const { return m_stopped; }

protected:
    void start() override;
    void update() override;

private:
    bool serverListSettled() const;
    bool m_stopped = false;
    bool m_leaving = false;
};
