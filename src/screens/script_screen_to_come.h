#pragma once
// Stands in for a screen that a later version of the game builds (host, join and lobby
// screens, the editor): it says so and goes back. The host screen's stand-in
// starts a local match at once, as the host screen will once the player has chosen levels
// and rules there; this is the one place to change when the host screen arrives.
#include <string>

#include "engine/core/component.h"

class scriptScreenToComeManager : public engine::Component {
public:
    std::string m_backScene;          // where back (Escape, B, the button) goes
    bool m_startsLocalMatch = false;  // the host screen's stand-in, for a local match

    void GoBack();
    // Why the local match did not start, for the screen; empty when it did.
    const std::string& startError() const { return m_startError; }

protected:
    void awake() override;
    void start() override;

private:
    std::string m_startError;
};
