#include "engine/ui/detail/text_input.h"

#include <SDL.h>

namespace engine::detail {

void setTextInputActive(bool active) {
    // Without video there is nothing to switch; typed text (or test events) still arrives.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace engine::detail
