#include "engine/platform/platform.h"

#include <SDL.h>

#include <cstdio>

#include "engine/input/detail/sdl_events.h"
#include "engine/input/input.h"

namespace engine {

Platform::Platform(const PlatformSettings& settings) {
    if (settings.headless) {
        // Headless runs must never open a window or reach for a sound card.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (!settings.headlessSound)
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // SDL handles SIGINT itself as a quit event; keep the program's own handling.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_ok = SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_ok) {
        // Controllers are optional: without them the keyboard and mouse still work.
        m_ok = SDL_Init(SDL_INIT_EVENTS) == 0;
        std::fprintf(stderr, "cavewing: no game controller support (%s)\n", SDL_GetError());
    }
}

Platform::~Platform() { SDL_Quit(); }

bool Platform::pumpEvents(Input& input) {
    input.beginFrame();
    if (!m_ok) return !m_quit;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) m_quit = true;
        if (event.type == SDL_WINDOWEVENT && m_onFocus) {
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) m_onFocus(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) m_onFocus(false);
        }
        detail::processEvent(input, event);
    }
    return !m_quit;
}

}  // namespace engine
