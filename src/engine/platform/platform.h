#pragma once
// The application's link to the operating system's event queue: starts SDL's event and
// controller subsystems, and once a frame hands every pending event to the input service.
// Made first and destroyed last, after every other device service.
#include <functional>

namespace engine {

class Input;

struct PlatformSettings {
    bool headless = false;  // no display: events come only from what tests push
    bool headlessSound = false;  // headless, but the sound goes to SDL's chosen audio driver
};

class Platform {
public:
    explicit Platform(const PlatformSettings& settings = {});
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    bool ok() const { return m_ok; }
    // Starts the input frame and feeds it this frame's events. False once the user asked to
    // close the window (or the system asked the program to quit).
    bool pumpEvents(Input& input);
    // Called from pumpEvents when the window gains (true) or loses (false) the keyboard focus.
    void setFocusHandler(std::function<void(bool)> handler) { m_onFocus = std::move(handler); }

private:
    std::function<void(bool)> m_onFocus;
    bool m_ok = false;
    bool m_quit = false;
};

}  // namespace engine
