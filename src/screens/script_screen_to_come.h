#pragma once
// Stands in for a screen that a later version of the game builds (the lobby, the editor): it
// says so and goes back. m_startsLocalMatch lets a stand-in start a local match at once with
// the saved settings.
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
