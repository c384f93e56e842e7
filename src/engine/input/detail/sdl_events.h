#pragma once
// Engine-internal: the bridge from SDL's events to the input service. Only the application's
// event pump (and tests) include this.
#include <SDL.h>

#include "engine/input/input.h"

namespace engine::detail {

// Feeds one event. Events the input service has no use for are ignored.
void processEvent(Input& input, const SDL_Event& event);

// Gives a controller a slot as its connection would; handle may be null, which lets tests use
// a made-up instance id. The input service owns (and closes) a non-null handle from here on.
// Returns the slot (1..4), 0 while it waits for a free slot, -1 when refused.
int attachController(Input& input, SDL_JoystickID instanceId, SDL_GameController* handle);

KeyCode keyCodeFromScancode(SDL_Scancode scancode);
// Our button number (pad::k...) for an SDL controller button, -1 for none.
int padButtonFromSdl(int sdlButton);

}  // namespace engine::detail
